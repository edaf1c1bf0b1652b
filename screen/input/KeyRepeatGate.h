#pragma once
// Decides which key-downs count as presses of their own. A first press always does; of the
// auto-repeats of a held key, one per delivery turn does, and the others (repeats that piled up while
// the client was busy and arrive together) go to the control as ordinary keys.
//
// X11 reports an auto-repeat as a release and a press with the same timestamp, and Qt does not
// always see the pair; a press counts as a repeat when Qt says so, when its key is still down, or
// when it carries the timestamp of its key's last release (a timestamp of 0 is no timestamp).
#include <QList>
#include <QtGlobal>

class QKeyEvent;

class KeyRepeatGate
{
public:
    // True when the key-down is a press (the key filter acts on it). A taken repeat starts a
    // turn: the caller calls NewTurn once the events delivered with it have been handled.
    bool KeyDown(quint32 key, quint64 timestamp, bool autoRepeat);
    void KeyUp(quint32 key, quint64 timestamp, bool autoRepeat);
    void NewTurn() { m_takenThisTurn.clear(); }
    bool TurnOpen() const { return !m_takenThisTurn.isEmpty(); }

    bool KeyDown(const QKeyEvent& event);
    void KeyUp(const QKeyEvent& event);
    // The native key code, or Qt's key where there is none (synthetic events).
    static quint32 KeyOf(const QKeyEvent& event);

private:
    struct Key
    {
        quint32 key = 0;
        bool down = false;
        quint64 releasedAt = 0;
        bool released = false;
    };
    Key& Find(quint32 key);

    QList<Key> m_keys;
    QList<quint32> m_takenThisTurn;
};
