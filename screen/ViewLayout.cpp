#include "ViewLayout.h"

#include <algorithm>
#include <cmath>

ViewLayout ViewLayout::Compute(int cx, int cy, bool listShown, int logShare)
{
    int logHeight = 2 * (cy / 3);
    int inputHeight = cy / 3;
    if (logShare > 0) {
        const int least = std::min(kMinInputPart, cy / 2);
        logHeight = std::clamp(int((qint64(cy) * logShare + 500) / 1000), least, std::max(least, cy - least));
        inputHeight = std::max(0, cy - logHeight);
    }
    const int right = std::max(0, cx - kLeftWidth);
    ViewLayout layout;
    layout.map = QRect(0, 0, kLeftWidth, kMapHeight);
    layout.log = QRect(kLeftWidth, 0, right, logHeight);
    if (listShown) {
        layout.commandLine = QRect(kLeftWidth + 3 * right / 4, logHeight, right / 4, inputHeight);
        layout.selectionList = QRect(kLeftWidth, logHeight, 3 * right / 4, inputHeight);
    } else {
        layout.commandLine = QRect(kLeftWidth, logHeight, right, inputHeight);
    }
    layout.statusPanel = QRect(0, kMapHeight, kLeftWidth, std::max(0, cy - kMapHeight));
    layout.inputBorder = QRect(kLeftWidth, logHeight - kInputBorder / 2, right, kInputBorder);
    return layout;
}

int ViewLayout::ShareAt(int y, int cy)
{
    return std::clamp(int((qint64(y) * 1000 + cy / 2) / std::max(1, cy)), 1, 999);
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
