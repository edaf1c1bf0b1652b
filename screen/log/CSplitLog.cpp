#include "CSplitLog.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "ViewLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// The bar between the held part and the live pane of a split log; dragging it moves the border.
class SplitHandle : public QWidget
{
public:
    SplitHandle(QWidget* parent, CSplitLog& split) : QWidget(parent), m_split(split)
    {
        setObjectName(QStringLiteral("logSplitHandle"));
        setCursor(Qt::SplitVCursor);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
        setPalette(palette);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_split.MoveBorder(mapToParent(event->position().toPoint()).y());
    }

private:
    CSplitLog& m_split;
};

// Complete lines of a log document: the last block is the empty line after the last line break.
int DocumentLines(const QTextDocument* doc) { return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0); }

}

CSplitLog::CSplitLog(CMarkupEdit& log) : QObject(&log), m_log(log)
{
    QWidget* parent = log.parentWidget();
    m_log.SetHistory(&m_history);
    m_reader = new CLogReader(parent);
    m_reader->setAccessibleName(QStringLiteral("ゲームログ (読み返し)"));
    m_reader->hide();
    m_splitHandle = new SplitHandle(parent, *this);
    m_splitHandle->hide();
    m_newLinesMarker = new QLabel(parent);
    m_newLinesMarker->setObjectName(QStringLiteral("newLinesMarker"));
    m_newLinesMarker->setStyleSheet(
        QStringLiteral("QLabel { background: #ffffe0; border: 1px solid gray; padding: 1px 4px; }"));
    m_newLinesMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_newLinesMarker->hide();
    m_heldSyncTimer.setSingleShot(true);
    connect(&m_heldSyncTimer, &QTimer::timeout, this, [this] { Sync(false); });
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, &CSplitLog::FillStep);
    connect(m_reader, &CLogReader::scrolledByPlayer, this, &CSplitLog::HeldScrolled);
    connect(&m_log, &CMarkupEdit::linesFlushed, this, &CSplitLog::LogLinesFlushed);
    // The scroll bar moved by the player (thumb, arrows, track) opens the split once it has moved.
    connect(m_log.verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        if (!m_follow.IsHolding())
            QTimer::singleShot(0, this, &CSplitLog::LogScrolledBack);
    });
    m_logViewport = m_log.viewport();
    m_logViewport->installEventFilter(this);
}

void CSplitLog::SetLogWrap(bool wrap) { m_reader->SetLogWrap(wrap); }

std::pair<int, int> CSplitLog::VisibleBlocks(const QPlainTextEdit* edit)
{
    const QRect area = edit->viewport()->rect();
    return {edit->cursorForPosition(area.topLeft()).blockNumber(),
            edit->cursorForPosition(area.bottomLeft()).blockNumber()};
}

void CSplitLog::Place(const QRect& area)
{
    if (!m_follow.IsHolding()) {
        m_log.setGeometry(area);
        return;
    }
    const ViewLayout::LogSplit split = ViewLayout::SplitLog(area, m_liveShare);
    m_reader->setGeometry(split.held);
    m_splitHandle->setGeometry(split.handle);
    m_log.setGeometry(split.live);
    ShowNewLines();
}

void CSplitLog::MoveBorder(int viewY)
{
    const QRect log = m_log.geometry().united(m_reader->geometry());
    m_liveShare = double(log.bottom() - viewY) / qMax(1, log.height() - ViewLayout::kSplitHandle);
    emit layoutWanted();
}

