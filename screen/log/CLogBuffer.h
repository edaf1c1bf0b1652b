#pragma once
// Lines appended to the game log but not yet put into its document. Appending follows the log's
// rules exactly (a markup line first trims the log to its line limit, counting the empty last line;
// a plain line never trims), but a line that a later trim removes is never built at all: the
// control takes only the survivors, once per paint.
#include "MarkupLine.h"

#include <deque>

class CLogHistory;

class CLogBuffer
{
public:
    // One line of text without its line break; run positions count from the line's start.
    struct Block
    {
        QString text;
        std::vector<MarkupRun> runs;
        bool markup = false;                // server text (AppendMarkup), not an echo or notice line
        std::vector<OverlaySpan> overlays;  // drawn over the runs' formats (highlights)
        // A server line not read yet, as it came (markup and time prefix, no line break): text and
        // runs stay empty until it is shown (IRawLineReader), so a line trimmed unseen is never read.
        QByteArray raw;
    };

    bool IsEmpty() const { return !m_started; }
    // Every line appended is also kept there (the lines a trim removes unseen included).
    void SetHistory(CLogHistory* history) { m_history = history; }
    // Begins a batch on a document that holds this many complete lines.
    void Start(int documentLines);

    // lineLimit is log_cnt: after the trim the log holds at most that many lines with the empty
    // last one, and trimming stops when it is empty.
    // The line is copied (into the room of a block a trim let go, when there is one).
    void AppendMarkup(const MarkupLine& line, int lineLimit);
    void AppendPlain(const MarkupLine& line);
    // A server line kept unread (Block::raw): not empty, and holding no CR or LF byte, so it is one
    // line of the control. The history keeps it unread as well.
    void AppendRaw(QByteArrayView raw, int lineLimit);

    // The batch: first lines of the document to delete, then the blocks to add at its end.
    int DocumentLinesToDrop() const { return m_drop; }
    std::deque<Block>& Blocks() { return m_blocks; }
    const std::deque<Block>& Blocks() const { return m_blocks; }
    void Clear();

    // Complete lines the document holds once the batch is applied.
    int Lines() const { return m_documentLines - m_drop + int(m_blocks.size()); }

    // Where a text control breaks a line: LF, CR, CR LF, the paragraph separator and the frame marks.
    static std::vector<Block> SplitLines(MarkupLine line);

private:
    void Push(const MarkupLine& line, bool markup);
    // Trims for a markup line (see AppendMarkup).
    void TrimFor(int lineLimit);
    // The spare block, emptied, or a new one.
    Block TakeSpare();
    void Keep(Block&& block, bool markup);

    // A block let go by a trim, emptied, its room kept for the next line (unless that room is large).
    static constexpr qsizetype kSpareChars = 4096;
    static constexpr qsizetype kRoomStep = 64;  // a block's text gets room in steps of this many characters
    Block m_spare;

    CLogHistory* m_history = nullptr;
    bool m_started = false;
    int m_documentLines = 0;
    int m_drop = 0;
    std::deque<Block> m_blocks;
};
