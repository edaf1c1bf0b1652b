/*
 * Turns incoming lines into formatted text in a QTextEdit. Both append methods end their line with
 * a break and put it into m_buffer; StartBatch notes the document's line count for the first one
 * and arms the timer. Flush then trims the top of the document, inserts the batch run by run, and
 * leaves the caret and the view at the last line. Because Flush moves the caret, code that works
 * with the caret's place calls it beforehand.
 */
#include "CMarkupEdit.h"
#include "CaretLineEncoder.h"
#include "MarkupFormat.h"
#include "MarkupRunTable.h"

#include "core/CVORNApp.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTime>

namespace {

// Wrapping a stretch with no line-break opportunity costs the text layout time quadratic in its
// length (a megabyte of "font=font=..." takes minutes); a line holding one longer than this is laid
// out without wrapping.
constexpr qsizetype kMaxUnbreakable = 8192;

bool HasLongUnbreakableStretch(const QString& text)
{
    if (text.size() <= kMaxUnbreakable)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > kMaxUnbreakable)
            return true;
        last = at;
    }
    return text.size() - last > kMaxUnbreakable;
}

}

CMarkupEdit::CMarkupEdit(int id, MarkupRunTable& runs, QWidget* parent)
    : QTextEdit(parent), m_id(id), m_runs(runs)
{
    setAcceptRichText(true);
    setUndoRedoEnabled(false);   // appended lines are not undone
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetLogWrap(false);
    InitBaseFormat();
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &CMarkupEdit::Flush);
}

void CMarkupEdit::InitBaseFormat()
{
    const QTextCharFormat& base = MarkupFormat::BaseFormat();
    QFont font = base.font();
    document()->setDefaultFont(font);
    setCurrentCharFormat(base);
}

