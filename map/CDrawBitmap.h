#pragma once

#include <QImage>
#include <QString>

// The program's picture: a 32-bit RGB image with opaque and one-colour-transparent drawing,
// whole or a rectangle of it. All drawing goes straight into a QImage target; only the
// rectangle drawn is visited, so the cost never depends on the size of the whole picture.
class CDrawBitmap
{
public:
    // The transparent colour of every picture of the program.
    static constexpr QRgb kTeal = 0xff008080;

    CDrawBitmap() = default;
    virtual ~CDrawBitmap();

    // Loads a picture file (through PictureFile, within its bounds) or a Qt resource
    // (":/pictures/130.png"); on failure the bitmap is empty.
    bool Load(const QString& path);
    // Replaces the picture (the old one is released first).
    void Attach(const QImage& image);
    void DeleteObject();

    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }

    virtual void Draw(QImage& target, int x, int y) const;
    virtual void DrawTransparent(QImage& target, int x, int y, QRgb colour = kTeal) const;
    void DrawPart(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY) const;
    void DrawPartTransparent(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY,
                             QRgb colour = kTeal) const;
    // Masked tile draw: the target is first ORed with the silhouette at (maskX, maskY), then ANDed
    // with the picture at (sourceX, sourceY); white picture pixels show the target through.
    void DrawPartMasked(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY, int maskX,
                        int maskY) const;

private:
    enum class Mode { Copy, Transparent };
    void Blit(QImage& target, int x, int y, int width, int height, int sourceX, int sourceY, Mode mode,
              QRgb colour) const;

    QImage m_image;  // Format_RGB32 once attached
};
