#include "PictureFile.h"

#include "core/BoundedFile.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <algorithm>

namespace PictureFile {

namespace {

QString TooLargeText(const QString& path, QSize size)
{
    return QStringLiteral("%1 を読みませんでした: 絵の大きさ %2 × %3 が %4 × %4 または %5 を超えています。")
        .arg(QDir::toNativeSeparators(path))
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxSide)
        .arg(BoundedFile::LimitText(kMaxDecodedBytes));
}

// Bits per pixel of a format a reader names; a reader that failed on a header may name no real format
// at all (the JPEG reader then answers with a value it never set).
int Depth(QImage::Format format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 0;
    return QImage::toPixelFormat(format).bitsPerPixel();
}

bool Fits(QSize size, int depth)
{
    // Four bytes a pixel is the least charged, even for shallow formats. At that rate 4096 × 4096
    // comes to exactly 64 MiB and passes; at 64 bits a pixel only half as many pixels do.
    const qint64 bytesPerPixel = std::max(4, depth / 8);
    return size.width() <= kMaxSide && size.height() <= kMaxSide
        && qint64(size.width()) * size.height() * bytesPerPixel <= kMaxDecodedBytes;
}

}

QImage Read(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1Char(':')))
        return QImage(path);
    const BoundedFile::Result file = BoundedFile::Read(path, BoundedFile::kPictureLimit);
    if (!file.ok())
        return {};
    QBuffer buffer;
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A format that cannot tell its size up front is decoded, then judged.
    const QSize announced = reader.size();
    if (announced.isValid() && !Fits(announced, Depth(reader.imageFormat()))) {
        BoundedFile::Report(TooLargeText(path, announced));
        return {};
    }
    QImage image = reader.read();
    if (!image.isNull() && !Fits(image.size(), image.depth())) {
        BoundedFile::Report(TooLargeText(path, image.size()));
        return {};
    }
    return image;
}

}
