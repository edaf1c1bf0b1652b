/*
 * Asks the gate about key-downs, feeds it key releases, and ends its turns from the event loop.
 */
#include "CKeyPresses.h"

#include <QKeyEvent>
#include <QTimer>

bool CKeyPresses::IsPress(const QKeyEvent& event)
{
    const bool press = m_gate.KeyDown(event);
    if (m_gate.TurnOpen() && !m_turnPending) {
        m_turnPending = true;
        // A zero timer runs after control returns to the event loop; m_turnPending keeps it to one
        // at a time.
        QTimer::singleShot(0, this, [this] {
            m_turnPending = false;
            m_gate.NewTurn();
        });
    }
    return press;
}

bool CKeyPresses::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease)
        m_gate.KeyUp(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
