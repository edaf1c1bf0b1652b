#pragma once
// The text control of the game log and of the command line. Lines with markup are appended with
// their formats, the log keeps at most log_cnt lines and scrolls to the newest; every key is offered
// to the owner's key filter (IKeyFilter) before the control sees it, every line of server text to its
// line handler (ILogLineHandler).
//
// A plain-text document underneath: lines are laid out only when they come into view, so a long log
// costs nothing per line that nobody looks at. Character formats are kept as in a rich-text control,
// and pasted rich text keeps its formats (the command line encodes them as markup).
//
// Appends are collected and put into the document in batches, kFlushMs after the first line of a
// batch or kDelayFactor times as long as the last batch took (at most kMaxFlushMs), so that a flood
// into a long log is put into the document in large batches and a line that a later trim removes
// never reaches it at all. A timed batch is applied in steps of at most kStepMs, the event loop running
// in between, so a long batch never holds up keys and paints: one step a frame (kFrameMs) while lines
// keep arriving, one a turn once they have stopped. The document is laid out for the scroll range
// and painted once per batch, when it is whole. A server line is kept unread until its batch puts it
// in (IRawLineReader), so the lines a trim removes first are never decoded either.
//
// When the link has caught up (ShowPendingSoon) and nothing more comes within kCaughtUpMs, the
// pending lines follow at once, and a batch under way leaves out the lines they trim. While lines
// arrive faster than they go in (the pending ones alone fill the log), the steps wait: what they put
// in would be replaced before it is shown; such a flood still shows a batch every kOutrunShowMs.
// Everything that reads the text, and every key and click the control handles itself, calls Flush()
// first; a key that became a game command has been sent before the pending lines follow.
#include "CLogBuffer.h"
#include "IKeyFilter.h"
#include "ILogLineHandler.h"
#include "IRawLineReader.h"
#include "MarkupRunTable.h"
#include "ShownColours.h"

#include "core/SettingValues.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <utility>
#include <vector>

class CLogHistory;
class IInputProbe;

class CMarkupEdit : public QPlainTextEdit, public IRawLineReader
{
    Q_OBJECT
public:
    static constexpr int kFlushMs = 15;
    static constexpr int kMaxFlushMs = 1000;
    static constexpr int kDelayFactor = 5;
    static constexpr int kStepMs = 4;
    static constexpr int kOutrunShowMs = 100;  // a batch shown at least this often in a flood
    static constexpr int kCaughtUpMs = 1;      // how long a pause of the link must last to show its lines
    static constexpr int kFrameMs = 16;

    explicit CMarkupEdit(MarkupRunTable& runs, QWidget* parent = nullptr);

