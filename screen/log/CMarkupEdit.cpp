#include "CMarkupEdit.h"
#include "CLogDocumentLayout.h"
#include "CLogHistory.h"
#include "CaretLineEncoder.h"
#include "CommittedKeys.h"
#include "LogLineWriter.h"
#include "LongLineLayout.h"
#include "MarkupFormat.h"
#include "MarkupRunTable.h"
#include "ShownLineCut.h"

#include "core/LineEnd.h"
#include "protocol/IInputProbe.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTime>

CMarkupEdit::CMarkupEdit(MarkupRunTable& runs, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_runs(runs)
    , m_rawTable(runs.Colors())
{
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new CLogDocumentLayout(doc));
    setDocument(doc);
    setUndoRedoEnabled(false);  // appended lines are not undone
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetLogWrap(false);
    InitBaseFormat();
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &CMarkupEdit::FlushStep);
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
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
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
    return document()->blockCount() - (last.length() <= 1 ? 1 : 0);
}

int CMarkupEdit::SettledLines() const
{
    return m_batch.active ? DocumentLines() - m_batch.drop + int(m_batch.blocks.Size()) : DocumentLines();
}

void CMarkupEdit::StartBatch()
{
    m_appendedSinceCaughtUp = true;
    m_appendedSinceStep = true;
    if (m_buffer.IsEmpty())
        m_buffer.Start(SettledLines());
    if (!m_flushTimer.isActive())
        m_flushTimer.start(m_flushDelayMs);
}

void CMarkupEdit::AppendMarkupLine(QByteArrayView text)
{
    // The line's bytes without markup and its text, in buffers kept from line to line (a line appended
    // from one of the callbacks below has buffers of its own).
    const bool nested = m_appending;
    QByteArray nestedPlain;
    MarkupLine nestedLine;
    QByteArray nestedPrefixed;
    QByteArray& plain = nested ? nestedPlain : m_plain;
    MarkupLine& line = nested ? nestedLine : m_line;
    const QScopedValueRollback appending(m_appending, true);
    QByteArrayView raw = text;
    if (m_timePrefix) {
        // The prefix is made again when the minute changes (local time changes its offset only at a
        // minute's start), and the line put after it in a buffer kept with the others.
        const qint64 minute = QDateTime::currentMSecsSinceEpoch() / 60000;
        if (minute != m_prefixMinute) {
            m_prefixMinute = minute;
            m_prefix = FormatLogTime(QTime::currentTime());
        }
        QByteArray& prefixed = nested ? nestedPrefixed : m_prefixed;
        prefixed.resize(0);
        prefixed.append(QByteArrayView(m_prefix)).append(text);
        raw = prefixed;
    }

    // Unless the handler looks at each line as it comes, a line of one control line is kept unread:
    // its tags are only cut out for the file, and it is read when it is shown (most lines of a flood
    // never are).
    if (!raw.isEmpty() && !(m_lineHandler && m_lineHandler->ReadsEachLine())
        && LineEnd::Find(raw.data(), raw.size()) == raw.size()) {
        MarkupRunTable::StripMarkup(raw, plain);
        plain.append('\n');
        StartBatch();
        m_buffer.AppendRaw(raw, m_lineLimit);
        if (m_lineHandler)
            m_lineHandler->WriteLine(plain);
        return;
    }

    line.Read(raw, m_runs, plain);
    line.EndWithLineBreak(plain, m_runs);

    if (m_lineHandler && m_lineHandler->HidesLine(line)) {
        m_lineHandler->WriteLine(plain);
        return;
    }
    if (m_lineHandler)
        m_lineHandler->LineArrived(line);
    ShowReadable(line, m_readableColours);
    StartBatch();
    m_buffer.AppendMarkup(line, m_lineLimit);
    if (m_lineHandler)
        m_lineHandler->WriteLine(plain);
}

void CMarkupEdit::SetHistory(CLogHistory* history)
{
    m_buffer.SetHistory(history);
    if (history)
        history->SetReader(this);
}

void CMarkupEdit::ReadRaw(QByteArrayView raw, CLogBuffer::Block& block)
{
    // What the line would have been read into at once (it holds no CR or LF, so its one break is the
    // one added).
    m_rawLine.Read(raw, m_rawTable, m_rawPlain);
    m_rawLine.EndWithLineBreak(m_rawPlain, m_rawTable);
    ShowReadable(m_rawLine, m_readableColours);
    CLogBuffer::FillBlock(m_rawLine, block);
}

