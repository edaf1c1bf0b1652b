/*
 * Searches the log's history for the bar's text and leads from match to match. A new text starts
 * the search at the oldest line, and flushed lines continue it from m_matchedEnd; both run through
 * MatchSlice(), which restarts itself by timer when its time is up. Matches are kept by history
 * serial, oldest first, which the trimming, the binary searches and the stepping rely on. Serials
 * become block numbers only when the marks are drawn.
 */
#include "CLogFind.h"
#include "CFindBar.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CSplitLog.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextBlock>

#include <algorithm>

CLogFind::CLogFind(CMarkupEdit& log, CSplitLog& split, QWidget* fallbackFocus)
    : QObject(&log)
    , m_log(log)
    , m_split(split)
    , m_fallbackFocus(fallbackFocus)
{
    m_bar = new CFindBar(log.parentWidget());
    m_bar->hide();
    connect(m_bar, &CFindBar::textChanged, this, &CLogFind::TextChanged);
    connect(m_bar, &CFindBar::next, this, [this] { Next(true); });
    connect(m_bar, &CFindBar::previous, this, [this] { Next(false); });
    connect(m_bar, &CFindBar::closeRequested, this, &CLogFind::Close);
    connect(&m_log, &CMarkupEdit::linesFlushed, this, &CLogFind::LinesFlushed);
    connect(&m_split, &CSplitLog::shownLinesChanged, this, &CLogFind::ShowMatches);
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CLogFind::MatchSlice);
}

// Asks whether the bar itself was hidden, so it counts as open even while its window is not on
// screen.
bool CLogFind::IsOpen() const { return !m_bar->isHidden(); }

void CLogFind::Place(QRect& logArea)
{
    if (!IsOpen())
        return;
    // The bar gets at most half the log's height. QRect's bottom() is the last row inside, hence
    // the + 1: in an area from 0 with height 400, a bar of 30 starts at 370 and the log keeps 370.
    const int barHeight = qMin(m_bar->sizeHint().height(), logArea.height() / 2);
    m_bar->setGeometry(logArea.x(), logArea.bottom() + 1 - barHeight, logArea.width(), barHeight);
    logArea.setHeight(logArea.height() - barHeight);
}

void CLogFind::Open()
{
    if (!IsOpen()) {
        // Remembered only when the bar goes from closed to open, so a second Open() does not
        // replace the widget the focus returns to.
        QWidget* focus = m_bar->window()->focusWidget();
        m_focusBefore = focus && focus != m_bar->Field() ? focus : nullptr;
        m_bar->show();
        emit layoutWanted();
    }
    m_bar->Field()->setFocus();
    m_bar->Field()->selectAll();
    // The bar keeps its text when closed but Close() drops the matches, so they are searched for
    // again.
    if (!m_bar->Text().isEmpty())
        TextChanged(m_bar->Text());
}

void CLogFind::Close()
{
    if (!IsOpen())
        return;
    // Hidden before ShowMatches() runs: IsOpen() is then false, which makes the mark lists empty
    // and so removes the marks.
    m_bar->hide();
    m_sliceTimer.stop();
    m_sliced = false;
    m_matches.clear();
    m_current = -1;
    ShowMatches();
    emit layoutWanted();
    (m_focusBefore ? m_focusBefore.data() : m_fallbackFocus)->setFocus();
}

void CLogFind::TextChanged(const QString& text)
{
    // Lines still waiting are laid out first: they would be matched on arrival and then again below.
    m_log.Flush();
    m_matcher = CTextMatcher(text);
    m_matches.clear();
    m_current = -1;
    MatchLines(m_split.History().FirstSerial());
    ShowMatches();
}

void CLogFind::LinesFlushed()
{
    // A waiting slice reads the history's end anew when it runs, so it takes in these lines too.
    if (!IsOpen() || m_sliceTimer.isActive())
        return;
    MatchLines(m_matchedEnd);
    ShowMatches();
}

void CLogFind::MatchLines(qint64 from)
{
    m_matchedEnd = from;
    m_sliceTimer.stop();
    MatchSlice();
}

void CLogFind::MatchSlice()
{
    const CLogHistory& history = m_split.History();
    const qint64 first = history.FirstSerial();
    // Dropped lines are the oldest, so their matches lie at the front. With 3 gone, current 5
    // becomes 2, while current 1 went with them and becomes -1.
    qsizetype gone = 0;
    while (gone < m_matches.size() && m_matches[gone].serial < first)
        ++gone;
    if (gone > 0) {
        m_matches.remove(0, gone);
        m_current = m_current < gone ? -1 : m_current - int(gone);
    }
    // The history may have dropped lines that were not searched yet; the search then goes on at
    // the first one left.
    qint64 serial = qMax(m_matchedEnd, first);
    if (!m_matcher.IsEmpty()) {
        // A million lines are searched in slices, so keys and paints wait one slice at most.
        QElapsedTimer elapsed;
        elapsed.start();
        while (serial < history.EndSerial()) {
            for (const CTextMatcher::Match& match : m_matcher.FindAll(history.Text(serial)))
                m_matches.append({serial, match});
            ++serial;
            // Tested after a line is done, so each slice gets at least one line further, and no
            // slice is started when none is left.
            if (serial < history.EndSerial() && elapsed.elapsed() >= kSliceMs) {
                m_matchedEnd = serial;
                m_bar->ShowCount(m_current, int(m_matches.size()));
                m_sliceTimer.start();
                m_sliced = true;
                return;
            }
        }
    }
    m_matchedEnd = history.EndSerial();
    m_bar->ShowCount(m_current, int(m_matches.size()));
    // A search done in one go leaves the marks to the caller of MatchLines(); one ended by the
    // timer has no such caller.
    if (m_sliced) {
        m_sliced = false;
        ShowMatches();
    }
}

