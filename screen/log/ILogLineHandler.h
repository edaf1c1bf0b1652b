#pragma once
// What the game log asks of its owner for each line of server text appended with AppendMarkupLine:
// whether it is hidden, who sees it arrive, where its plain text is kept, and how it is amended when it
// is shown. Called on the hot path of a flood, once per line each; CLogLineTools implements it.
#include "CLogBuffer.h"

#include <QByteArrayView>

struct MarkupLine;

class ILogLineHandler
{
public:
    virtual ~ILogLineHandler() = default;

    // True while HidesLine or LineArrived would look at the next line: the log then reads each line as
    // it comes. Otherwise it may keep a line unread until it is shown, and calls neither for it.
    virtual bool ReadsEachLine() const { return true; }
    // True: the line stays out of the display (it is still written).
    virtual bool HidesLine(const MarkupLine&) { return false; }
    // Each line that is not hidden, as it arrives (alerts, speech).
    virtual void LineArrived(const MarkupLine&) { }
    // The markup-free text of each line, hidden or not (the daily log file, which keeps it when log_save
    // is on).
    virtual void WriteLine(QByteArrayView) { }
    // May amend a line (its runs, its overlays) before it is shown; called once for each line that
    // reaches the screen, in order, not for the lines a trim removed before they were shown. The
    // daily log file has the line as it came.
    virtual void DecorateLine(CLogBuffer::Block&) { }
};
