#pragma once
// The lines the game log has shown, newest last, beyond the log_cnt lines its control keeps: what
// the held part of a split log reads back and what a find searches. Bounded: past its capacity the
// oldest line goes. Each line has a serial number that never changes, so readers can tell which of
// their lines are gone and which are new.
#include "CLogBuffer.h"

#include <deque>

class CLogHistory
{
public:
    static constexpr int kDefaultCapacity = 20000;

    explicit CLogHistory(int capacity = kDefaultCapacity) : m_capacity(qMax(1, capacity)) {}

    void Append(const CLogBuffer::Block& line);
    void SetCapacity(int capacity);
    int Capacity() const { return m_capacity; }

    int Size() const { return int(m_lines.size()); }
    // Serial of the oldest line kept, and one past the newest.
    qint64 FirstSerial() const { return m_end - qint64(m_lines.size()); }
    qint64 EndSerial() const { return m_end; }
    const CLogBuffer::Block& At(qint64 serial) const { return m_lines[size_t(serial - FirstSerial())]; }

private:
    int m_capacity;
    qint64 m_end = 0;
    std::deque<CLogBuffer::Block> m_lines;
};
