#include "ViewLayout.h"

#include <algorithm>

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
