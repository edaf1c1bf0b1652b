/*
 * Draws a 32-bit picture, or a rectangle of it, into a QImage by plain copy, colour key or
 * silhouette mask. The public draw calls pass through Blit, except DrawPartMasked, which has its
 * own loop over two source rectangles. Both first clip the request, then make the target 32-bit,
 * and only then take row pointers, since a conversion replaces the target's buffer.
 */
#include "CDrawBitmap.h"

#include "PictureFile.h"

#include <algorithm>

namespace {

// A rectangle copy clipped to the picture and to the target; empty when nothing overlaps.
struct Span
{
    // The zero defaults make a value-initialised Span empty, which is how Clip reports that there
    // is nothing to draw.
    int x = 0, y = 0, width = 0, height = 0, sourceX = 0, sourceY = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Clips one axis: [source, source + length) inside [0, sourceSize), [target, target + length)
// inside [0, targetSize). Works in 64 bits so wild coordinates cannot overflow.
bool ClipAxis(int& target, int& source, int& length, int sourceSize, int targetSize)
{
    // The arguments are written back only on success, so a false result leaves them as they were.
    qint64 t = target, s = source, n = length;
    // A source start before the picture moves the target forward by the same amount: source -3,
    // target 5, length 10 become source 0, target 8, length 7.
    if (s < 0) {
        t -= s;
        n += s;
        s = 0;
    }
    // The mirror case skips source pixels: target -4, source 2, length 10 become target 0, source
    // 6, length 6.
    if (t < 0) {
        s -= t;
        n += t;
        t = 0;
    }
    // A start beyond either end makes the remaining length zero or negative, which the test below
    // rejects.
    n = std::min<qint64>(n, sourceSize - s);
    n = std::min<qint64>(n, targetSize - t);
    if (n <= 0)
        return false;
    target = int(t);
    source = int(s);
    length = int(n);
    return true;
}

Span Clip(const QImage& source, const QImage& target, int x, int y, int width, int height, int sourceX, int sourceY)
{
    Span span{x, y, width, height, sourceX, sourceY};
    if (!ClipAxis(span.x, span.sourceX, span.width, source.width(), target.width())
        || !ClipAxis(span.y, span.sourceY, span.height, source.height(), target.height()))
        return {};
    return span;
}

// The three accepted formats all store one QRgb-sized value per pixel, which the row loops rely
// on. Any other format is replaced by an RGB32 copy, so pointers into the target must be taken
// afterwards.
void MakeWritable32(QImage& target)
{
    switch (target.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return;
    default: target = target.convertToFormat(QImage::Format_RGB32);
    }
}

// Pixel rows of a 32-bit image, looked up once per draw rather than once per row.
class Rows
{
public:
    // constBits() does not detach, so reading leaves a shared picture shared; the const_cast only
    // lets both constructors fill the same member, and rows obtained this way must not be written.
    explicit Rows(const QImage& image) : m_bits(const_cast<uchar*>(image.constBits())), m_stride(image.bytesPerLine())
    {
    }
    // bits() detaches a shared image first, so writing cannot change other QImage copies of the
    // target.
    explicit Rows(QImage& image) : m_bits(image.bits()), m_stride(image.bytesPerLine()) { }
    QRgb* At(int x, int y) const { return reinterpret_cast<QRgb*>(m_bits + y * m_stride) + x; }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

// Branch-free row loops over distinct buffers, so the compiler can vectorise them.
void CopyKeyed(QRgb* __restrict d, const QRgb* __restrict s, int n, QRgb key)
{
    for (int i = 0; i < n; ++i) {
        // A pixel equal to the key gives a mask of all ones, which keeps the target; any other
        // gives zero, which takes the source.
        const QRgb keep = 0u - QRgb(s[i] == key);
        d[i] = (d[i] & keep) | (s[i] & ~keep);
    }
}

// With a black silhouette and a white picture pixel the target stays as it is. A white silhouette
// pixel sets all bits, so the AND leaves exactly the picture's pixel.
void OrAnd(QRgb* __restrict d, const QRgb* __restrict silhouette, const QRgb* __restrict picture, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = (d[i] | silhouette[i]) & picture[i];
}

}  // namespace

CDrawBitmap::~CDrawBitmap() = default;

bool CDrawBitmap::Load(const QString& path)
{
    Attach(PictureFile::Read(path));
    return !IsEmpty();
}

// A null image leaves the bitmap empty. The conversion to RGB32 is what allows the draw loops to
// read m_image as QRgb without checking its format.
void CDrawBitmap::Attach(const QImage& image)
{
    DeleteObject();
    if (!image.isNull())
        m_image = image.convertToFormat(QImage::Format_RGB32);
}

void CDrawBitmap::DeleteObject() { m_image = QImage(); }

void CDrawBitmap::Draw(QImage& target, int x, int y) const
{
    Blit(target, x, y, Width(), Height(), 0, 0, Mode::Copy, 0);
}

void CDrawBitmap::DrawTransparent(QImage& target, int x, int y, QRgb colour) const
{
    Blit(target, x, y, Width(), Height(), 0, 0, Mode::Transparent, colour);
}

void CDrawBitmap::DrawPart(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY) const
{
    Blit(target, x, y, width, height, sourceX, sourceY, Mode::Copy, 0);
}

void CDrawBitmap::DrawPartTransparent(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY,
                                      QRgb colour) const
{
    Blit(target, x, y, width, height, sourceX, sourceY, Mode::Transparent, colour);
}

void CDrawBitmap::Blit(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY, Mode mode,
                       QRgb colour) const
{
    if (IsEmpty() || target.isNull())
        return;
    const Span span = Clip(m_image, target, x, y, width, height, sourceX, sourceY);
    if (span.IsEmpty())
        return;
    MakeWritable32(target);
    // RGB32 pixels carry 0xff in the top byte, so the key needs it too; a colour given as 0x008080
    // then matches 0xff008080.
    const QRgb key = colour | 0xff000000u;
    const Rows source(m_image), into(target);
    for (int row = 0; row < span.height; ++row) {
        const QRgb* s = source.At(span.sourceX, span.sourceY + row);
        QRgb* d = into.At(span.x, span.y + row);
        if (mode == Mode::Copy)
            std::copy(s, s + span.width, d);
        else
            CopyKeyed(d, s, span.width, key);
    }
}

void CDrawBitmap::DrawPartMasked(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY,
                                 int maskX, int maskY) const
{
    if (IsEmpty() || target.isNull())
        return;
    // Clip against the picture rectangle and the silhouette rectangle together.
    Span span = Clip(m_image, target, x, y, width, height, sourceX, sourceY);
    if (span.IsEmpty())
        return;
    // The distance between the two source rectangles is constant, so a position in one always
    // gives the position in the other.
    int offsetX = maskX - sourceX, offsetY = maskY - sourceY;
    int mx = span.sourceX + offsetX, my = span.sourceY + offsetY;
    int tx = span.x, ty = span.y, w = span.width, h = span.height;
    // The second clip starts from the already clipped span and can only shrink it. With sourceX 4,
    // maskX -3, x 0 and width 16, it gives mx 0, tx 3 and w 13.
    if (!ClipAxis(tx, mx, w, m_image.width(), target.width())
        || !ClipAxis(ty, my, h, m_image.height(), target.height()))
        return;
    // The picture start is derived again from the clipped silhouette start, so both stay aligned:
    // in that example offsetX is -7 and px becomes 7, three pixels past sourceX.
    const int px = mx - offsetX, py = my - offsetY;
    MakeWritable32(target);
    const Rows source(m_image), into(target);
    for (int row = 0; row < h; ++row)
        OrAnd(into.At(tx, ty + row), source.At(mx, my + row), source.At(px, py + row), w);
}
