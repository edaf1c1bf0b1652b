/*
 * Keeps a picture as 32-bit pixels and draws on it in whole pixels, without blending. Shapes and
 * copies are built on Plot, which drops points outside the picture, and on Pixel, which returns
 * kClear there, so callers need no clipping of their own. A pixel belongs to a shape when its
 * alpha is not zero, and Outline, Blit and Flattened depend on that rule. Text is rendered by
 * QPainter on a separate layer and then copied over pixel by pixel.
 */
#include "CArtCanvas.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace artgen {

CArtCanvas::CArtCanvas(int width, int height, QRgb fill) : m_image(width, height, QImage::Format_ARGB32)
{
    // A new QImage has uninitialised pixels, so this must run before anything is drawn or read.
    m_image.fill(fill);
}

QRgb CArtCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return kClear;
    return m_image.pixel(x, y);
}

void CArtCanvas::Plot(int x, int y, QRgb colour)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    // Replaces the old pixel, alpha included, so plotting kClear erases.
    m_image.setPixel(x, y, colour);
}

void CArtCanvas::FillRect(int x, int y, int w, int h, QRgb colour)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Plot(i, j, colour);
}

void CArtCanvas::FrameRect(int x, int y, int w, int h, QRgb colour)
{
    HLine(x, x + w - 1, y, colour);
    HLine(x, x + w - 1, y + h - 1, colour);
    VLine(x, y, y + h - 1, colour);
    VLine(x + w - 1, y, y + h - 1, colour);
}

void CArtCanvas::HLine(int x0, int x1, int y, QRgb colour)
{
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        Plot(x, y, colour);
}

void CArtCanvas::VLine(int x, int y0, int y1, QRgb colour)
{
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        Plot(x, y, colour);
}

void CArtCanvas::Line(int x0, int y0, int x1, int y1, QRgb colour)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's line for all directions. From (0, 0) to (3, 1), dx is 3, dy is -1 and err starts
    // at 2; the points are (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    for (;;) {
        Plot(x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            break;
        // Taken once so that both tests see the same error; a diagonal step passes both.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

bool CArtCanvas::InEllipse2(int x, int y, int cx2, int cy2, int rx2, int ry2) const
{
    if (rx2 <= 0 || ry2 <= 0)
        return false;
    // Pixel centres are at 2x + 1 in half-pixel units.
    const long long px = 2LL * x + 1 - cx2, py = 2LL * y + 1 - cy2;
    const long long rx = rx2, ry = ry2;
    // The ellipse equation multiplied out to avoid division. Four factors are multiplied together,
    // hence the 64-bit values.
    return px * px * ry * ry + py * py * rx * rx <= rx * rx * ry * ry;
}

void CArtCanvas::FillEllipse2(int cx2, int cy2, int rx2, int ry2, QRgb colour)
{
    // The halves are truncated, so the box gets a spare pixel on each side and InEllipse2 decides.
    // With cx2 = 16 and rx2 = 9 it scans columns 2 to 13, and at most 3 to 12 are filled.
    const int x0 = (cx2 - rx2) / 2 - 1, x1 = (cx2 + rx2) / 2 + 1;
    const int y0 = (cy2 - ry2) / 2 - 1, y1 = (cy2 + ry2) / 2 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (InEllipse2(x, y, cx2, cy2, rx2, ry2))
                Plot(x, y, colour);
}

void CArtCanvas::FillEllipse(int cx, int cy, int rx, int ry, QRgb colour)
{
    // 2 * cx + 1 is the centre of pixel cx. With cx = 5 and rx = 2 the widest row covers columns 3
    // to 7.
    FillEllipse2(2 * cx + 1, 2 * cy + 1, 2 * rx + 1, 2 * ry + 1, colour);
}

void CArtCanvas::RecolourIf(int x, int y, QRgb colour)
{
    if (IsOpaque(x, y))
        Plot(x, y, colour);
}

void CArtCanvas::Outline(QRgb colour, bool diagonal)
{
    // Neighbours are tested on a snapshot; otherwise freshly drawn line pixels would count as
    // shape and the line would spread.
    const QImage before = m_image;
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < Width() && y < Height() && qAlpha(before.pixel(x, y)) != 0;
    };
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            if (opaque(x, y))
                continue;
            bool edge = opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1);
            if (diagonal)
                edge = edge || opaque(x - 1, y - 1) || opaque(x + 1, y - 1) || opaque(x - 1, y + 1)
                    || opaque(x + 1, y + 1);
            if (edge)
                m_image.setPixel(x, y, colour);
        }
}

void CArtCanvas::Blit(const CArtCanvas& source, int dx, int dy)
{
    Blit(source, QRect(0, 0, source.Width(), source.Height()), dx, dy);
}

void CArtCanvas::Blit(const CArtCanvas& source, const QRect& from, int dx, int dy)
{
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            // Clear source pixels, including those of a rectangle that reaches past the source,
            // leave the target as it was.
            const QRgb c = source.Pixel(from.x() + x, from.y() + y);
            if (qAlpha(c) != 0)
                Plot(dx + x, dy + y, c);
        }
}

CArtCanvas CArtCanvas::Copy(const QRect& from) const
{
    CArtCanvas out(from.width(), from.height());
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x)
            out.Plot(x, y, Pixel(from.x() + x, from.y() + y));
    return out;
}

CArtCanvas CArtCanvas::Mirrored() const
{
    CArtCanvas out(Width(), Height());
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            out.Plot(Width() - 1 - x, y, Pixel(x, y));
    return out;
}

void CArtCanvas::DrawFontText(int x, int y, int w, int h, const QString& text, int pixelSize, QRgb colour, bool bold)
{
    // Render in white on a separate layer so only fully covered pixels count.
    QImage layer(w, h, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the layer is read
        // below.
        QPainter p(&layer);
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
        font.setHintingPreference(QFont::PreferFullHinting);
        p.setFont(font);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (qAlpha(layer.pixel(i, j)) >= 128)
                Plot(x + i, y + j, colour);
}

QImage CArtCanvas::Flattened(QRgb background) const
{
    QImage out(Width(), Height(), QImage::Format_RGB32);
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            const QRgb c = m_image.pixel(x, y);
            // Any alpha above zero becomes fully opaque.
            out.setPixel(x, y, qAlpha(c) ? (c | 0xff000000) : background);
        }
    return out;
}

QRgb Shade(QRgb colour, int delta)
{
    auto ch = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    // Alpha comes out as 255 or 0, so a clear colour stays clear.
    return qRgba(ch(qRed(colour)), ch(qGreen(colour)), ch(qBlue(colour)), qAlpha(colour) ? 255 : 0);
}

QRgb Mix(QRgb a, QRgb b, int percentOfB)
{
    // Mixing 100 and 200 with percentOfB = 25 gives (7500 + 5000) / 100 = 125. The result is
    // opaque whatever the alphas of a and b.
    auto ch = [percentOfB](int u, int v) { return (u * (100 - percentOfB) + v * percentOfB) / 100; };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

}  // namespace artgen
