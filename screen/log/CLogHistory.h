#pragma once
// The lines the game log has shown, newest last, beyond the log_cnt lines its control keeps: what
// the held part of a split log reads back and what a find searches. Bounded: past its capacity the
// oldest line goes. Each line has a serial number that never changes, so readers can tell which of
// their lines are gone and which are new.
//
// The capacity is in lines and in bytes (of text as kept, and runs): a flood of long lines drops the
// oldest ones early. A line longer than kMaxLineChars is kept cut there, with kCutMark after it.
//
// Lines are packed into chunks of at most kChunkLines lines or about kChunkChars characters (one
// string of text and one array of runs each), so that keeping a line costs a copy into memory already
// there rather than allocations of its own, and a whole chunk is let go once all of its lines are past
// the capacity.
#include "CLogBuffer.h"

#include <deque>

class CLogHistory
{
public:
    static constexpr int kDefaultCapacity = 20000;
    static constexpr qint64 kDefaultByteCapacity = 64 * 1024 * 1024;
    static constexpr int kChunkLines = 512;
    static constexpr int kChunkChars = 1024 * 1024;
    static constexpr int kMaxLineChars = 512 * 1024;  // 1 MiB of text
    static constexpr auto kCutMark = u" …（以下略）";

    explicit CLogHistory(int capacity = kDefaultCapacity, qint64 byteCapacity = kDefaultByteCapacity)
        : m_capacity(qMax(1, capacity))
        , m_byteCapacity(byteCapacity)
    {
    }

    void Append(const CLogBuffer::Block& line);
    void SetCapacity(int capacity);
    int Capacity() const { return m_capacity; }
    void SetByteCapacity(qint64 bytes);
    // What the kept lines take: their text (two bytes a character) and their runs.
    qint64 Bytes() const { return m_bytes; }

    int Size() const { return int(EndSerial() - FirstSerial()); }
    // Serial of the oldest line kept, and one past the newest.
    qint64 FirstSerial() const { return m_first; }
    qint64 EndSerial() const { return m_end; }
    // A line kept (FirstSerial() <= serial < EndSerial()).
    CLogBuffer::Block At(qint64 serial) const;
    QStringView Text(qint64 serial) const;

private:
    struct Chunk
    {
        qint64 start = 0;           // serial of its first line
        QString text;               // the lines one after another
        std::vector<int> textEnds;  // where each line's text ends
        std::vector<MarkupRun> runs;
        std::vector<int> runEnds;  // where each line's runs end
        std::vector<char> markup;  // server text (not an echo or a notice)
    };
    const Chunk& ChunkOf(qint64 serial, int& line) const;
    qint64 LineBytes(qint64 serial) const;
    static qint64 LineBytes(const Chunk& chunk, int line);
    void DropPast();

    int m_capacity;
    qint64 m_byteCapacity;
    qint64 m_first = 0;
    qint64 m_end = 0;
    qint64 m_bytes = 0;
    std::deque<Chunk> m_chunks;
    Chunk m_spare;  // the last chunk let go, emptied, its memory kept for the next one
};
