#include "CLogHistory.h"
#include "ShownLineCut.h"

#include <algorithm>

namespace {

// Where a line is cut for keeping: at kMaxLineChars, never inside a surrogate pair; -1 for a line kept whole.
qsizetype CutAt(QStringView text)
{
    if (text.size() <= CLogHistory::kMaxLineChars)
        return -1;
    return text[CLogHistory::kMaxLineChars - 1].isHighSurrogate() ? CLogHistory::kMaxLineChars - 1
                                                                  : CLogHistory::kMaxLineChars;
}

}

CLogHistory::Chunk& CLogHistory::Tail()
{
    if (m_chunks.empty() || m_chunks.back().Lines() == kChunkLines
        || m_chunks.back().text.size() + m_chunks.back().raw.size() >= kChunkChars) {
        Chunk& chunk = m_chunks.emplace_back(std::move(m_spare));
        m_spare = Chunk();
        chunk.start = m_end;
        if (chunk.rawEnds.capacity() == 0) {
            chunk.raw.reserve(kChunkLines * 80);
            chunk.rawEnds.reserve(kChunkLines);
            chunk.kinds.reserve(kChunkLines);
            chunk.textEnds.reserve(kChunkLines);
            chunk.runEnds.reserve(kChunkLines);
        }
    }
    return m_chunks.back();
}

void CLogHistory::Keep(const Chunk& chunk, QStringView text, const std::vector<MarkupRun>& runs)
{
    const qsizetype cut = CutAt(text);
    if (cut < 0) {
        chunk.text.append(text);
        chunk.runs.insert(chunk.runs.end(), runs.begin(), runs.end());
    } else {
        // The daily log file has the whole line; the history keeps what a reader can use of it.
        chunk.text.append(text.first(cut));
        chunk.text.append(QStringView(kCutMark));
        for (const MarkupRun& run : runs)
            if (run.position < cut)
                chunk.runs.push_back(run);
    }
    chunk.textEnds.push_back(int(chunk.text.size()));
    chunk.runEnds.push_back(int(chunk.runs.size()));
}

void CLogHistory::Append(const CLogBuffer::Block& line)
{
    Chunk& chunk = Tail();
    // The lines before it are read first: a chunk's text holds its lines in order.
    if (chunk.Lines() > 0)
        ReadUpTo(chunk, chunk.Lines() - 1);
    Keep(chunk, line.text, line.runs);
    chunk.rawEnds.push_back(int(chunk.raw.size()));
    chunk.kinds.push_back(line.markup ? Chunk::Markup : Chunk::Plain);
    m_bytes += LineBytes(chunk, chunk.Lines() - 1);
    ++m_end;
    DropPast();
}

void CLogHistory::AppendRaw(QByteArrayView raw)
{
    Q_ASSERT(m_reader);
    Chunk& chunk = Tail();
    chunk.raw.append(raw);
    chunk.rawEnds.push_back(int(chunk.raw.size()));
    chunk.kinds.push_back(Chunk::Unread);
    m_bytes += LineBytes(chunk, chunk.Lines() - 1);
    ++m_end;
    DropPast();
}

QByteArrayView CLogHistory::RawOf(const Chunk& chunk, int line)
{
    const int start = line == 0 ? 0 : chunk.rawEnds[size_t(line - 1)];
    return QByteArrayView(chunk.raw).sliced(start, chunk.rawEnds[size_t(line)] - start);
}

void CLogHistory::ReadUpTo(const Chunk& chunk, int line) const
{
    for (int at = chunk.ReadLines(); at <= line; ++at) {
        m_reader->ReadRaw(RawOf(chunk, at), m_readScratch);
        Keep(chunk, m_readScratch.text, m_readScratch.runs);
    }
}

void CLogHistory::SetCapacity(int capacity)
{
    m_capacity = qMax(1, capacity);
    DropPast();
}

void CLogHistory::SetByteCapacity(qint64 bytes)
{
    m_byteCapacity = bytes;
    if (m_foldBytes > m_byteCapacity / 2) {
        for (const Chunk& chunk : m_chunks)
            chunk.fold.Clear();
        m_foldBytes = 0;
    }
    DropPast();
}

qint64 CLogHistory::LineBytes(qint64 serial) const
{
    int line = 0;
    const Chunk& chunk = ChunkOf(serial, line);
    return LineBytes(chunk, line);
}

qint64 CLogHistory::LineBytes(const Chunk& chunk, int line)
{
    if (chunk.kinds[size_t(line)] == Chunk::Unread) {
        // Never more characters than bytes; what it takes once read is not counted.
        return 2 * qint64(RawOf(chunk, line).size());
    }
    const int textStart = line == 0 ? 0 : chunk.textEnds[size_t(line - 1)];
    const int runStart = line == 0 ? 0 : chunk.runEnds[size_t(line - 1)];
    return 2 * qint64(chunk.textEnds[size_t(line)] - textStart)
        + qint64(sizeof(MarkupRun)) * (chunk.runEnds[size_t(line)] - runStart);
}

