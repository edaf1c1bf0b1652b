#include "CLogBuffer.h"
#include "CLogHistory.h"
#include "ShownLineCut.h"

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

}

// The first line break in text[0, end), or end.
qsizetype FirstBreak(const QString& text, qsizetype end)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = data[i];
        // One compare for almost every character: the breaks are below 0x20 or at 0x2029 and above.
        if (c > u'\r' && c < 0x2029)
            continue;
        if (c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            return i;
    }
    return end;
}

void CLogBuffer::Start(int documentLines)
{
    m_started = true;
    m_documentLines = documentLines;
    m_drop = 0;
    m_blocks.clear();
}

void CLogBuffer::Clear()
{
    m_started = false;
    m_documentLines = 0;
    m_drop = 0;
    m_blocks.clear();
}

void CLogBuffer::AppendMarkup(MarkupLine line, int lineLimit)
{
    const int keep = qMax(lineLimit, 1) - 1;
    while (Lines() > keep) {
        if (m_drop < m_documentLines)
            ++m_drop;
        else
            m_blocks.pop_front();
    }
    Push(std::move(line), true);
}

void CLogBuffer::AppendPlain(MarkupLine line) { Push(std::move(line), false); }

void CLogBuffer::Push(MarkupLine&& line, bool markup)
{
    const auto keep = [&](Block&& block) {
        block.markup = markup;
        if (m_history)
            m_history->Append(block);
        ShownLineCut::Cut(block);
        m_blocks.push_back(std::move(block));
    };
    // Most lines have one break, their last character: the block is the line itself, not a copy.
    const qsizetype size = line.text.size();
    if (size > 0 && line.text[size - 1] == u'\n' && FirstBreak(line.text, size - 1) == size - 1) {
        Block block;
        block.text = std::move(line.text);
        block.text.chop(1);
        block.runs = std::move(line.runs);
        std::erase_if(block.runs, [&](const MarkupRun& run) { return run.position > size - 1; });
        keep(std::move(block));
        return;
    }
    for (Block& block : SplitLines(std::move(line)))
        keep(std::move(block));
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
