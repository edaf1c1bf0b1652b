#pragma once
// Which key-downs of the watched controls count as presses (KeyRepeatGate): it sees their key
// releases, and ends a turn once the key events queued with a taken repeat have been delivered.
#include "KeyRepeatGate.h"

#include <QObject>

class QKeyEvent;

class CKeyPresses : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void Watch(QObject* control) { control->installEventFilter(this); }
    bool IsPress(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRepeatGate m_gate;
    bool m_turnPending = false;
};
