#pragma once
// Character formats of the text controls: the base format of unmarked text and what each markup run
// changes in a format. A run changes only its own attributes, so runs applied in table order
// accumulate.
#include "MarkupRunTable.h"

#include <QTextCharFormat>

namespace MarkupFormat {

// Vertical offset of the text in twips (size runs raise by 1, reset lowers to 0); kept as a property
// of the format, the screen has no unit that small.
constexpr int VerticalOffsetProperty = QTextFormat::UserProperty + 1;

// Face "ＭＳ ゴシック" (shown through the installed Japanese font), 9 points, the palette's text colour
// (black on the default palette), no effects.
const QTextCharFormat& BaseFormat();

void ApplyRun(QTextCharFormat& format, const MarkupRun& run);

// Height of a format in twips; a format without a size has the base height.
int HeightTwips(const QTextCharFormat& format);
QString Face(const QTextCharFormat& format);

}
