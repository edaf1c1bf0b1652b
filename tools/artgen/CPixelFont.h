#pragma once

#include <QString>
#include <QtGui/qrgb.h>

namespace artgen {

class CArtCanvas;

// The project's own small bitmap font (5 x 7 capitals, lower case with descenders),
// so that captions in pictures are crisp and identical on every machine.
class CPixelFont
{
public:
    static constexpr int kCapHeight = 7;

    // Width in pixels of the text at the given scale, 1 pixel between glyphs.
    static int Width(const QString& text, int scale = 1);
    // Top left of the capitals at (x, y).
    static void Draw(CArtCanvas& canvas, int x, int y, const QString& text, QRgb colour, int scale = 1);
    // Centred in the box (by the capital height).
    static void DrawCentred(CArtCanvas& canvas, int x, int y, int w, int h, const QString& text, QRgb colour,
                            int scale = 1);
};

}  // namespace artgen
