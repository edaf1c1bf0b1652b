#pragma once
// Whether the game log follows its newest line or holds still for reading back. Following, the log
// is one pane at its end. Holding, the upper part stays on the line the player reads (by its history
// serial) while a live pane below shows what arrives, and the lines that arrived are counted.
#include <QtGlobal>

class CLogFollow
{
public:
    enum class Event {
        ScrolledBack,  // the player moved away from the end (wheel, scroll bar, Page Up); top given
        Scrolled,      // the player moved the held part, not to its end; top given
        ReachedEnd,    // the held part was scrolled to its end
        EndKey,        // End in the log, Ctrl+End in the command line
        LivePaneClicked,
    };

    bool IsHolding() const { return m_holding; }
    // The held part's top line (a history serial); meaningless while following.
    qint64 TopSerial() const { return m_top; }
    // Lines that arrived since the hold began.
    int NewLines() const { return m_newLines; }

    // True when the split opened or closed.
    bool Handle(Event event, qint64 topSerial = 0);
    void LinesArrived(int count);
    // The oldest line kept is now firstSerial. True when the line being read went with the older ones:
    // the top is then the oldest line kept.
    bool Trimmed(qint64 firstSerial);

private:
    bool m_holding = false;
    qint64 m_top = 0;
    int m_newLines = 0;
};