    // Not owned; none: the control acts on every key itself.
    void SetKeyFilter(IKeyFilter* filter) { m_keyFilter = filter; }
    // Not owned; none: every line is shown as it came and kept nowhere else.
    void SetLineHandler(ILogLineHandler* handler) { m_lineHandler = handler; }
    ILogLineHandler* LineHandler() const { return m_lineHandler; }
    // On: lines wrap at the right edge; off: a horizontal scroll bar, no wrapping.
    void SetLogWrap(bool wrap);
    // What AppendMarkupLine does, as the settings say (the view passes them on): the time prefix
    // (log_time), colours made readable (readable_color) and the lines the log keeps (log_cnt).
    void SetTimePrefix(bool on) { m_timePrefix = on; }
    void SetReadableColours(bool on) { m_readableColours = on; }
    void SetLineLimit(int lines) { m_lineLimit = lines; }
    // Off (the log): the control answers that it takes no input method, so keys reach it as keys; text an
    // input method commits all the same is taken as the keys that typed it, and its preedit is dropped.
    void SetInputMethodAllowed(bool allowed);
    bool InputMethodAllowed() const { return m_inputMethodAllowed; }
    // An input method's composition is under way (Enter commits it and does not send).
    bool IsComposing() const { return m_composing; }
    // For the log: each line put into the document is reported to assistive technology as a text
    // insertion of its own, in the batch that puts it there, and the lines trimmed as one removal.
    void AnnounceLinesOneByOne();
    using QPlainTextEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Time prefix (log_time), markup, the CR/LF rule, trimming to log_cnt, the line writer (the daily
    // log file), formats from the runs, scrolled to the end.
    void AppendMarkupLine(QByteArrayView text);
    // Shown in the base format; no prefix, no trimming, not written to the file.
    void AppendPlainLine(QByteArrayView text);
    void ResetTypingFormat();
    void ScrollToEnd();
    // The caret's line as markup; characters without a Shift-JIS code are appended to unmappable.
    QByteArray EncodeCaretLine(QString* unmappable = nullptr);

    // Inserts one line and its line break at the cursor, with the formats of its runs (LogLineWriter
    // puts many in).
    static void InsertLine(QTextCursor& cursor, const CLogBuffer::Block& line);

    // Puts every pending line into the document now.
    void Flush();
    // Every line received has been appended: unless more follow within kCaughtUpMs, the pending ones
    // go into the document then rather than after the longer wait a flood's batches keep.
    void ShowPendingSoon();
    bool HasPendingLines() const { return !m_buffer.IsEmpty() || m_batch.active; }
    // Lines appended but not yet in the document.
    int PendingBlocks() const { return int(m_buffer.Blocks().Size() + m_batch.blocks.Size()); }
    // Tells a timed step of a batch that a key or click waits, so that it stops at once; not owned.
    void SetInputProbe(IInputProbe* probe) { m_inputProbe = probe; }
    // Keeps every appended line there as well (the game log's history), and reads the lines kept
    // unread there.
    void SetHistory(CLogHistory* history);
    // A server line kept unread: read as AppendMarkupLine reads it, with the colours shown now.
    void ReadRaw(QByteArrayView raw, CLogBuffer::Block& block) override;

    // "%02d:%02d : " with the hour and minute.
    static QByteArray FormatLogTime(const QTime& time);

signals:
    // Lines were put into the document.
    void linesFlushed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Moves the line's colours that stand out too little from the log's background until they do.
    void ShowReadable(MarkupLine& line, bool asked);

    void InitBaseFormat();
    int DocumentLines() const;
    void StartBatch();
    // The timer: one step of the batch under way, taken from the pending lines when none is.
    void FlushStep();
    // Until a frame has passed since the last step began (0 without one).
    int UntilNextFrame() const;
    void TakeBatch();
    // Once lines have stopped arriving: the batch under way leaves out the lines the pending ones
    // would trim, and ends unshown if they alone make up the document it would leave.
    void SupersedeBatch();
    // Applies the batch for at most budgetNs (negative: all of it); true when it is done.
    bool ApplyBatch(qint64 budgetNs);
    void FinishBatch();
    void AnnounceChanges(int removedChars, const std::vector<std::pair<int, QString>>& inserted);
    // Lines the document holds once the batch under way is applied.
    int SettledLines() const;

    MarkupRunTable& m_runs;
    bool m_timePrefix = SettingValues().log_time;
    bool m_readableColours = SettingValues().readable_color;
    int m_lineLimit = SettingValues().log_cnt;
    IKeyFilter* m_keyFilter = nullptr;
    ILogLineHandler* m_lineHandler = nullptr;
    CLogBuffer m_buffer;
    ShownColours m_shownColours;
    bool m_paletteChanged = true;  // since m_shownColours was last prepared
    bool m_darkPalette = false;    // what it said then
    // The line being appended: its bytes without markup and the line for the control; a plain line.
    QByteArray m_plain;
    QByteArray m_prefixed;  // with the time prefix, before the markup is read
    QByteArray m_prefix;    // "hh:mm : " of m_prefixMinute
    qint64 m_prefixMinute = -1;
    MarkupLine m_line;
    MarkupLine m_plainLine;
    // Reading the lines kept unread: a table of their own, so a read never touches the shared one.
    MarkupRunTable m_rawTable;
    MarkupLine m_rawLine;
    QByteArray m_rawPlain;
    bool m_appending = false;
    IInputProbe* m_inputProbe = nullptr;
    // Taken from m_buffer, being put into the document.
    struct Batch
    {
        bool active = false;
        int drop = 0;             // first lines of the document still to delete
        CLogBuffer::Ring blocks;  // lines still to add at its end
        qint64 workNs = 0;
    } m_batch;

    QTimer m_flushTimer;
    QElapsedTimer m_lastStep;
    QElapsedTimer m_lastShown;             // since the last batch was whole and painted
    bool m_appendedSinceCaughtUp = false;  // lines appended since the link last caught up
    bool m_appendedSinceStep = false;
    int m_flushDelayMs = kFlushMs;
    bool m_inputMethodAllowed = true;
    bool m_composing = false;
    bool m_announceLines = false;
};
