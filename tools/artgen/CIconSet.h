#pragma once
// The application icon for the desktop's icon theme: the pixel-art badge as PNG at 48, 128 and 256
// pixels and as an SVG of its pixels, under DIR/<size>/apps/vorn.<ext> as hicolor lays them out.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace artgen {

class CIconSet
{
public:
    // The badge's own pixels (64 x 64; the 128 picture shows each of them as 2 x 2).
    static QImage Pixels();
    // One <rect> per run of equal pixels in a row; fully transparent pixels are left out.
    static QByteArray Svg(const QImage& pixels);
    static bool Write(const QString& dir, QString* error);
};

}  // namespace artgen
