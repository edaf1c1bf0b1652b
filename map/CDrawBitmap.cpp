#include "CDrawBitmap.h"

#include <algorithm>

namespace {

// A rectangle copy clipped to the picture and to the target; empty when nothing overlaps.
struct Span
{
    int x = 0, y = 0, width = 0, height = 0, sourceX = 0, sourceY = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Clips one axis: [source, source + length) inside [0, sourceSize), [target, target + length)
// inside [0, targetSize). Works in 64 bits so wild coordinates cannot overflow.
bool ClipAxis(int& target, int& source, int& length, int sourceSize, int targetSize)
{
    qint64 t = target, s = source, n = length;
    if (s < 0) { t -= s; n += s; s = 0; }
    if (t < 0) { s -= t; n += t; t = 0; }
    n = std::min<qint64>(n, sourceSize - s);
    n = std::min<qint64>(n, targetSize - t);
    if (n <= 0)
        return false;
    target = int(t);
    source = int(s);
    length = int(n);
    return true;
}

Span Clip(const QImage& source, const QImage& target, int x, int y, int width, int height, int sourceX,
          int sourceY)
{
    Span span{x, y, width, height, sourceX, sourceY};
    if (!ClipAxis(span.x, span.sourceX, span.width, source.width(), target.width())
        || !ClipAxis(span.y, span.sourceY, span.height, source.height(), target.height()))
        return {};
    return span;
}

void MakeWritable32(QImage& target)
{
    switch (target.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return;
    default:
        target = target.convertToFormat(QImage::Format_RGB32);
    }
}

} // namespace

CDrawBitmap::~CDrawBitmap() = default;

bool CDrawBitmap::Load(const QString& path)
{
    QImage image;
    if (!path.isEmpty())
        image.load(path);
    Attach(image);
    return !IsEmpty();
}

void CDrawBitmap::Attach(const QImage& image)
{
    DeleteObject();
    if (!image.isNull())
        m_image = image.convertToFormat(QImage::Format_RGB32);
}

void CDrawBitmap::DeleteObject()
{
    m_image = QImage();
}

void CDrawBitmap::Draw(QImage& target, int x, int y) const
{
    Blit(target, x, y, Width(), Height(), 0, 0, Mode::Copy, 0);
}

void CDrawBitmap::DrawTransparent(QImage& target, int x, int y, QRgb colour) const
{
    Blit(target, x, y, Width(), Height(), 0, 0, Mode::Transparent, colour);
}

void CDrawBitmap::DrawPart(QImage& target, int x, int y, int width, int height, int sourceX,
                           int sourceY) const
{
    Blit(target, x, y, width, height, sourceX, sourceY, Mode::Copy, 0);
}

void CDrawBitmap::DrawPartTransparent(QImage& target, int x, int y, int width, int height, int sourceX,
                                      int sourceY, QRgb colour) const
{
    Blit(target, x, y, width, height, sourceX, sourceY, Mode::Transparent, colour);
}

void CDrawBitmap::Blit(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY,
                       Mode mode, QRgb colour) const
{
    if (IsEmpty() || target.isNull())
        return;
    const Span span = Clip(m_image, target, x, y, width, height, sourceX, sourceY);
    if (span.IsEmpty())
        return;
    MakeWritable32(target);
    const QRgb key = colour | 0xff000000u;
    for (int row = 0; row < span.height; ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(m_image.constScanLine(span.sourceY + row)) + span.sourceX;
        auto* d = reinterpret_cast<QRgb*>(target.scanLine(span.y + row)) + span.x;
        if (mode == Mode::Copy) {
            std::copy(s, s + span.width, d);
        } else {
            for (int i = 0; i < span.width; ++i)
                d[i] = s[i] == key ? d[i] : s[i];
        }
    }
}

void CDrawBitmap::DrawPartMasked(QImage& target, int x, int y, int width, int height, int sourceX,
                                 int sourceY, int maskX, int maskY) const
{
    if (IsEmpty() || target.isNull())
        return;
    // Clip against the picture rectangle and the silhouette rectangle together.
    Span span = Clip(m_image, target, x, y, width, height, sourceX, sourceY);
    if (span.IsEmpty())
        return;
    int offsetX = maskX - sourceX, offsetY = maskY - sourceY;
    int mx = span.sourceX + offsetX, my = span.sourceY + offsetY;
    int tx = span.x, ty = span.y, w = span.width, h = span.height;
    if (!ClipAxis(tx, mx, w, m_image.width(), target.width())
        || !ClipAxis(ty, my, h, m_image.height(), target.height()))
        return;
    const int px = mx - offsetX, py = my - offsetY;
    MakeWritable32(target);
    for (int row = 0; row < h; ++row) {
        const auto* pic = reinterpret_cast<const QRgb*>(m_image.constScanLine(py + row)) + px;
        const auto* sil = reinterpret_cast<const QRgb*>(m_image.constScanLine(my + row)) + mx;
        auto* d = reinterpret_cast<QRgb*>(target.scanLine(ty + row)) + tx;
        for (int i = 0; i < w; ++i)
            d[i] = (d[i] | sil[i]) & pic[i];
    }
}
