#pragma once
// Text an input method committed to a control that plays the game (the log, the selection list), read
// back as the keys that typed it. Width forms fold to ASCII; digits and the arithmetic signs are the
// number pad's (the keys the game is played with), the kana marks an input method types for the pad's
// "." "-" "/" too; letters are the letter keys. Characters no single key types are dropped.
#include <QList>
#include <QString>

class QInputMethodEvent;
class QObject;

namespace CommittedKeys {

struct Key
{
    int qtKey;
    bool keypad;
    QString text;
};

QList<Key> FromText(const QString& committed);

// Sends each key of the event's commit string to the receiver as a press and a release, as if typed.
void Deliver(QObject* receiver, const QInputMethodEvent& event);

}