// Main-keyboard page keys read back, End follows again; the number pad's meanings stay game keys.
bool CSplitLog::ScrollKey(const CMarkupEdit& source, const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::KeypadModifier | Qt::AltModifier))
        return false;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const int key = event.key();
    if (&source != &m_log) {
        // The command line: the caret moves as well.
        if (ctrl && key == Qt::Key_End && m_follow.IsHolding())
            FollowAgain(CLogFollow::Event::EndKey);
        return false;
    }
    if (ctrl)
        return false;
    if (key == Qt::Key_PageUp) {
        if (!m_follow.IsHolding())
            Hold(LogTopSerial());
        m_reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        if (m_reader->verticalScrollBar()->maximum() == 0)
            FollowAgain(CLogFollow::Event::ReachedEnd);  // nothing to read back
        return true;
    }
    if (!m_follow.IsHolding())
        return false;
    if (key == Qt::Key_PageDown) {
        m_reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    }
    if (key == Qt::Key_End) {
        FollowAgain(CLogFollow::Event::EndKey);
        return true;
    }
    return false;
}

bool CSplitLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_logViewport)
        return false;
    if (event->type() == QEvent::Wheel) {
        // Wheel up leaves the end: the log splits, and the held part takes the wheel.
        if (!m_follow.IsHolding() && static_cast<QWheelEvent*>(event)->angleDelta().y() > 0)
            Hold(LogTopSerial());
        if (m_follow.IsHolding()) {
            QCoreApplication::sendEvent(m_reader->viewport(), event);
            if (m_reader->verticalScrollBar()->maximum() == 0)
                FollowAgain(CLogFollow::Event::ReachedEnd);  // nothing to read back
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && m_follow.IsHolding()) {
        FollowAgain(CLogFollow::Event::LivePaneClicked);
    }
    return false;
}

// The history ends with the lines still waiting for the document, after the document's lines.
qint64 CSplitLog::LogBaseSerial() const
{
    return m_history.EndSerial() - m_log.PendingBlocks() - DocumentLines(m_log.document());
}

// The history serial of the line at the top of the log control.
qint64 CSplitLog::LogTopSerial() const
{
    const int top = m_log.cursorForPosition(QPoint(0, 0)).blockNumber();
    return qBound(m_history.FirstSerial(), LogBaseSerial() + top, m_history.EndSerial());
}

void CSplitLog::LogScrolledBack()
{
    const QScrollBar* bar = m_log.verticalScrollBar();
    if (!m_follow.IsHolding() && bar->value() < bar->maximum())
        Hold(LogTopSerial());
}

void CSplitLog::Hold(qint64 topSerial)
{
    if (!m_follow.IsHolding()) {
        m_follow.Handle(CLogFollow::Event::ScrolledBack, topSerial);
        m_seenEnd = m_history.EndSerial();
        m_log.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_reader->show();
        m_splitHandle->show();
        m_newLinesMarker->show();
        emit layoutWanted();  // the held part has its size before its scroll range is set
        m_reader->SetLineHandler(m_log.LineHandler());
        LoadAround(topSerial);
        m_log.ScrollToEnd();
        m_newLinesMarker->raise();
    } else {
        m_follow.Handle(CLogFollow::Event::Scrolled, topSerial);
        Reach(topSerial);
    }
    m_reader->ScrollToSerial(topSerial);
    ShowNewLines();
    emit shownLinesChanged();
}

void CSplitLog::Reach(qint64 serial)
{
    if (m_follow.IsHolding() && (serial < m_reader->FirstSerial() || serial >= m_reader->EndSerial()))
        LoadAround(serial);
}

void CSplitLog::LoadAround(qint64 serial)
{
    m_reader->LoadAround(m_history, serial, kAroundLines, kAroundLines);
    m_fillEnd = m_history.EndSerial();
    m_heldBehind = m_reader->EndSerial() < m_history.EndSerial();
    if (m_reader->FirstSerial() > m_history.FirstSerial() || m_reader->EndSerial() < m_fillEnd)
        m_fillTimer.start();
}

void CSplitLog::FillStep()
{
    constexpr int kStepLines = 64;
    QElapsedTimer elapsed;
    elapsed.start();
    bool older = false;
    bool newer = false;
    do {
        older = m_reader->FirstSerial() > m_history.FirstSerial();
        newer = m_reader->EndSerial() < qMin(m_fillEnd, m_history.EndSerial());
        if (older)
            m_reader->Prepend(m_history, kStepLines);
        else if (newer)
            m_reader->Sync(m_history, kStepLines);
    } while ((older || newer) && elapsed.elapsed() < kFillMs);
    if (older || newer)
        return;
    m_fillTimer.stop();
    m_heldBehind = m_reader->EndSerial() < m_history.EndSerial();
    if (m_follow.Trimmed(m_reader->FirstSerial()))
        m_reader->ScrollToSerial(m_follow.TopSerial());
    emit shownLinesChanged();
}

