#pragma once
// The held upper part of a split game log: the lines of the log's history, read-only, with their
// formats. It changes only when told to (Load, Sync), keeps its top line in place while lines come
// and go, and reports the player's own scrolling.
#include "CLogBuffer.h"
#include "ILogLineHandler.h"

#include <QPlainTextEdit>

#include <limits>

class CLogHistory;
class LogLineWriter;

class CLogReader : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CLogReader(QWidget* parent = nullptr);

    void SetLogWrap(bool wrap);
    // Amends each line of server text before it is shown (DecorateLine), as in the log control; not owned.
    void SetLineHandler(ILogLineHandler* handler) { m_lineHandler = handler; }

    static constexpr qint64 kAll = std::numeric_limits<qint64>::max();

    // The history's lines (the oldest limit of them) replace the text.
    void Load(const CLogHistory& history, qint64 limit = kAll);
    // The history's lines around serial (at most before of them older and after from it on) replace the
    // text; Prepend and Sync bring the rest.
    void LoadAround(const CLogHistory& history, qint64 serial, qint64 before, qint64 after);
    // At most limit of the history's lines older than the first shown go in front of it, the top line
    // staying where it is.
    void Prepend(const CLogHistory& history, qint64 limit);
    // Lines the history no longer keeps are removed and at most limit of its new lines appended; the
    // top line stays where it is while it is kept, otherwise the oldest line kept is the top.
    void Sync(const CLogHistory& history, qint64 limit = kAll);
    // Empties the text (the split closed).
    void Unload();

    qint64 FirstSerial() const { return m_first; }
    qint64 EndSerial() const { return m_first + document()->blockCount() - 1; }
    QTextBlock BlockOf(qint64 serial) const;
    qint64 TopSerial() const;
    void ScrollToSerial(qint64 serial);
    // Scrolls as little as needed for the line to be seen, with a few lines around it.
    void ShowSerial(qint64 serial);
    bool AtEnd() const;

signals:
    // The player scrolled (wheel, scroll bar, keys); not sent for the reader's own moves.
    void scrolledByPlayer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the last line that fits the viewport whole ends; the viewport's height when none is cut.
    int WholeLinesBottom() const;

    void Append(const CLogHistory& history, qint64 from, qint64 limit);
    // One line of the history as the log shows it: cut, decorated, with its formats.
    void InsertLine(LogLineWriter& writer, const CLogHistory& history, qint64 serial) const;

    ILogLineHandler* m_lineHandler = nullptr;
    qint64 m_first = 0;     // serial of the first block; the last block is the empty one after the last line
    bool m_moving = false;  // scrolling done here, not by the player
};
