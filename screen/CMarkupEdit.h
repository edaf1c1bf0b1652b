#pragma once
// The rich-text control of the game log and of the command line. Lines with markup are appended with
// their formats, the log keeps at most log_cnt lines and scrolls to the newest; every key is offered
// to the owner's key filter before the control sees it.
//
// Appends are collected and put into the document in batches, kFlushMs after the first line of a
// batch or twice as long as the last batch took (at most kMaxFlushMs), so that a flood into a long
// log is laid out in large batches and a line that a later trim removes is never laid out at all.
// Everything that reads the text, and every key and click, calls Flush() first.
#include "CLogBuffer.h"

#include <QTextEdit>
#include <QTimer>

#include <functional>

class CLogHistory;
class MarkupRunTable;

class CMarkupEdit : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr int kFlushMs = 15;
    static constexpr int kMaxFlushMs = 1000;

    // True when the filter swallowed the key.
    using KeyFilter = std::function<bool(CMarkupEdit& source, QKeyEvent& event)>;
    // Receives each markup-free line appended with AppendMarkupLine (for the daily log file).
    using LineWriter = std::function<void(QByteArrayView plainLine)>;

    CMarkupEdit(int id, MarkupRunTable& runs, QWidget* parent = nullptr);

    int Id() const { return m_id; }
    void SetKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }
    void SetLineWriter(LineWriter writer) { m_lineWriter = std::move(writer); }
    // On: lines wrap at the right edge; off: a horizontal scroll bar, no wrapping.
    void SetLogWrap(bool wrap);

    // Time prefix (log_time), markup, the CR/LF rule, trimming to log_cnt, the log file (log_save),
    // formats from the runs, scrolled to the end.
    void AppendMarkupLine(QByteArrayView text);
    // Shown in the base format; no prefix, no trimming, not written to the file.
    void AppendPlainLine(QByteArrayView text);
    void ResetTypingFormat();
    void ScrollToEnd();
    // The caret's line as markup; characters without a Shift-JIS code are appended to unmappable.
    QByteArray EncodeCaretLine(QString* unmappable = nullptr);

    void Flush();
    bool HasPendingLines() const { return !m_buffer.IsEmpty(); }
    // Lines appended but not yet in the document.
    int PendingBlocks() const { return int(m_buffer.Blocks().size()); }
    // Keeps every appended line there as well (the game log's history).
    void SetHistory(CLogHistory* history) { m_buffer.SetHistory(history); }

    // "%02d:%02d : " with the hour and minute.
    static QByteArray FormatLogTime(const QTime& time);

signals:
    // Lines were put into the document.
    void linesFlushed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void InitBaseFormat();
    int DocumentLines() const;
    void StartBatch();

    const int m_id;
    MarkupRunTable& m_runs;
    KeyFilter m_keyFilter;
    LineWriter m_lineWriter;
    CLogBuffer m_buffer;
    QTimer m_flushTimer;
    int m_flushDelayMs = kFlushMs;
};
