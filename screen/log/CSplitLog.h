#pragma once
// Reading back in the game log: the history behind the log control, and the split into a held upper
// part (CLogReader) and the live pane under it, with the handle between them and the count of lines
// that came while the player reads. CLogFollow decides when the log holds and when it follows again.
#include "CLogFollow.h"
#include "CLogHistory.h"

#include <QObject>
#include <QRect>
#include <QTimer>

#include <utility>

class CLogReader;
class CMarkupEdit;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QWidget;

class CSplitLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHeldSyncLines = 2000;
    // Lines put into the held part at once on each side of the line held; the rest of the history
    // follows in steps of at most kFillMs, the event loop running between them.
    static constexpr int kAroundLines = 256;
    static constexpr int kFillMs = 4;

    // The held part, its handle and marker become children of the log's parent.
    explicit CSplitLog(CMarkupEdit& log);

    bool IsHeld() const { return m_follow.IsHolding(); }
    const CLogFollow& Follow() const { return m_follow; }
    CLogHistory& History() { return m_history; }
    const CLogHistory& History() const { return m_history; }
    CLogReader* Reader() const { return m_reader; }
    QLabel* NewLinesMarker() const { return m_newLinesMarker; }
    void SetLogWrap(bool wrap);

    // Holds the log with this history line at the top of the held part.
    void Hold(qint64 topSerial);
    // The line is put into the held part, while held, when it is not there yet.
    void Reach(qint64 serial);
    // The held part still takes in the history's lines from before it was held.
    bool IsFilling() const { return m_fillTimer.isActive(); }
    // The held part was moved by the program: the line at its top is the one read.
    void Scrolled();
    void FollowAgain(CLogFollow::Event why = CLogFollow::Event::EndKey);
    // The held part catches up with the history now. Otherwise it does on a timer, and only when the
    // player sees its end or the line read was dropped from the history (force false).
    void Sync(bool force = true);
    // Page Up, Page Down and End of the main keyboard in the log, Ctrl+End in the command line; true
    // when the key was used up.
    bool ScrollKey(const CMarkupEdit& source, const QKeyEvent& event);
    // The handle was dragged to this height in the log's parent.
    void MoveBorder(int viewY);
    // Gives the log's place to the log control alone, or to the held part, the handle and the live pane.
    void Place(const QRect& area);

    // The history serial of the log control's first line.
    qint64 LogBaseSerial() const;
    // The first and the last line on screen.
    static std::pair<int, int> VisibleBlocks(const QPlainTextEdit* edit);

signals:
    // The held part opened or closed, or the border between the parts moved.
    void layoutWanted();
    // Other lines are on screen (find marks them again).
    void shownLinesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 LogTopSerial() const;
    void LogScrolledBack();
    void HeldScrolled();
    void LogLinesFlushed();
    void ShowNewLines();
    void LoadAround(qint64 serial);
    void FillStep();

    CMarkupEdit& m_log;
    CLogHistory m_history;
    CLogFollow m_follow;
    CLogReader* m_reader = nullptr;
    // Kept apart: the filter still sees the viewport's events while the log is being destroyed.
    QObject* m_logViewport = nullptr;
    QWidget* m_splitHandle = nullptr;
    QLabel* m_newLinesMarker = nullptr;
    double m_liveShare = 1.0 / 3;
    QTimer m_heldSyncTimer;
    int m_heldSyncDelayMs = 50;
    QTimer m_fillTimer;
    qint64 m_fillEnd = 0;       // history end when the held part was loaded: the fill goes that far
    bool m_heldBehind = false;  // the history has lines the held part has not taken yet
    qint64 m_seenEnd = 0;       // history end at the last flush
};