void CMarkupEdit::ShowReadable(MarkupLine& line, bool asked)
{
    // On a dark palette always, on a light one when the player asks; the run table, the wire and the
    // log file keep the server's colours. The palette is looked at again only after it or the
    // window's activation (its colour group) changed: a call of palette() per line took its time.
    if (m_paletteChanged) {
        m_paletteChanged = false;
        const QPalette& colours = palette();
        m_darkPalette = m_shownColours.Prepare(colours.color(QPalette::Base), colours.color(QPalette::Text), false);
    }
    if (!asked && !m_darkPalette)
        return;
    for (MarkupRun& run : line.runs) {
        if (run.kind != MarkupRun::Colour)
            continue;
        const QRgb shown = m_shownColours.Shown(qRgb(run.value1, run.value2, run.value3));
        run.value1 = qRed(shown);
        run.value2 = qGreen(shown);
        run.value3 = qBlue(shown);
    }
}

void CMarkupEdit::AppendPlainLine(QByteArrayView text)
{
    // Decoded as it stands: an LF byte is the character LF, so the break is added to the text.
    m_plainLine.text.resize(0);
    AppendDecoded(m_plainLine.text, text);
    if (!text.endsWith('\n'))
        m_plainLine.text.append(u'\n');
    StartBatch();
    m_buffer.AppendPlain(m_plainLine);
}

void CMarkupEdit::Flush()
{
    m_flushTimer.stop();
    if (!HasPendingLines())
        return;
    if (m_batch.active)
        ApplyBatch(-1);
    if (!m_buffer.IsEmpty()) {
        TakeBatch();
        ApplyBatch(-1);
    }
    FinishBatch();
}

void CMarkupEdit::ShowPendingSoon()
{
    if (!HasPendingLines())
        return;
    // The link has nothing more for now. Unless lines arrive within kCaughtUpMs (a flood the reader
    // keeps up with pauses like this all the time), the steps then run one a turn, a batch the
    // pending lines replace ending at once; a new batch waits for the next frame.
    m_appendedSinceStep = false;
    m_appendedSinceCaughtUp = false;
    m_flushTimer.start(m_batch.active ? kCaughtUpMs : qMax(kCaughtUpMs, UntilNextFrame()));
}

void CMarkupEdit::SupersedeBatch()
{
    // The pending lines trim the document the batch under way leaves: the lines of the batch they
    // trim would be put in only to go again, so they go now, with every line of the document.
    if (!m_batch.active || m_buffer.IsEmpty())
        return;
    const int kept = DocumentLines() - m_batch.drop;  // document lines the batch leaves
    const int wasted = m_buffer.DocumentLinesToDrop() - kept;
    if (wasted <= 0)
        return;
    if (wasted >= int(m_batch.blocks.Size())) {
        // The pending lines alone make up the document: the batch ends unshown, they go in instead.
        const qint64 workNs = m_batch.workNs;
        TakeBatch();
        m_batch.drop = DocumentLines();
        m_batch.workNs = workNs;
        return;
    }
    for (int i = 0; i < wasted; ++i)
        m_batch.blocks.PopFront();
    m_batch.drop = DocumentLines();
    m_buffer.Forget(kept + wasted);
}

int CMarkupEdit::UntilNextFrame() const
{
    return m_lastStep.isValid() ? int(qBound(qint64(0), kFrameMs - m_lastStep.elapsed(), qint64(kFrameMs))) : 0;
}

void CMarkupEdit::FlushStep()
{
    if (!m_batch.active && m_buffer.IsEmpty())
        return;
    // Lines arrived since the last step: the link is busy, and the steps share the frames with it.
    const bool arriving = m_appendedSinceStep;
    m_appendedSinceStep = false;
    // They arrive faster than they go in when the pending ones alone fill the log: whatever a step
    // put in now would be replaced before it is shown. The steps wait for the link to catch up or
    // the lines to stop, and a flood that does neither still shows a batch every kOutrunShowMs.
    const bool outrun = arriving && !m_buffer.IsEmpty() && m_buffer.Lines() == int(m_buffer.Blocks().Size());
    if (outrun && m_lastShown.isValid() && m_lastShown.elapsed() < kOutrunShowMs) {
        m_flushTimer.start(kFrameMs);
        return;
    }
    if (!m_batch.active)
        TakeBatch();
    if (!arriving)
        SupersedeBatch();
    m_lastStep.start();
    if (!ApplyBatch(qint64(kStepMs) * 1'000'000)) {
        // The rest one step a frame while lines arrive, at the next turn once they have stopped; the
        // half-applied document is not painted.
        m_flushTimer.start(arriving ? UntilNextFrame() : 0);
        return;
    }
    FinishBatch();
    // Lines that came before the link last caught up are all there is for now: they follow at once,
    // not after a flood's long wait.
    if (!m_buffer.IsEmpty())
        m_flushTimer.start(m_appendedSinceCaughtUp ? qMax(m_flushDelayMs, UntilNextFrame()) : 0);
}

