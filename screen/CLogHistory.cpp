/*
 * Keeps a bounded queue of log lines whose serial numbers stay valid while old lines drop off the
 * front.
 */
#include "CLogHistory.h"

void CLogHistory::Append(const CLogBuffer::Block& line)
{
    if (int(m_lines.size()) >= m_capacity)
        m_lines.pop_front();
    m_lines.push_back(line);
    ++m_end;
}

void CLogHistory::SetCapacity(int capacity)
{
    m_capacity = qMax(1, capacity);
    while (int(m_lines.size()) > m_capacity)
        m_lines.pop_front();
}
