#pragma once
// How the log lays out a very long line, so that its layout and paint stay fast: one with a long
// stretch that has no line-break opportunity is not wrapped, and one past a length is drawn without
// text shaping.
#include <QString>

namespace LongLineLayout {

// Wrapping a stretch with no line-break opportunity costs the text layout time quadratic in its
// length (a megabyte of "font=font=..." takes minutes); a line holding one longer than this is laid
// out without wrapping.
inline constexpr qsizetype kMaxUnbreakable = 8192;

// A line longer than this is drawn without text shaping (kerning stays, ligatures go): shaping
// it again at every paint made a screenful of long lines cost a paint over 100 ms.
inline constexpr qsizetype kMaxShapedChars = 8192;

bool KeepsUnwrapped(const QString& text);
inline bool DrawsUnshaped(const QString& text) { return text.size() > kMaxShapedChars; }

}
