#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace artgen {

// An ARGB picture with the few pixel-exact drawing operations the artwork needs.
// Everything is integer arithmetic so the output is the same on every run.
class CArtCanvas
{
public:
    static constexpr QRgb kClear = 0x00000000;

    CArtCanvas(int width, int height, QRgb fill = kClear);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }

    QRgb Pixel(int x, int y) const;
    bool IsOpaque(int x, int y) const { return qAlpha(Pixel(x, y)) != 0; }
    void Plot(int x, int y, QRgb colour);
    void Clear(int x, int y) { Plot(x, y, kClear); }
    void FillRect(int x, int y, int w, int h, QRgb colour);
    void FrameRect(int x, int y, int w, int h, QRgb colour);
    void HLine(int x0, int x1, int y, QRgb colour);
    void VLine(int x, int y0, int y1, QRgb colour);
    void Line(int x0, int y0, int x1, int y1, QRgb colour);
    // Ellipse centred at (cx, cy) in half pixels, so even-sized shapes can be centred.
    void FillEllipse2(int cx2, int cy2, int rx2, int ry2, QRgb colour);
    void FillEllipse(int cx, int cy, int rx, int ry, QRgb colour);
    bool InEllipse2(int x, int y, int cx2, int cy2, int rx2, int ry2) const;

    // Paints over opaque pixels only (keeps the shape, changes its colours).
    void RecolourIf(int x, int y, QRgb colour);
    // Surrounds every opaque area with a 1-pixel line of the given colour.
    void Outline(QRgb colour, bool diagonal = false);

    void Blit(const CArtCanvas& source, int dx, int dy);
    void Blit(const CArtCanvas& source, const QRect& from, int dx, int dy);
    CArtCanvas Copy(const QRect& from) const;
    CArtCanvas Mirrored() const;

    // Text in an installed font, one colour, no smoothing; used for the few Japanese glyphs.
    void DrawFontText(int x, int y, int w, int h, const QString& text, int pixelSize, QRgb colour, bool bold = false);

    // Opaque RGB copy with every clear pixel replaced by the given colour.
    QImage Flattened(QRgb background) const;

private:
    QImage m_image;
};

// Colour helpers shared by the painters.
QRgb Shade(QRgb colour, int delta);
QRgb Mix(QRgb a, QRgb b, int percentOfB);
inline constexpr QRgb kTeal = 0xff008080;

}  // namespace artgen
