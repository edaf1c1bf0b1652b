#pragma once
// Places of the view's children: the map and the status panel in the left column of 325 pixels, the
// log over the upper two thirds of the rest (or the share the player dragged the border to), the
// command line below it, sharing its part with the selection list (three quarters for the list) while
// the list is shown.
#include <QRect>

struct ViewLayout
{
    static constexpr int kLeftWidth = 325;
    static constexpr int kMapHeight = 305;
    // The smallest view that shows the whole left column (map, gauges, a page of the panel) and a log
    // of some 40 columns beside it.
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 500;

    QRect map;
    QRect log;
    QRect commandLine;
    QRect selectionList;
    QRect statusPanel;
    // The strip over the border between the log and the command line that moves it.
    QRect inputBorder;

    // logShare: thousandths of the height for the log; 0 for the two thirds. A moved border leaves
    // the log and the command line at least kMinInputPart each.
    static ViewLayout Compute(int width, int height, bool listShown, int logShare = 0);
    static constexpr int kMinInputPart = 40;
    static constexpr int kInputBorder = 6;
    // The share that puts the border at y in a view of this height.
    static int ShareAt(int y, int height);

    // The log's place split for reading back: the held part on top, a handle, the live pane at the
    // bottom with liveShare of the height, each part at least kMinSplitPart high where there is room.
    struct LogSplit
    {
        QRect held;
        QRect handle;
        QRect live;
    };
    static constexpr int kSplitHandle = 6;
    static constexpr int kMinSplitPart = 24;
    static LogSplit SplitLog(const QRect& log, double liveShare);
};
