/*
 * Replays committed text as key events. FromText folds each character and looks up its key, and
 * Deliver sends the result through sendEvent, which returns only after the event is handled, so
 * one key is finished before the next begins.
 */
#include "CommittedKeys.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace CommittedKeys {

namespace {

QChar Folded(QChar c)
{
    // Compatibility normalization leaves these three marks unchanged, so they are mapped before
    // it.
    switch (c.unicode()) {
    case u'。': return u'.';
    case u'ー': return u'-';
    case u'・': return u'/';
    default: break;
    }
    // A full-width "１" becomes "1". A character that expands to several, such as "㍉", becomes a
    // null QChar, which FromText drops.
    const QString folded = QString(c).normalized(QString::NormalizationForm_KC);
    return folded.size() == 1 ? folded.front() : QChar();
}

}

QList<Key> FromText(const QString& committed)
{
    QList<Key> keys;
    for (const QChar raw : committed) {
        const QChar c = Folded(raw);
        const char16_t u = c.unicode();
        // "c" and "C" both give Qt::Key_C; the case survives only in the text.
        if (u >= u'0' && u <= u'9')
            keys.append({Qt::Key_0 + (u - u'0'), true, QString(c)});
        else if (u >= u'a' && u <= u'z')
            keys.append({Qt::Key_A + (u - u'a'), false, QString(c)});
        else if (u >= u'A' && u <= u'Z')
            keys.append({Qt::Key_A + (u - u'A'), false, QString(c)});
        else if (u == u'+' || u == u'-' || u == u'*' || u == u'/' || u == u'.')
            keys.append({int(u), true, QString(c)});
    }
    return keys;
}

void Deliver(QObject* receiver, const QInputMethodEvent& event)
{
    for (const Key& key : FromText(event.commitString())) {
        const Qt::KeyboardModifiers modifiers = key.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key.qtKey, modifiers, key.text);
        QCoreApplication::sendEvent(receiver, &press);
        QKeyEvent release(QEvent::KeyRelease, key.qtKey, modifiers, key.text);
        QCoreApplication::sendEvent(receiver, &release);
    }
}

}
