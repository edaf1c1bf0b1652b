#pragma once
// Lines appended to the game log but not yet put into its document. Appending follows the log's
// rules exactly (a markup line first trims the log to its line limit, counting the empty last line;
// a plain line never trims), but a line that a later trim removes is never built at all: the
// control takes only the survivors, once per paint.
#include "MarkupLine.h"

#include <vector>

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

    // Blocks in order, in a ring of slots: a block taken off the front leaves its room to the next
    // block at the back, so a flood's lines cost no allocation once the ring has grown to the lines
    // pending.
    class Ring
    {
    public:
        bool IsEmpty() const { return m_count == 0; }
        size_t Size() const { return m_count; }
        Block& Front() { return m_slots[m_head]; }
        // The front block goes; its slot keeps its room (unless that is large).
        void PopFront();
        // A new empty block at the back.
        Block& PushBack();
        void Clear();

    private:
        std::vector<Block> m_slots;  // a power of two of them
        Block m_spare;               // the room of the block taken off last, emptied
        size_t m_head = 0;
        size_t m_count = 0;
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
    Ring& Blocks() { return m_blocks; }
    const Ring& Blocks() const { return m_blocks; }
    void Clear();
    // The first lines of the document the batch began on are gone before it is applied: its lines
    // to drop go down by as many.
    void Forget(int lines)
    {
        m_documentLines -= lines;
        m_drop -= lines;
    }

    // Complete lines the document holds once the batch is applied.
    int Lines() const { return m_documentLines - m_drop + int(m_blocks.Size()); }

    // Where a text control breaks a line: LF, CR, CR LF, the paragraph separator and the frame marks.
    static std::vector<Block> SplitLines(MarkupLine line);
    // The block of a line whose one break is its last character: its text without the break and the
    // runs within it, copied into the block's room (emptied first; other fields left alone).
    static void FillBlock(const MarkupLine& line, Block& block);

private:
    void Push(const MarkupLine& line, bool markup);
    // Trims for a markup line (see AppendMarkup).
    void TrimFor(int lineLimit);
    void Keep(Block&& block, bool markup);
    // A line read at once, in its slot: kept in the history, cut for the screen.
    void Kept(Block& block, bool markup);

    static constexpr qsizetype kRoomStep = 64;  // a block gets room in steps of this many characters

    CLogHistory* m_history = nullptr;
    bool m_started = false;
    int m_documentLines = 0;
    int m_drop = 0;
    Ring m_blocks;
};
