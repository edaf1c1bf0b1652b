#pragma once
// Find in the game log (Ctrl+F): the find bar under the log, the matches of its text in the log's
// history, the way from match to match through the held part, and their marks on the lines shown.
#include "CTextMatcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CFindBar;
class CMarkupEdit;
class CSplitLog;
class QRect;
class QWidget;

class CLogFind : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSliceMs = 4;

    // A match in the history, as (serial, position, length).
    struct Match
    {
        qint64 serial;
        CTextMatcher::Match match;
    };
    // The lines with matches, in order, and how many each holds: a match's place is worked out
    // again from its line when it is needed, so a history full of matches costs a few bytes a line.
    struct LineMatches
    {
        qint64 serial;
        qint64 before;  // matches in the lines searched before this one, those gone included
        int count;
    };

    // The bar becomes a child of the log's parent; focus goes back to fallbackFocus when the bar
    // closes and nothing else had it.
    CLogFind(CMarkupEdit& log, CSplitLog& split, QWidget* fallbackFocus);

    void Open();
    void Close();
    bool IsOpen() const;
    // Lines are still waiting to be searched (the search goes on in slices).
    bool IsSearching() const { return m_sliceTimer.isActive(); }
    CFindBar* Bar() const { return m_bar; }
    // The matches in the history, oldest first.
    int Count() const { return int(m_total); }
    Match MatchAt(int index) const;
    int Current() const { return m_current; }
    // One match older (up the log) or newer, wrapping round; the first step goes to the newest match.
    void Next(bool older = true);
    // Takes the bar's height from the bottom of the log's place while the bar is open.
    void Place(QRect& logArea);

signals:
    // The bar opened or closed.
    void layoutWanted();

private:
    void TextChanged(const QString& text);
    // Searches the history from the serial on, in steps of at most kSliceMs with the event loop
    // running between them; matches in lines the history dropped go.
    void MatchLines(qint64 from);
    void MatchSlice();
    void ClearMatches();
    void LinesFlushed();
    void ShowMatches();
    // The matches in a history line, its fold kept by the history.
    QList<CTextMatcher::Match> FindIn(qint64 serial) const;
    // The line holding the match with this index (0 <= index < Count()).
    QList<LineMatches>::const_iterator LineOf(int index) const;
    // The index of the first match in the line with this serial or after it.
    int FirstIndexFrom(qint64 serial) const;

    CMarkupEdit& m_log;
    CSplitLog& m_split;
    QWidget* m_fallbackFocus;
    CFindBar* m_bar = nullptr;
    QPointer<QWidget> m_focusBefore;
    CTextMatcher m_matcher;
    QList<LineMatches> m_lines;
    qint64 m_searched = 0;    // matches found so far, those in lines gone included
    qint64 m_gone = 0;        // matches in lines the history dropped
    qint64 m_total = 0;       // m_searched - m_gone
    qint64 m_matchedEnd = 0;  // history lines before this serial are searched
    QTimer m_sliceTimer;      // runs while lines up to the history's end wait to be searched
    bool m_sliced = false;    // the search went on in slices: the marks are shown when it ends
    int m_current = -1;
};
