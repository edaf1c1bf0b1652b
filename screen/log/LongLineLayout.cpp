#include "LongLineLayout.h"

#include <QTextBoundaryFinder>

bool LongLineLayout::KeepsUnwrapped(const QString& text)
{
    if (text.size() <= kMaxUnbreakable)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > kMaxUnbreakable)
            return true;
        last = at;
    }
    return text.size() - last > kMaxUnbreakable;
}