void CLogFind::Next(bool older)
{
    if (m_matches.isEmpty())
        return;
    const int count = int(m_matches.size());
    if (m_current >= 0) {
        // Adding count - 1 is one step back without a negative remainder: of 12 matches, older
        // from 0 gives 11, and newer from 11 gives 0.
        m_current = (m_current + (older ? count - 1 : 1)) % count;
    } else if (m_split.IsHeld()) {
        // From where the player reads: older is above the top line, newer from it down.
        const qint64 top = m_split.Follow().TopSerial();
        const auto after = std::lower_bound(m_matches.cbegin(), m_matches.cend(), top,
                                            [](const Match& m, qint64 serial) { return m.serial < serial; });
        // Index of the first match on or below the top line. For serials 10, 20, 30 and top 20 it
        // is 1: older gives 0, newer 1. For top 40 it is 3, and newer wraps to 0.
        const int at = int(after - m_matches.cbegin());
        m_current = older ? (at + count - 1) % count : at % count;
    } else {
        // From the end: the newest match.
        m_current = count - 1;
    }
    const qint64 serial = m_matches[m_current].serial;
    // In a log already held, only the reader moves to the match.
    if (!m_split.IsHeld())
        m_split.Hold(serial);
    m_split.Sync(true);
    m_split.Reader()->ShowSerial(serial);
    m_split.Scrolled();
    m_bar->ShowCount(m_current, count);
    ShowMatches();
}

// Highlights the matches in the lines on screen, of the held part and of the log control.
void CLogFind::ShowMatches()
{
    QTextCharFormat found;
    found.setBackground(QColor(255, 240, 120));
    QTextCharFormat current;
    current.setBackground(QColor(255, 150, 50));

    // Marks only what the viewport shows, give or take a margin, and one mark for matches that touch:
    // a line of 65,536 "a" found on "a" is one mark, not 65,536 (which the text control handles in
    // time quadratic in their number).
    constexpr int kMargin = 4096;
    const auto selections = [&](QPlainTextEdit* edit, qint64 baseSerial) {
        QList<QTextEdit::ExtraSelection> list;
        // An empty list also clears marks set earlier.
        if (!IsOpen() || m_matches.isEmpty())
            return list;
        QTextDocument* doc = edit->document();
        const QRect area = edit->viewport()->rect();
        const QTextCursor top = edit->cursorForPosition(area.topLeft());
        const QTextCursor bottom = edit->cursorForPosition(area.bottomRight());
        const int shownFrom = top.position() - kMargin;
        const int shownTo = bottom.position() + kMargin;
        // Block n of a control is history line baseSerial + n: with base 1000 and top block 20 the
        // walk starts at serial 1020.
        auto it = std::lower_bound(m_matches.cbegin(), m_matches.cend(), baseSerial + top.blockNumber(),
                                   [](const Match& m, qint64 serial) { return m.serial < serial; });
        QTextBlock block;
        for (; it != m_matches.cend() && it->serial <= baseSerial + bottom.blockNumber(); ++it) {
            // Matches in the same line share one block lookup.
            if (!block.isValid() || block.blockNumber() != int(it->serial - baseSerial))
                block = doc->findBlockByNumber(int(it->serial - baseSerial));
            // A line the part does not show yet (the held part catches up on a timer).
            if (!block.isValid() || it->match.position + it->match.length > block.length() - 1)
                continue;
            const int start = block.position() + it->match.position;
            const int end = start + it->match.length;
            if (end < shownFrom)
                continue;
            if (start > shownTo)
                break;
            const QTextCharFormat& format = (it - m_matches.cbegin()) == m_current ? current : found;
            // Matches at 0-1, 1-2 and 2-3 become one mark 0-3. The current match has another
            // format, so it keeps a mark of its own.
            if (!list.isEmpty() && list.back().cursor.selectionEnd() == start && list.back().format == format) {
                list.back().cursor.setPosition(end, QTextCursor::KeepAnchor);
                continue;
            }
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(doc);
            selection.cursor.setPosition(start);
            selection.cursor.setPosition(end, QTextCursor::KeepAnchor);
            selection.format = format;
            list.append(selection);
        }
        return list;
    };
    CLogReader* reader = m_split.Reader();
    if (m_split.IsHeld())
        reader->setExtraSelections(selections(reader, reader->FirstSerial()));
    else
        reader->setExtraSelections({});
    m_log.setExtraSelections(selections(&m_log, m_split.LogBaseSerial()));
}
