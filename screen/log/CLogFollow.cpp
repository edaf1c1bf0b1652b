/*
 * Tracks whether the log is held at an older line or follows its end, and counts lines arriving
 * during a hold; Handle() returns true only when a hold begins or ends.
 */
#include "CLogFollow.h"

bool CLogFollow::Handle(Event event, qint64 topSerial)
{
    switch (event) {
    case Event::ScrolledBack:
    case Event::Scrolled:
        if (!m_holding && event == Event::Scrolled)
            return false;
        m_top = topSerial;
        if (m_holding)
            return false;
        m_holding = true;
        m_newLines = 0;
        return true;
    case Event::ReachedEnd:
    case Event::EndKey:
    case Event::LivePaneClicked:
        if (!m_holding)
            return false;
        m_holding = false;
        m_newLines = 0;
        return true;
    }
    return false;
}

void CLogFollow::LinesArrived(int count)
{
    if (m_holding)
        m_newLines += count;
}

bool CLogFollow::Trimmed(qint64 firstSerial)
{
    // A held top line that was dropped moves to the oldest left: 90 becomes 100.
    if (!m_holding || m_top >= firstSerial)
        return false;
    m_top = firstSerial;
    return true;
}
