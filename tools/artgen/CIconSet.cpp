/*
 * Renders the round badge and stores it as an icon tree: PNG at three sizes and one SVG. Write
 * draws the badge at 128 x 128, takes its 64 x 64 form from Pixels, and hands each encoded picture
 * to WriteBytes. It stops at the first failure, with the files written before it left in place.
 */
#include "CIconSet.h"

#include "CMapPictures.h"
#include "CTileSheetArt.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace artgen {

namespace {

// QSaveFile puts the bytes in a temporary file and replaces the target only on commit, so a failed
// write leaves an existing icon as it was. error is written on failure alone, and then it must not
// be null.
bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

QImage CIconSet::Pixels()
{
    const QImage big = CMapPictures::AppIcon(CTileSheetArt(CTileSheetArt::Theme::Field));
    QImage out(big.width() / 2, big.height() / 2, QImage::Format_ARGB32);
    // AppIcon doubles each pixel, so reading the even coordinates gets the 64 x 64 grid back
    // without loss.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, big.pixel(2 * x, 2 * y));
    return out;
}

QByteArray CIconSet::Svg(const QImage& pixels)
{
    QByteArray svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                    "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
                         .arg(pixels.width())
                         .arg(pixels.height())
                         .toUtf8();
    for (int y = 0; y < pixels.height(); ++y) {
        int x = 0;
        // end stops one past the run: for colours A A B the first rect has x 0 and width 2, and
        // the next run starts at 2.
        while (x < pixels.width()) {
            const QRgb c = pixels.pixel(x, y);
            int end = x + 1;
            while (end < pixels.width() && pixels.pixel(end, y) == c)
                ++end;
            if (qAlpha(c) != 0) {
                // The mask drops alpha, which SVG takes separately below; padding to six digits
                // keeps 0x00ff10 as 00ff10.
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"#%4\"")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(c & 0xffffff, 6, 16, QLatin1Char('0'))
                           .toUtf8();
                if (qAlpha(c) != 255)
                    svg += QStringLiteral(" fill-opacity=\"%1\"").arg(qAlpha(c) / 255.0, 0, 'f', 3).toUtf8();
                svg += "/>\n";
            }
            x = end;
        }
    }
    return svg + "</svg>\n";
}

bool CIconSet::Write(const QString& dir, QString* error)
{
    const QImage pixels = Pixels();
    const QImage big = CMapPictures::AppIcon(CTileSheetArt(CTileSheetArt::Theme::Field));
    // 128 and 256 keep the pixels sharp; 48 is not a multiple of them and is scaled smoothly.
    const struct
    {
        const char* name;
        QImage image;
    } sizes[] = {
        {"48x48", big.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)},
        {"128x128", big},
        {"256x256", pixels.scaled(256, 256)},
    };
    for (const auto& size : sizes)
        if (!WriteBytes(dir + QStringLiteral("/%1/apps/vorn.png").arg(QLatin1String(size.name)), Png(size.image),
                        error))
            return false;
    return WriteBytes(dir + QStringLiteral("/scalable/apps/vorn.svg"), Svg(pixels), error);
}

}  // namespace artgen
