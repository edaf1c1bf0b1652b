#pragma once
// The lines the game log has shown, newest last, beyond the log_cnt lines its control keeps: what
// the held part of a split log reads back and what a find searches. Bounded: past its capacity the
// oldest line goes. Each line has a serial number that never changes, so readers can tell which of
// their lines are gone and which are new.
//
// Lines are packed into chunks of kChunkLines (one string of text and one array of runs each), so
// that keeping a line costs a copy into memory already there rather than allocations of its own,
// and a whole chunk is let go once all of its lines are past the capacity.
#include "CLogBuffer.h"

#include <deque>

class CLogHistory
{
public:
    static constexpr int kDefaultCapacity = 20000;
    static constexpr int kChunkLines = 512;

    explicit CLogHistory(int capacity = kDefaultCapacity) : m_capacity(qMax(1, capacity)) { }

    void Append(const CLogBuffer::Block& line);
    void SetCapacity(int capacity);
    int Capacity() const { return m_capacity; }

    int Size() const { return int(EndSerial() - FirstSerial()); }
    // Serial of the oldest line kept, and one past the newest.
    qint64 FirstSerial() const { return qMax(m_chunkStart, m_end - m_capacity); }
    qint64 EndSerial() const { return m_end; }
    // A line kept (FirstSerial() <= serial < EndSerial()).
    CLogBuffer::Block At(qint64 serial) const;
    QStringView Text(qint64 serial) const;

private:
    struct Chunk
    {
        QString text;               // the lines one after another
        std::vector<int> textEnds;  // where each line's text ends
        std::vector<MarkupRun> runs;
        std::vector<int> runEnds;  // where each line's runs end
        std::vector<char> markup;  // server text (not an echo or a notice)
    };
    const Chunk& ChunkOf(qint64 serial, int& line) const;
    void DropPast();

    int m_capacity;
    qint64 m_chunkStart = 0;  // serial of the first line of the first chunk
    qint64 m_end = 0;
    std::deque<Chunk> m_chunks;
    Chunk m_spare;  // the last chunk let go, emptied, its memory kept for the next one
};