void CMarkupEdit::TakeBatch()
{
    m_batch.active = true;
    // Until the batch is whole nothing is painted, and the steps neither lay out the end of the
    // document for the scroll range nor ask for paints: FinishBatch does both once.
    viewport()->setUpdatesEnabled(false);
    document()->documentLayout()->blockSignals(true);
    m_batch.drop = m_buffer.DocumentLinesToDrop();
    // The batch's emptied ring goes to the buffer in turn: both keep their slots' room.
    m_batch.blocks.Clear();
    std::swap(m_batch.blocks, m_buffer.Blocks());
    m_batch.workNs = 0;
    m_buffer.Clear();
}

bool CMarkupEdit::ApplyBatch(qint64 budgetNs)
{
    // Lines dropped from the top between two looks at the clock.
    constexpr int kLinesPerDrop = 256;
    // The text control lays out the new lines when the step ends, in time of their length: a step puts
    // about one longest shown line into the document at most.
    constexpr qsizetype kStepChars = ShownLineCut::kMaxShownChars;
    qsizetype insertedChars = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    // A timed step also gives way as soon as the player's key or click waits.
    const auto spent = [&] {
        return budgetNs >= 0
            && (insertedChars >= kStepChars || elapsed.nsecsElapsed() >= budgetNs
                || (m_inputProbe && m_inputProbe->InputWaiting()));
    };
    const bool announce = m_announceLines && QAccessible::isActive();
    int removedChars = 0;
    std::vector<std::pair<int, QString>> inserted;  // where each line went, for assistive technology
    QTextDocument* doc = document();
    // Every line goes (a flood at a large line limit): the document is emptied at once, which costs
    // a tenth of taking its blocks off the top. The text control, when it tells assistive technology
    // itself, would report that as a change of its own.
    if (m_batch.drop > 0 && m_batch.drop == DocumentLines() && doc->lastBlock().length() <= 1
        && (m_announceLines || !QAccessible::isActive())) {
        removedChars = doc->characterCount() - 1;
        doc->clear();
        m_batch.drop = 0;
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    bool done = true;
    while (m_batch.drop > 0) {
        const int lines = qMin(m_batch.drop, kLinesPerDrop);
        cursor.setPosition(0);
        cursor.setPosition(doc->findBlockByNumber(lines).position(), QTextCursor::KeepAnchor);
        removedChars += cursor.selectionEnd();
        cursor.removeSelectedText();
        m_batch.drop -= lines;
        if (spent()) {
            done = false;
            break;
        }
    }
    if (done) {
        cursor.movePosition(QTextCursor::End);
        LogLineWriter writer(cursor);
        while (!m_batch.blocks.IsEmpty()) {
            CLogBuffer::Block& block = m_batch.blocks.Front();
            if (!block.raw.isEmpty()) {
                ReadRaw(block.raw, block);
                ShownLineCut::Cut(block);
            }
            if (block.markup && m_lineHandler)
                m_lineHandler->DecorateLine(block);
            if (announce)
                inserted.emplace_back(writer.Position(), block.text + QLatin1Char('\n'));
            writer.Insert(block);
            insertedChars += block.text.size();
            m_batch.blocks.PopFront();
            // After every line: one line's rules or length may cost as much as a whole step.
            if (!m_batch.blocks.IsEmpty() && spent()) {
                done = false;
                break;
            }
        }
    }
    cursor.endEditBlock();
    if (announce)
        AnnounceChanges(removedChars, inserted);
    m_batch.workNs += elapsed.nsecsElapsed();
    return done;
}

void CMarkupEdit::AnnounceChanges(int removedChars, const std::vector<std::pair<int, QString>>& inserted)
{
    if (removedChars > 0) {
        // Like the text control, the removed characters are counted, not repeated.
        QAccessibleTextRemoveEvent removed(this, 0, QString(removedChars, QLatin1Char(' ')));
        QAccessible::updateAccessibility(&removed);
    }
    for (const auto& [position, text] : inserted) {
        QAccessibleTextInsertEvent line(this, position, text);
        QAccessible::updateAccessibility(&line);
    }
}

void CMarkupEdit::AnnounceLinesOneByOne()
{
    m_announceLines = true;
    // The text control reports each change of the document as one event: a batch of lines, or its
    // trimmed lines and new ones as one update. The log reports its lines one by one instead.
    for (QObject* child : children())
        if (child->inherits("QWidgetTextControl"))
            disconnect(document(), &QTextDocument::contentsChange, child, nullptr);
}

void CMarkupEdit::InsertLine(QTextCursor& cursor, const CLogBuffer::Block& line) { LogLineWriter(cursor).Insert(line); }

void CMarkupEdit::FinishBatch()
{
    m_batch.active = false;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->blockSignals(false);
    // The scroll range for the whole batch: the control lays out the last screenful, no more.
    emit layout->documentSizeChanged(layout->documentSize());
    // The last block is the empty line after the last line break: the caret at the start of it.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ScrollToEnd();
    ResetTypingFormat();
    viewport()->setUpdatesEnabled(true);  // the batch's one paint
    m_lastShown.start();
    const qint64 workMs = m_batch.workNs / 1'000'000;
    m_flushDelayMs = int(qBound(qint64(kFlushMs), kDelayFactor * workMs, qint64(kMaxFlushMs)));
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
    // The scroll bar alone: the text control moves its top line there and lays out only what it then
    // shows (ensureCursorVisible measured the lines from the caret's block up first).
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    QTextCursor cursor = textCursor();
    if (!cursor.atBlockStart()) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        setTextCursor(cursor);
    }
    // The caret starts its line, a margin from the left: a view scrolled sideways past it goes back
    // to the start, as making the caret visible would.
    QScrollBar* across = horizontalScrollBar();
    const int margin = int(document()->documentMargin());
    const bool rtl = isRightToLeft();
    if ((rtl ? across->maximum() - across->value() : across->value() - across->minimum()) > margin)
        across->setValue(rtl ? across->maximum() : across->minimum());
}

