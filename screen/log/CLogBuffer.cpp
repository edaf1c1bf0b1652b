#include "CLogBuffer.h"
#include "CLogHistory.h"
#include "ShownLineCut.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Length of the line break at i (0 when there is none).
int BreakAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    if (c == u'\r')
        return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
        return 1;
    return 0;
}

// The first line break in text[0, end), or end.
qsizetype FirstBreak(const QString& text, qsizetype end)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time, while none of them is a break.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i paragraph = _mm_set1_epi16(static_cast<short>(0x2029));
    const __m128i frame0 = _mm_set1_epi16(static_cast<short>(0xFDD0));
    const __m128i frame1 = _mm_set1_epi16(static_cast<short>(0xFDD1));
    for (; i + 8 <= end; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                         _mm_or_si128(_mm_cmpeq_epi16(units, paragraph),
                                      _mm_or_si128(_mm_cmpeq_epi16(units, frame0), _mm_cmpeq_epi16(units, frame1))));
        if (_mm_movemask_epi8(hits) != 0)
            break;
    }
#endif
    for (; i < end; ++i) {
        const char16_t c = data[i];
        // One compare for almost every character: the breaks are below 0x20 or at 0x2029 and above.
        if (c > u'\r' && c < 0x2029)
            continue;
        if (c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            return i;
    }
    return end;
}

}

void CLogBuffer::Start(int documentLines)
{
    m_started = true;
    m_documentLines = documentLines;
    m_drop = 0;
    m_blocks.Clear();
}

void CLogBuffer::Clear()
{
    m_started = false;
    m_documentLines = 0;
    m_drop = 0;
    m_blocks.Clear();
}

void CLogBuffer::Ring::PopFront()
{
    // The block's room goes to the spare (unless it is large): the next block takes it while it is
    // still in the cache.
    constexpr qsizetype kKeptRoom = 4096;
    Block& gone = m_slots[m_head];
    if (gone.text.capacity() <= kKeptRoom && gone.raw.capacity() <= kKeptRoom) {
        gone.text.resize(0);
        gone.raw.resize(0);
        gone.runs.clear();
        gone.overlays.clear();
        gone.markup = false;
        m_spare = std::move(gone);
    } else {
        gone = Block();
    }
    m_head = (m_head + 1) & (m_slots.size() - 1);
    --m_count;
}

CLogBuffer::Block& CLogBuffer::Ring::PushBack()
{
    if (m_count == m_slots.size()) {
        // Full: twice the slots (always a power of two), the blocks in order from the first.
        std::vector<Block> grown(qMax<size_t>(16, 2 * m_slots.size()));
        for (size_t i = 0; i < m_count; ++i)
            grown[i] = std::move(m_slots[(m_head + i) & (m_slots.size() - 1)]);
        m_slots.swap(grown);
        m_head = 0;
    }
    Block& block = m_slots[(m_head + m_count++) & (m_slots.size() - 1)];
    block = std::move(m_spare);
    m_spare = Block();
    return block;
}

void CLogBuffer::Ring::Clear()
{
    while (!IsEmpty())
        PopFront();
}

void CLogBuffer::TrimFor(int lineLimit)
{
    const int keep = qMax(lineLimit, 1) - 1;
    while (Lines() > keep) {
        if (m_drop < m_documentLines) {
            ++m_drop;
            continue;
        }
        m_blocks.PopFront();
    }
}

void CLogBuffer::AppendMarkup(const MarkupLine& line, int lineLimit)
{
    TrimFor(lineLimit);
    Push(line, true);
}

void CLogBuffer::AppendRaw(QByteArrayView raw, int lineLimit)
{
    TrimFor(lineLimit);
    Block& block = m_blocks.PushBack();
    if (block.raw.capacity() < raw.size())
        block.raw.reserve((raw.size() + kRoomStep - 1) / kRoomStep * kRoomStep);
    block.raw.append(raw);
    block.markup = true;
    if (m_history)
        m_history->AppendRaw(block.raw);
}

void CLogBuffer::AppendPlain(const MarkupLine& line) { Push(line, false); }

void CLogBuffer::Kept(Block& block, bool markup)
{
    block.markup = markup;
    if (m_history)
        m_history->Append(block);
    ShownLineCut::Cut(block);
}

void CLogBuffer::Keep(Block&& block, bool markup)
{
    Block& slot = m_blocks.PushBack();
    slot = std::move(block);
    Kept(slot, markup);
}

void CLogBuffer::Push(const MarkupLine& line, bool markup)
{
    // Most lines have one break, their last character: the block is the line without it, copied into
    // the room of the slot it takes.
    const qsizetype size = line.text.size();
    if (size > 0 && line.text[size - 1] == u'\n' && FirstBreak(line.text, size - 1) == size - 1) {
        Block& block = m_blocks.PushBack();
        FillBlock(line, block);
        Kept(block, markup);
        return;
    }
    for (Block& block : SplitLines(line))
        Keep(std::move(block), markup);
}

void CLogBuffer::FillBlock(const MarkupLine& line, Block& block)
{
    const qsizetype size = line.text.size() - 1;
    block.text.resize(0);
    // Room for the text alone, rounded up so that a slot let go has room for most next lines.
    if (block.text.capacity() < size)
        block.text.reserve((size + kRoomStep - 1) / kRoomStep * kRoomStep);
    block.text.append(QStringView(line.text).first(size));
    block.runs.clear();
    if (!line.runs.empty())
        block.runs.reserve(qMax(line.runs.size(), size_t(4)));
    for (const MarkupRun& run : line.runs)
        if (run.position <= size)
            block.runs.push_back(run);
}

std::vector<CLogBuffer::Block> CLogBuffer::SplitLines(MarkupLine line)
{
    std::vector<Block> blocks;
    qsizetype start = 0;
    const auto cut = [&](qsizetype end) {
        Block block;
        block.text = start == 0 && end == line.text.size() ? std::move(line.text) : line.text.mid(start, end - start);
        // Runs from earlier lines carry on from this line's start.
        for (const MarkupRun& run : line.runs) {
            if (run.position > end)
                break;
            MarkupRun copy = run;
            copy.position = int(qMax<qsizetype>(0, run.position - start));
            block.runs.push_back(std::move(copy));
        }
        blocks.push_back(std::move(block));
    };
    for (qsizetype i = 0; i < line.text.size();) {
        const int length = BreakAt(line.text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        cut(i);
        i += length;
        start = i;
    }
    if (start < line.text.size())
        cut(line.text.size());
    return blocks;
}
