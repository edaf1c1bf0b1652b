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
//
// A server line the log kept unread (CLogBuffer::Block::raw) is kept as its bytes, counted as two a
// byte, and read (IRawLineReader) when first asked for: At reads it each time, Text once into its
// chunk. A flood that nobody reads back is never decoded here.
//
// A find asks for each line's folded form (CTextMatcher): a chunk folds its lines once, when first
// asked, and keeps the fold until it is let go itself, so new lines and each new pattern search the
// folds already made. The folds take at most half the byte capacity beside it; past that a line is
// folded each time it is asked for.
#include "CLogBuffer.h"
#include "CTextMatcher.h"
#include "IRawLineReader.h"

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
    // A server line as it came; needs a reader.
    void AppendRaw(QByteArrayView raw);
    // Reads the unread lines; not owned.
    void SetReader(IRawLineReader* reader) { m_reader = reader; }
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
    // The line's folded form (empty text for an ASCII line), valid until the next call or change.
    CTextMatcher::FoldedLine Folded(qint64 serial) const;
    // What the kept folds take.
    qint64 FoldBytes() const { return m_foldBytes; }

private:
    struct Chunk
    {
        enum Kind : char { Plain, Markup, Unread };
        qint64 start = 0;          // serial of its first line
        QByteArray raw;            // the unread lines' bytes one after another
        std::vector<int> rawEnds;  // where each line's bytes end (a line read on arrival has none)
        std::vector<char> kinds;
        // The text and runs of its first lines: those read on arrival, the unread ones up to the last
        // asked for (and all before a line read on arrival).
        mutable QString text;               // the lines one after another
        mutable std::vector<int> textEnds;  // where each line's text ends
        mutable std::vector<MarkupRun> runs;
        mutable std::vector<int> runEnds;  // where each line's runs end
        int Lines() const { return int(rawEnds.size()); }
        int ReadLines() const { return int(textEnds.size()); }
        // The folds of its first lines (those asked for and the lines before them).
        struct Fold
        {
            QString text;                 // the folded lines that are not ASCII, one after another
            std::vector<int> textEnds;    // where each line's fold ends
            std::vector<int> origin;      // for the lines whose units do not map one to one
            std::vector<int> originEnds;  // where each line's origin ends
            qint64 Bytes() const
            {
                return 2 * qint64(text.size()) + 4 * qint64(origin.size() + textEnds.size() + originEnds.size());
            }
            void Clear()
            {
                text.resize(0);
                textEnds.clear();
                origin.clear();
                originEnds.clear();
            }
        };
        mutable Fold fold;
    };
    // The bytes of a line kept unread (empty for one read on arrival).
    static QByteArrayView RawOf(const Chunk& chunk, int line);
    // The chunk that takes the next line.
    Chunk& Tail();
    // Reads the chunk's unread lines up to this one into its text and runs.
    void ReadUpTo(const Chunk& chunk, int line) const;
    // Adds a line's text and runs to the chunk, cut at kMaxLineChars.
    static void Keep(const Chunk& chunk, QStringView text, const std::vector<MarkupRun>& runs);
    // Folds the chunk's lines up to this one into its fold; false when the folds' share is used up.
    bool FoldUpTo(const Chunk& chunk, int line) const;
    const Chunk& ChunkOf(qint64 serial, int& line) const;
    qint64 LineBytes(qint64 serial) const;
    static qint64 LineBytes(const Chunk& chunk, int line);
    void DropPast();

    IRawLineReader* m_reader = nullptr;
    mutable CLogBuffer::Block m_readScratch;
    int m_capacity;
    qint64 m_byteCapacity;
    qint64 m_first = 0;
    qint64 m_end = 0;
    qint64 m_bytes = 0;
    mutable qint64 m_foldBytes = 0;
    mutable QString m_foldScratch;  // a line folded outside the folds' share
    mutable std::vector<int> m_originScratch;
    std::deque<Chunk> m_chunks;
    Chunk m_spare;  // the last chunk let go, emptied, its memory kept for the next one
};
