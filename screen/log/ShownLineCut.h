#pragma once
// How much of a line the log controls show. Laying out a line costs the text control time and memory
// in its length whatever part of it is in view (a line of 1 MiB: half a second, megabytes of glyphs),
// so a longer line is shown cut, with the history's cut mark after it. The daily log file keeps the
// line whole and the history up to its own bound.
#include "CLogBuffer.h"

namespace ShownLineCut {

inline constexpr qsizetype kMaxShownChars = 64 * 1024;

// Cuts block to maxChars characters (never inside a surrogate pair) and appends the cut mark; runs and
// overlays past the cut go. A shorter block is left as it is.
void Cut(CLogBuffer::Block& block, qsizetype maxChars = kMaxShownChars);

}
