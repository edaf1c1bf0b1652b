/*
 * Keeps the up or down state of each key it has met and uses it to tell first presses from
 * repeats. The event overloads reduce a Qt event to key code, timestamp and repeat flag and pass
 * these on.
 */
#include "KeyRepeatGate.h"

#include <QKeyEvent>

KeyRepeatGate::Key& KeyRepeatGate::Find(quint32 key)
{
    for (Key& known : m_keys)
        if (known.key == key)
            return known;
    // A handful of keys at most: the ones pressed during the run.
    m_keys.append(Key{key});
    return m_keys.last();
}

bool KeyRepeatGate::KeyDown(quint32 key, quint64 timestamp, bool autoRepeat)
{
    Key& state = Find(key);
    // Must be worked out before down is set below, or every press would look like a repeat.
    const bool repeat = autoRepeat || state.down || (state.released && timestamp != 0 && state.releasedAt == timestamp);
    state.down = true;
    if (!repeat)
        return true;
    if (m_takenThisTurn.contains(key))
        return false;
    m_takenThisTurn.append(key);
    return true;
}

void KeyRepeatGate::KeyUp(quint32 key, quint64 timestamp, bool)
{
    Key& state = Find(key);
    state.down = false;
    state.released = true;
    state.releasedAt = timestamp;
}

quint32 KeyRepeatGate::KeyOf(const QKeyEvent& event)
{
    // The top bit keeps Qt key codes apart from scan codes, which share the same list.
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : quint32(event.key()) | 0x80000000u;
}

bool KeyRepeatGate::KeyDown(const QKeyEvent& event)
{
    return KeyDown(KeyOf(event), event.timestamp(), event.isAutoRepeat());
}

void KeyRepeatGate::KeyUp(const QKeyEvent& event) { KeyUp(KeyOf(event), event.timestamp(), event.isAutoRepeat()); }