void CMarkupEdit::SetLogWrap(bool wrap)
{
    setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

QByteArray CMarkupEdit::FormatLogTime(const QTime& time)
{
    return QStringLiteral("%1:%2 : ")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .toLatin1();
}

int CMarkupEdit::DocumentLines() const
{
    // Every appended line ends with a line break, so the last block is the empty line after it.
    const QTextBlock last = document()->lastBlock();
    // An empty document is one empty block, so 0 lines; "a" with its break makes two blocks and
    // counts 1; a last block with text in it counts as a line too.
    return document()->blockCount() - (last.length() <= 1 ? 1 : 0);
}

void CMarkupEdit::StartBatch()
{
    if (m_buffer.IsEmpty())
        m_buffer.Start(DocumentLines());
    // A running timer is left alone: restarting it on each line would let a steady stream put the
    // flush off again and again.
    if (!m_flushTimer.isActive())
        m_flushTimer.start(m_flushDelayMs);
}

void CMarkupEdit::AppendMarkupLine(QByteArrayView text)
{
    const CSettings& settings = theApp().settings;
    QByteArray plain;
    // The time goes in before parsing so that the run positions count it; added later, an
    // eight-character "09:05 : " would shift each format by eight.
    if (settings.log_time)
        plain = m_runs.ParseMarkup(FormatLogTime(QTime::currentTime()).append(text));
    else
        plain = m_runs.ParseMarkup(text);
    if (plain.endsWith('\r'))
        plain.chop(1);
    if (plain.endsWith('\n'))
        plain.chop(1);
    plain.append('\n');

    StartBatch();
    // Decode reads the runs ParseMarkup has just left in m_runs, so no other parse may come
    // between the two.
    m_buffer.AppendMarkup(MarkupLine::Decode(plain, m_runs), settings.log_cnt);
    if (settings.log_save && m_lineWriter)
        m_lineWriter(plain);
}

void CMarkupEdit::AppendPlainLine(QByteArrayView text)
{
    QByteArray line = text.toByteArray();
    if (!line.endsWith('\n'))
        line.append('\n');
    StartBatch();
    m_buffer.AppendPlain(MarkupLine::Plain(line));
}

void CMarkupEdit::Flush()
{
    // An early call, from a key for example, must cancel the pending shot; StartBatch also needs
    // the timer idle to arm it with the new delay.
    m_flushTimer.stop();
    if (m_buffer.IsEmpty())
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    if (const int drop = m_buffer.DocumentLinesToDrop(); drop > 0) {
        // The first block to stay is number drop, counted from 0: with drop 3, blocks 0 to 2 go
        // together with their breaks.
        cursor.setPosition(doc->findBlockByNumber(drop).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat& base = MarkupFormat::BaseFormat();
    const QString lineBreak(QLatin1Char('\n'));
    for (const CLogBuffer::Block& block : m_buffer.Blocks()) {
        const bool unbreakable = HasLongUnbreakableStretch(block.text);
        if (unbreakable) {
            QTextBlockFormat manual;
            manual.setNonBreakableLines(true);
            cursor.setBlockFormat(manual);
        }
        QTextCharFormat format = base;
        qsizetype done = 0;
        for (const MarkupRun& run : block.runs) {
            // Runs add up in format. For "abcdef" with two runs at 2 and one at 4, "ab" is base,
            // "cd" has both runs and "ef" all three.
            if (run.position > done) {
                cursor.insertText(block.text.mid(done, run.position - done), format);
                done = run.position;
            }
            MarkupFormat::ApplyRun(format, run);
        }
        if (done < block.text.size())
            cursor.insertText(block.text.mid(done), format);
        cursor.insertText(lineBreak, format);
        // The block made by the break inherits the no-wrap format, so it is reset for the next
        // line.
        if (unbreakable)
            cursor.setBlockFormat(QTextBlockFormat());
    }
    cursor.endEditBlock();
    m_buffer.Clear();

    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ScrollToEnd();
    ResetTypingFormat();
    // A batch of 4 ms gives 8, raised to 15; 200 ms gives 400; 800 ms gives 1600, cut to 1000.
    m_flushDelayMs = int(qBound(qint64(kFlushMs), 2 * elapsed.elapsed(), qint64(kMaxFlushMs)));
    // Sent after the buffer is cleared, so a slot that calls Flush returns at once.
    emit linesFlushed();
}

void CMarkupEdit::ResetTypingFormat()
{
    const QTextCharFormat& base = MarkupFormat::BaseFormat();
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(base);
    setCurrentCharFormat(base);
}

void CMarkupEdit::ScrollToEnd()
{
    ensureCursorVisible();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(cursor);
}

QByteArray CMarkupEdit::EncodeCaretLine(QString* unmappable)
{
    // Comes first because a flush moves the caret to the end, which decides the line that is
    // encoded.
    Flush();
    return CaretLineEncoder::EncodeBlock(textCursor().block(), MarkupFormat::BaseFormat(), m_runs.Colors(),
                                         unmappable);
}

bool CMarkupEdit::event(QEvent* event)
{
    // Accelerators with Ctrl or Alt belong to the main frame, not to the text control.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            // Accepting the event would claim the key for this control as an ordinary key press;
            // ignored, it can still trigger the shortcut.
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

void CMarkupEdit::keyPressEvent(QKeyEvent* event)
{
    Flush();
    // Down on the last line opens a fresh line; the pad's 2 is a game key whatever Num Lock says.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & Qt::KeypadModifier)
        && textCursor().block() == document()->lastBlock()) {
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
        setTextCursor(cursor);
        event->accept();
        return;
    }
    if (m_keyFilter && m_keyFilter(*this, *event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CMarkupEdit::mousePressEvent(QMouseEvent* event)
{
    // Done before the click is placed, as a later flush would take the caret away from it.
    Flush();
    QTextEdit::mousePressEvent(event);
}

bool CMarkupEdit::focusNextPrevChild(bool)
{
    // Tab is a key of the view (log <-> command line), never the toolkit's focus chain.
    return false;
}