void CSplitLog::FollowAgain(CLogFollow::Event why)
{
    if (!m_follow.Handle(why))
        return;
    m_heldSyncTimer.stop();
    m_fillTimer.stop();
    m_reader->hide();
    m_splitHandle->hide();
    m_newLinesMarker->hide();
    m_reader->Unload();
    m_log.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    emit layoutWanted();
    m_log.ScrollToEnd();
    emit shownLinesChanged();
}

void CSplitLog::Scrolled() { m_follow.Handle(CLogFollow::Event::Scrolled, m_reader->TopSerial()); }

void CSplitLog::HeldScrolled()
{
    if (!m_follow.IsHolding())
        return;
    // The end is the history's end: what waits is taken first, where the player scrolled to.
    if (m_heldBehind)
        Sync(true);
    if (m_reader->AtEnd()) {
        FollowAgain(CLogFollow::Event::ReachedEnd);
        return;
    }
    m_follow.Handle(CLogFollow::Event::Scrolled, m_reader->TopSerial());
    emit shownLinesChanged();
}

void CSplitLog::LogLinesFlushed()
{
    const qint64 end = m_history.EndSerial();
    const int arrived = int(end - m_seenEnd);
    m_seenEnd = end;
    if (!m_follow.IsHolding())
        return;
    m_follow.LinesArrived(arrived);
    m_heldBehind = m_heldBehind || arrived > 0;
    ShowNewLines();
    // The held part catches up at its own pace, so that a flood is not laid out twice as often.
    if (!m_heldSyncTimer.isActive())
        m_heldSyncTimer.start(m_heldSyncDelayMs);
}

void CSplitLog::Sync(bool force)
{
    m_heldSyncTimer.stop();
    if (!m_follow.IsHolding())
        return;
    m_heldBehind = m_history.EndSerial() > m_reader->EndSerial() || m_history.FirstSerial() > m_reader->FirstSerial();
    if (!m_heldBehind)
        return;
    if (!force) {
        // Lines added below what the player reads change nothing on screen: they wait until the
        // player scrolls or sees the end, unless the line read is going.
        const int lastShown = VisibleBlocks(m_reader).second;
        const bool seesEnd = lastShown >= m_reader->document()->blockCount() - 2;
        const bool readLineGone = m_history.FirstSerial() > m_reader->TopSerial();
        if (!seesEnd && !readLineGone)
            return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // A flood is taken a few screens at a time: on the timer, and as the player scrolls down.
    m_reader->Sync(m_history, kHeldSyncLines);
    m_heldBehind = m_reader->EndSerial() < m_history.EndSerial();
    if (m_follow.Trimmed(m_reader->FirstSerial()))
        m_reader->ScrollToSerial(m_follow.TopSerial());
    m_heldSyncDelayMs = int(qBound(qint64(50), 8 * elapsed.elapsed(), qint64(2000)));
    emit shownLinesChanged();
}

void CSplitLog::ShowNewLines()
{
    if (!m_follow.IsHolding())
        return;
    m_newLinesMarker->setText(QStringLiteral("新着 %1 行").arg(m_follow.NewLines()));
    m_newLinesMarker->adjustSize();
    const QRect held = m_reader->geometry();
    const int bar = m_reader->verticalScrollBar()->isVisible() ? m_reader->verticalScrollBar()->width() : 0;
    m_newLinesMarker->move(held.right() - bar - m_newLinesMarker->width() - 4,
                           held.bottom() - m_newLinesMarker->height() - 4);
    m_newLinesMarker->raise();
}
