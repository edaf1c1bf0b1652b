// Time of one 32 x 32 transparent draw taken from pictures of growing size: the figures should stay
// flat, because only the rectangle drawn is visited.
#include "CDrawBitmap.h"

#include <QElapsedTimer>

#include <cstdio>

int main()
{
    QImage target(325, 305, QImage::Format_RGB32);
    target.fill(Qt::black);
    for (const int side : {32, 256, 1024, 4096}) {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(qRgb(200, 100, 50));
        for (int y = 0; y < 32; y += 2)
            for (int x = 0; x < 32; x += 3)
                picture.setPixel(x, y, CDrawBitmap::kTeal);
        CDrawBitmap bitmap;
        bitmap.Attach(picture);
        const int runs = 200000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i)
            bitmap.DrawPartTransparent(target, i % 290, i % 270, 32, 32, 0, 0);
        std::printf("32 x 32 transparent from a %4d x %4d picture: %6.3f us\n", side, side,
                    double(timer.nsecsElapsed()) / 1000.0 / runs);
    }
    return 0;
}