void CLogHistory::DropPast()
{
    // The newest line always stays.
    while (m_first < m_end - 1 && (m_end - m_first > m_capacity || m_bytes > m_byteCapacity)) {
        // The oldest line is almost always in the first chunk: no search for it.
        const Chunk& front = m_chunks.front();
        const qint64 line = m_first - front.start;
        m_bytes -= line < front.Lines() ? LineBytes(front, int(line)) : LineBytes(m_first);
        ++m_first;
    }
    // A chunk goes once every line of it is gone.
    while (m_chunks.size() > 1 && m_chunks[1].start <= m_first) {
        Chunk& gone = m_chunks.front();
        m_foldBytes -= gone.fold.Bytes();
        gone.fold.Clear();
        gone.raw.resize(0);  // keeps its capacity
        gone.rawEnds.clear();
        gone.kinds.clear();
        gone.text.resize(0);
        gone.textEnds.clear();
        gone.runs.clear();
        gone.runEnds.clear();
        m_spare = std::move(gone);
        m_chunks.pop_front();
    }
}

const CLogHistory::Chunk& CLogHistory::ChunkOf(qint64 serial, int& line) const
{
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), serial,
                                        [](qint64 s, const Chunk& chunk) { return s < chunk.start; });
    const Chunk& chunk = *(after - 1);
    line = int(serial - chunk.start);
    return chunk;
}

QStringView CLogHistory::Text(qint64 serial) const
{
    int line = 0;
    const Chunk& chunk = ChunkOf(serial, line);
    ReadUpTo(chunk, line);
    const int start = line == 0 ? 0 : chunk.textEnds[size_t(line - 1)];
    return QStringView(chunk.text).sliced(start, chunk.textEnds[size_t(line)] - start);
}

CLogBuffer::Block CLogHistory::At(qint64 serial) const
{
    int line = 0;
    const Chunk& chunk = ChunkOf(serial, line);
    CLogBuffer::Block block;
    block.markup = chunk.kinds[size_t(line)] != Chunk::Plain;
    if (line >= chunk.ReadLines()) {
        // Read for the caller alone: a held part loading the history leaves no text behind here.
        m_reader->ReadRaw(RawOf(chunk, line), block);
        ShownLineCut::Cut(block, kMaxLineChars);
        return block;
    }
    block.text = Text(serial).toString();
    const int first = line == 0 ? 0 : chunk.runEnds[size_t(line - 1)];
    block.runs.assign(chunk.runs.begin() + first, chunk.runs.begin() + chunk.runEnds[size_t(line)]);
    return block;
}

bool CLogHistory::FoldUpTo(const Chunk& chunk, int line) const
{
    ReadUpTo(chunk, line);
    Chunk::Fold& fold = chunk.fold;
    const qint64 budget = m_byteCapacity / 2;
    for (int at = int(fold.textEnds.size()); at <= line; ++at) {
        const int start = at == 0 ? 0 : chunk.textEnds[size_t(at - 1)];
        const QStringView text = QStringView(chunk.text).sliced(start, chunk.textEnds[size_t(at)] - start);
        const qint64 before = fold.Bytes();
        const qsizetype from = fold.text.size();
        const size_t originFrom = fold.origin.size();
        if (!CTextMatcher::IsAscii(text)) {
            // A fold takes at least one unit for two of the line's.
            if (m_foldBytes + text.size() + 2 * qint64(sizeof(int)) > budget)
                return false;
            CTextMatcher::FoldInto(text, fold.text, &fold.origin);
            bool oneToOne = fold.text.size() - from == text.size();
            for (size_t i = originFrom; oneToOne && i < fold.origin.size(); ++i)
                oneToOne = fold.origin[i] == int(i - originFrom);
            if (oneToOne)
                fold.origin.resize(originFrom);
        }
        const qint64 bytes = fold.Bytes() - before + 2 * qint64(sizeof(int));
        if (m_foldBytes + bytes > budget) {
            fold.text.resize(from);
            fold.origin.resize(originFrom);
            return false;
        }
        fold.textEnds.push_back(int(fold.text.size()));
        fold.originEnds.push_back(int(fold.origin.size()));
        m_foldBytes += bytes;
    }
    return true;
}

CTextMatcher::FoldedLine CLogHistory::Folded(qint64 serial) const
{
    int line = 0;
    const Chunk& chunk = ChunkOf(serial, line);
    if (!FoldUpTo(chunk, line)) {
        m_foldScratch.resize(0);
        m_originScratch.clear();
        const QStringView text = Text(serial);
        if (CTextMatcher::IsAscii(text))
            return {};
        CTextMatcher::FoldInto(text, m_foldScratch, &m_originScratch);
        return {m_foldScratch, m_originScratch.data()};
    }
    const Chunk::Fold& fold = chunk.fold;
    const int start = line == 0 ? 0 : fold.textEnds[size_t(line - 1)];
    const int originStart = line == 0 ? 0 : fold.originEnds[size_t(line - 1)];
    const QStringView text = QStringView(fold.text).sliced(start, fold.textEnds[size_t(line)] - start);
    if (text.isEmpty())
        return {};
    return {text, fold.originEnds[size_t(line)] > originStart ? fold.origin.data() + originStart : nullptr};
}
