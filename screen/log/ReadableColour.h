#pragma once
// Contrast of text against its background as the web's accessibility guidelines measure it, and a
// colour moved towards white or black until it reaches a wanted contrast. Used for display only:
// the markup, the wire and the files keep the server's colours.
#include <QColor>

namespace ReadableColour {

constexpr double kMinimumContrast = 4.5;
// What a moved colour is given: a little more, so that the smoothed edges of thin glyphs, whose cores
// are all that carries the full colour, still stand out by the minimum.
constexpr double kShownContrast = 5.0;

// Relative luminance, 0 (black) to 1 (white).
double Luminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05), 1 to 21.
double Contrast(const QColor& a, const QColor& b);
bool IsDark(const QColor& background);

// The colour itself when it already stands out enough; otherwise the least mix of it with white (on a
// dark background) or black (on a light one) that reaches the contrast.
QColor Readable(const QColor& text, const QColor& background, double minimum = kMinimumContrast);

}