QByteArray CMarkupEdit::EncodeCaretLine(QString* unmappable)
{
    Flush();
    return CaretLineEncoder::EncodeBlock(textCursor().block(), MarkupFormat::BaseFormat(), m_runs.Colors(), unmappable);
}

bool CMarkupEdit::event(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange
        || event->type() == QEvent::StyleChange || event->type() == QEvent::ActivationChange)
        m_paletteChanged = true;
    // Accelerators with Ctrl or Alt belong to the main frame, not to the text control.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(event);
}

void CMarkupEdit::keyPressEvent(QKeyEvent* event)
{
    // Down on the last line opens a fresh line; the pad's 2 is a game key whatever Num Lock says.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & Qt::KeypadModifier)) {
        Flush();
        if (textCursor().block() == document()->lastBlock()) {
            QTextCursor cursor = textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("\n"));
            setTextCursor(cursor);
            event->accept();
            return;
        }
    }
    // A game command goes out at once; the lines waiting to be shown follow with their batch.
    if (m_keyFilter && m_keyFilter->FilterKey(*this, *event)) {
        event->accept();
        return;
    }
    Flush();
    QPlainTextEdit::keyPressEvent(event);
}

void CMarkupEdit::mousePressEvent(QMouseEvent* event)
{
    Flush();
    QPlainTextEdit::mousePressEvent(event);
}

void CMarkupEdit::SetInputMethodAllowed(bool allowed)
{
    m_inputMethodAllowed = allowed;
    setAttribute(Qt::WA_InputMethodEnabled, allowed);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

QVariant CMarkupEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The text edit says yes whenever it is not read-only, whatever the widget attribute says.
    if (query == Qt::ImEnabled && !m_inputMethodAllowed)
        return false;
    return QPlainTextEdit::inputMethodQuery(query);
}

void CMarkupEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!m_inputMethodAllowed) {
        event->accept();
        if (!event->preeditString().isEmpty())
            QGuiApplication::inputMethod()->reset();
        CommittedKeys::Deliver(this, *event);
        return;
    }
    Flush();
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

void CMarkupEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // The focus moved between a control that takes an input method and one that does not: whatever
    // was being composed is dropped, and the input method asks again whether to act.
    m_composing = false;
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    inputMethod->reset();
    inputMethod->update(Qt::ImEnabled);
}

bool CMarkupEdit::focusNextPrevChild(bool)
{
    // Tab is a key of the view (log <-> command line), never the toolkit's focus chain.
    return false;
}

bool CMarkupEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasHtml() || QPlainTextEdit::canInsertFromMimeData(source);
}

void CMarkupEdit::insertFromMimeData(const QMimeData* source)
{
    // Rich text keeps its character formats, as the rich-text control did.
    if (source->hasHtml()) {
        textCursor().insertFragment(QTextDocumentFragment::fromHtml(source->html(), document()));
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
