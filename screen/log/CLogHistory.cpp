#include "CLogHistory.h"

void CLogHistory::Append(const CLogBuffer::Block& line)
{
    if (m_chunks.empty() || int(m_chunks.back().textEnds.size()) == kChunkLines) {
        Chunk& chunk = m_chunks.emplace_back(std::move(m_spare));
        m_spare = Chunk();
        if (chunk.textEnds.capacity() == 0) {
            chunk.text.reserve(kChunkLines * 96);
            chunk.textEnds.reserve(kChunkLines);
            chunk.runEnds.reserve(kChunkLines);
            chunk.markup.reserve(kChunkLines);
        }
    }
    Chunk& chunk = m_chunks.back();
    chunk.text.append(line.text);
    chunk.textEnds.push_back(int(chunk.text.size()));
    chunk.runs.insert(chunk.runs.end(), line.runs.begin(), line.runs.end());
    chunk.runEnds.push_back(int(chunk.runs.size()));
    chunk.markup.push_back(line.markup);
    ++m_end;
    DropPast();
}

void CLogHistory::SetCapacity(int capacity)
{
    m_capacity = qMax(1, capacity);
    DropPast();
}

void CLogHistory::DropPast()
{
    // A chunk goes once every line of it is older than the capacity.
    while (m_chunks.size() > 1 && m_chunkStart + kChunkLines <= m_end - m_capacity) {
        Chunk& gone = m_chunks.front();
        gone.text.resize(0);  // keeps its capacity
        gone.textEnds.clear();
        gone.runs.clear();
        gone.runEnds.clear();
        gone.markup.clear();
        m_spare = std::move(gone);
        m_chunks.pop_front();
        m_chunkStart += kChunkLines;
    }
}

const CLogHistory::Chunk& CLogHistory::ChunkOf(qint64 serial, int& line) const
{
    const qint64 offset = serial - m_chunkStart;
    line = int(offset % kChunkLines);
    return m_chunks[size_t(offset / kChunkLines)];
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
