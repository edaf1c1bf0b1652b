#include "CLogFind.h"
#include "CFindBar.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CSplitLog.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextBlock>

#include <algorithm>
#include <vector>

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
    m_bar->hide();
    m_sliceTimer.stop();
    m_sliced = false;
    ClearMatches();
    ShowMatches();
    emit layoutWanted();
    (m_focusBefore ? m_focusBefore.data() : m_fallbackFocus)->setFocus();
}

void CLogFind::TextChanged(const QString& text)
{
    // Lines still waiting for the log control are in the history already: they are searched now, and
    // when they are laid out the search goes on from where it got to.
    m_matcher = CTextMatcher(text);
    ClearMatches();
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
    qsizetype goneLines = 0;
    qint64 goneMatches = 0;
    while (goneLines < m_lines.size() && m_lines[goneLines].serial < first)
        goneMatches += m_lines[goneLines++].count;
    if (goneLines > 0) {
        m_lines.remove(0, goneLines);
        m_gone += goneMatches;
        m_total -= goneMatches;
        m_current = m_current < goneMatches ? -1 : m_current - int(goneMatches);
    }
    qint64 serial = qMax(m_matchedEnd, first);
    if (!m_matcher.IsEmpty()) {
        // A million lines are searched in slices, so keys and paints wait one slice at most.
        QElapsedTimer elapsed;
        elapsed.start();
        while (serial < history.EndSerial()) {
            if (const qsizetype found = FindIn(serial).size(); found > 0) {
                m_lines.append({serial, m_searched, int(found)});
                m_searched += found;
                m_total += found;
            }
            ++serial;
            if (serial < history.EndSerial() && elapsed.elapsed() >= kSliceMs) {
                m_matchedEnd = serial;
                m_bar->ShowCount(m_current, Count());
                m_sliceTimer.start();
                m_sliced = true;
                return;
            }
        }
    }
    m_matchedEnd = history.EndSerial();
    m_bar->ShowCount(m_current, Count());
    if (m_sliced) {
        m_sliced = false;
        ShowMatches();
    }
}

QList<CTextMatcher::Match> CLogFind::FindIn(qint64 serial) const
{
    const CLogHistory& history = m_split.History();
    return m_matcher.FindAll(history.Text(serial), history.Folded(serial));
}

void CLogFind::Next(bool older)
{
    if (m_total == 0)
        return;
    const int count = Count();
    if (m_current >= 0) {
        m_current = (m_current + (older ? count - 1 : 1)) % count;
    } else if (m_split.IsHeld()) {
        // From where the player reads: older is above the top line, newer from it down.
        const int at = FirstIndexFrom(m_split.Follow().TopSerial());
        m_current = older ? (at + count - 1) % count : at % count;
    } else {
        // From the end: the newest match.
        m_current = count - 1;
    }
    const qint64 serial = LineOf(m_current)->serial;
    // The held part takes the lines around the match at once, the rest of the history in steps.
    if (!m_split.IsHeld())
        m_split.Hold(serial);
    else
        m_split.Reach(serial);
    m_split.Reader()->ShowSerial(serial);
    m_split.Scrolled();
    m_bar->ShowCount(m_current, count);
    ShowMatches();
}

void CLogFind::ClearMatches()
{
    m_lines.clear();
    m_searched = 0;
    m_gone = 0;
    m_total = 0;
    m_current = -1;
}

QList<CLogFind::LineMatches>::const_iterator CLogFind::LineOf(int index) const
{
    const qint64 wanted = m_gone + index;
    const auto after = std::upper_bound(m_lines.cbegin(), m_lines.cend(), wanted,
                                        [](qint64 at, const LineMatches& line) { return at < line.before; });
    return after - 1;
}

int CLogFind::FirstIndexFrom(qint64 serial) const
{
    const auto line = std::lower_bound(m_lines.cbegin(), m_lines.cend(), serial,
                                       [](const LineMatches& l, qint64 s) { return l.serial < s; });
    return int((line == m_lines.cend() ? m_searched : line->before) - m_gone);
}

CLogFind::Match CLogFind::MatchAt(int index) const
{
    const auto line = LineOf(index);
    const CLogHistory& history = m_split.History();
    if (line->serial < history.FirstSerial())
        return {line->serial, {}};  // its line is gone; the next slice drops it
    const QList<CTextMatcher::Match> found = FindIn(line->serial);
    return {line->serial, found.value(qsizetype(m_gone + index - line->before))};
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
    // time quadratic in their number). Touching matches are joined as numbers before any cursor is
    // made: moving a cursor's end measures the line up to it, quadratic again on a long line.
    constexpr int kMargin = 4096;
    struct Span
    {
        int start;
        int end;
        bool current;
    };
    const auto selections = [&](QPlainTextEdit* edit, qint64 baseSerial) {
        QList<QTextEdit::ExtraSelection> list;
        if (!IsOpen() || m_total == 0)
            return list;
        QTextDocument* doc = edit->document();
        const QRect area = edit->viewport()->rect();
        const QTextCursor top = edit->cursorForPosition(area.topLeft());
        const QTextCursor bottom = edit->cursorForPosition(area.bottomRight());
        const int shownFrom = top.position() - kMargin;
        const int shownTo = bottom.position() + kMargin;
        const CLogHistory& history = m_split.History();
        std::vector<Span> spans;
        auto line = std::lower_bound(m_lines.cbegin(), m_lines.cend(), baseSerial + top.blockNumber(),
                                     [](const LineMatches& l, qint64 serial) { return l.serial < serial; });
        bool past = false;
        for (; !past && line != m_lines.cend() && line->serial <= baseSerial + bottom.blockNumber(); ++line) {
            const QTextBlock block = doc->findBlockByNumber(int(line->serial - baseSerial));
            if (!block.isValid() || line->serial < history.FirstSerial())
                continue;
            const QList<CTextMatcher::Match> matches = FindIn(line->serial);
            for (qsizetype k = 0; k < matches.size(); ++k) {
                const CTextMatcher::Match& match = matches[k];
                // A line the part does not show yet (the held part catches up on a timer).
                if (match.position + match.length > block.length() - 1)
                    break;
                const int start = block.position() + match.position;
                const int end = start + match.length;
                if (end < shownFrom)
                    continue;
                if (start > shownTo) {
                    past = true;
                    break;
                }
                const bool isCurrent = line->before - m_gone + k == m_current;
                if (!spans.empty() && spans.back().end == start && spans.back().current == isCurrent)
                    spans.back().end = end;
                else
                    spans.push_back({start, end, isCurrent});
            }
        }
        list.reserve(qsizetype(spans.size()));
        for (const Span& span : spans) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(doc);
            selection.cursor.setPosition(span.start);
            selection.cursor.setPosition(span.end, QTextCursor::KeepAnchor);
            selection.format = span.current ? current : found;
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
