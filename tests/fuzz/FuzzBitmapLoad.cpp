// Picture files as the map and the status panel load them (truncated or hostile .bmp files), then
// drawn whole, in part, transparent and masked into a small canvas.
#include "CDrawBitmap.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir(QDir::tempPath()).filePath(QStringLiteral("vorn-fuzz-%1.bmp").arg(qint64(getpid())));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    CDrawBitmap bitmap;
    if (!bitmap.Load(path))
        return 0;
    QImage canvas(48, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    bitmap.Draw(canvas, -3, -2);
    bitmap.DrawTransparent(canvas, 5, 7);
    bitmap.DrawPart(canvas, 10, 10, 32, 32, bitmap.Width() / 2, bitmap.Height() / 2);
    bitmap.DrawPartTransparent(canvas, -8, 4, 16, 16, bitmap.Width() - 8, 0);
    bitmap.DrawPartMasked(canvas, 0, 0, 32, 32, 0, 0, bitmap.Width() / 2, 0);
    return 0;
}
