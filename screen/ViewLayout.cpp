#include "ViewLayout.h"

#include <algorithm>
#include <cmath>

ViewLayout ViewLayout::Compute(int cx, int cy, bool listShown)
{
    const int t = cy / 3;
    const int right = std::max(0, cx - kLeftWidth);
    ViewLayout layout;
    layout.map = QRect(0, 0, kLeftWidth, kMapHeight);
    layout.log = QRect(kLeftWidth, 0, right, 2 * t);
    if (listShown) {
        layout.commandLine = QRect(kLeftWidth + 3 * right / 4, 2 * t, right / 4, t);
        layout.selectionList = QRect(kLeftWidth, 2 * t, 3 * right / 4, t);
    } else {
        layout.commandLine = QRect(kLeftWidth, 2 * t, right, t);
    }
    layout.statusPanel = QRect(0, kMapHeight, kLeftWidth, std::max(0, cy - kMapHeight));
    return layout;
}

ViewLayout::LogSplit ViewLayout::SplitLog(const QRect& log, double liveShare)
{
    const int room = std::max(0, log.height() - kSplitHandle);
    const int least = std::min(kMinSplitPart, room / 2);
    const int live = std::clamp(int(std::lround(room * liveShare)), least, room - least);
    LogSplit split;
    split.held = QRect(log.x(), log.y(), log.width(), room - live);
    split.handle = QRect(log.x(), split.held.bottom() + 1, log.width(), kSplitHandle);
    split.live = QRect(log.x(), split.handle.bottom() + 1, log.width(), live);
    return split;
}
