#include "CLogHistory.h"

#include <algorithm>

void CLogHistory::Append(const CLogBuffer::Block& line)
{
    if (m_chunks.empty() || int(m_chunks.back().textEnds.size()) == kChunkLines
        || m_chunks.back().text.size() >= kChunkChars) {
        Chunk& chunk = m_chunks.emplace_back(std::move(m_spare));
        m_spare = Chunk();
        chunk.start = m_end;
        if (chunk.textEnds.capacity() == 0) {
            chunk.text.reserve(kChunkLines * 96);
            chunk.textEnds.reserve(kChunkLines);
            chunk.runEnds.reserve(kChunkLines);
            chunk.markup.reserve(kChunkLines);
        }
    }
    Chunk& chunk = m_chunks.back();
    const qsizetype runsBefore = qsizetype(chunk.runs.size());
    if (line.text.size() <= kMaxLineChars) {
        chunk.text.append(line.text);
        chunk.runs.insert(chunk.runs.end(), line.runs.begin(), line.runs.end());
    } else {
        // The daily log file has the whole line; the history keeps what a reader can use of it.
        qsizetype cut = kMaxLineChars;
        if (line.text[cut - 1].isHighSurrogate())
            --cut;
        chunk.text.append(QStringView(line.text).first(cut));
        chunk.text.append(QStringView(kCutMark));
        for (const MarkupRun& run : line.runs)
            if (run.position < cut)
                chunk.runs.push_back(run);
    }
    const int start = chunk.textEnds.empty() ? 0 : chunk.textEnds.back();
    chunk.textEnds.push_back(int(chunk.text.size()));
    chunk.runEnds.push_back(int(chunk.runs.size()));
    chunk.markup.push_back(line.markup);
    m_bytes +=
        2 * qint64(chunk.text.size() - start) + qint64(sizeof(MarkupRun)) * (qsizetype(chunk.runs.size()) - runsBefore);
    ++m_end;
    DropPast();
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
    const int textStart = line == 0 ? 0 : chunk.textEnds[line - 1];
    const int runStart = line == 0 ? 0 : chunk.runEnds[line - 1];
    return 2 * qint64(chunk.textEnds[line] - textStart) + qint64(sizeof(MarkupRun)) * (chunk.runEnds[line] - runStart);
}

void CLogHistory::DropPast()
{
    // The newest line always stays.
    while (m_first < m_end - 1 && (m_end - m_first > m_capacity || m_bytes > m_byteCapacity)) {
        // The oldest line is almost always in the first chunk: no search for it.
        const Chunk& front = m_chunks.front();
        const qint64 line = m_first - front.start;
        m_bytes -= line < qint64(front.textEnds.size()) ? LineBytes(front, int(line)) : LineBytes(m_first);
        ++m_first;
    }
    // A chunk goes once every line of it is gone.
    while (m_chunks.size() > 1 && m_chunks[1].start <= m_first) {
        Chunk& gone = m_chunks.front();
        m_foldBytes -= gone.fold.Bytes();
        gone.fold.Clear();
        gone.text.resize(0);  // keeps its capacity
        gone.textEnds.clear();
        gone.runs.clear();
        gone.runEnds.clear();
        gone.markup.clear();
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
    const int start = line == 0 ? 0 : chunk.textEnds[line - 1];
    return QStringView(chunk.text).sliced(start, chunk.textEnds[line] - start);
}

CLogBuffer::Block CLogHistory::At(qint64 serial) const
{
    int line = 0;
    const Chunk& chunk = ChunkOf(serial, line);
    CLogBuffer::Block block;
    block.text = Text(serial).toString();
    const int first = line == 0 ? 0 : chunk.runEnds[line - 1];
    block.runs.assign(chunk.runs.begin() + first, chunk.runs.begin() + chunk.runEnds[line]);
    block.markup = chunk.markup[line];
    return block;
}

bool CLogHistory::FoldUpTo(const Chunk& chunk, int line) const
{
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
