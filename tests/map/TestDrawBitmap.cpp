/*
 * Draws small generated pictures into target images through CDrawBitmap and compares the pixels
 * with what clipping and transparency should leave. One-colour images mostly serve as targets and
 * pictures with a distinct colour per pixel as sources, so a shifted or stray write shows up as a
 * wrong colour. The tests share no state: each builds its own images and bitmaps. File loading,
 * drawing through a base-class reference and a target with another pixel format are covered too.
 */
#include "CDrawBitmap.h"
#include "CNamedBitmap.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr QRgb kTeal = CDrawBitmap::kTeal;
constexpr QRgb kBackground = 0xff202020;

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every pixel its own colour, so a test can tell which source pixel landed where.
QImage Numbered(int w, int h)
{
    // Colours stay distinct up to 256 pixels each way, since neither 7 nor 11 shares a factor with
    // 256. Blue is fixed at 200, so no pixel can equal kBackground, whose blue is 32.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, 200));
    return image;
}

CDrawBitmap Bitmap(const QImage& image)
{
    CDrawBitmap bitmap;
    bitmap.Attach(image);
    return bitmap;
}

}  // namespace

class TestDrawBitmap : public QObject
{
    Q_OBJECT

private slots:
    void transparentDrawKeepsTealPixelsOfTarget();
    void transparentDrawWithoutTealCoversRectangle();
    void onlyTealLeavesTargetUnchanged();
    void partWithWholeSizeEqualsDraw();
    void partPastEdgesNeverTouchesOutside_data();
    void partPastEdgesNeverTouchesOutside();
    void otherTransparentColour();
    void maskedDrawCombinesSilhouetteAndPicture();
    void loadsFilesAndFailsQuietly();
    void namedBitmapKeepsName();
    void drawsIntoOtherTargetFormats();
};

void TestDrawBitmap::transparentDrawKeepsTealPixelsOfTarget()
{
    QImage source = Numbered(8, 6);
    source.setPixel(2, 1, kTeal);
    source.setPixel(5, 4, kTeal);
    QImage target = Filled(20, 20, kBackground);
    // Arguments are target position, size, then source position. Source pixel (2, 1) lands at (2 +
    // 3 - 1, 1 + 4 - 0) = (4, 5), and (5, 4) lands at (7, 8), so both teal pixels fall inside the
    // drawn rectangle.
    Bitmap(source).DrawPartTransparent(target, 3, 4, 6, 5, 1, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int sx = x - 3 + 1, sy = y - 4;
            const bool inside = x >= 3 && x < 9 && y >= 4 && y < 9;
            // The inside test must come first: it keeps sx in 1..6 and sy in 0..4, so source.pixel
            // is not asked for a position outside the 8 x 6 picture.
            const QRgb expected = inside && source.pixel(sx, sy) != kTeal ? source.pixel(sx, sy) : kBackground;
            QCOMPARE(target.pixel(x, y), expected);
        }
    }
}

void TestDrawBitmap::transparentDrawWithoutTealCoversRectangle()
{
    const QImage source = Numbered(10, 10);
    QImage opaque = Filled(12, 12, kBackground);
    QImage transparent = opaque;
    Bitmap(source).DrawPart(opaque, 1, 2, 7, 6, 2, 3);
    Bitmap(source).DrawPartTransparent(transparent, 1, 2, 7, 6, 2, 3);
    QCOMPARE(transparent, opaque);
    // The comparison above would also hold if both draws did nothing, so this ties the result to
    // the source.
    QCOMPARE(transparent.pixel(1, 2), source.pixel(2, 3));
}

void TestDrawBitmap::onlyTealLeavesTargetUnchanged()
{
    QImage target = Numbered(16, 16);
    const QImage before = target;
    Bitmap(Filled(16, 16, kTeal)).DrawTransparent(target, 0, 0);
    QCOMPARE(target, before);
}

void TestDrawBitmap::partWithWholeSizeEqualsDraw()
{
    const CDrawBitmap bitmap = Bitmap(Numbered(9, 7));
    QImage whole = Filled(15, 15, kBackground);
    QImage part = whole;
    bitmap.Draw(whole, 4, 5);
    // The 9 x 7 part at (4, 5) ends at column 12 and row 11, inside the 15 x 15 target, so
    // clipping plays no role here.
    bitmap.DrawPart(part, 4, 5, 9, 7, 0, 0);
    QCOMPARE(part, whole);
}

void TestDrawBitmap::partPastEdgesNeverTouchesOutside_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QPoint>("source");
    // Only source columns and rows 4..7 exist, so 4 x 4 of the requested 10 x 10 pixels are drawn,
    // at target 2..5.
    QTest::newRow("past source right and bottom") << QRect(2, 2, 10, 10) << QPoint(4, 4);
    // The first three columns and two rows have no source. Drawing starts at target (8, 7), which
    // receives source pixel (0, 0).
    QTest::newRow("negative source") << QRect(5, 5, 6, 6) << QPoint(-3, -2);
    QTest::newRow("negative target") << QRect(-4, -3, 8, 8) << QPoint(0, 0);
    QTest::newRow("past target") << QRect(14, 14, 10, 10) << QPoint(0, 0);
    // Each value fits in an int, but place.x() + source.x() is 4000000000 and does not, so
    // clipping has to avoid such a sum.
    QTest::newRow("far away") << QRect(2000000000, -2000000000, 100000000, 100000000) << QPoint(2000000000, 5);
}

void TestDrawBitmap::partPastEdgesNeverTouchesOutside()
{
    QFETCH(QRect, place);
    QFETCH(QPoint, source);
    const QImage picture = Numbered(8, 8);
    for (bool transparent : {false, true}) {
        QImage target = Filled(18, 18, kBackground);
        const CDrawBitmap bitmap = Bitmap(picture);
        if (transparent)
            bitmap.DrawPartTransparent(target, place.x(), place.y(), place.width(), place.height(), source.x(),
                                       source.y());
        else
            bitmap.DrawPart(target, place.x(), place.y(), place.width(), place.height(), source.x(), source.y());
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                // Maps the target pixel back to its source pixel in 64 bits, so the extreme row
                // cannot overflow the expectation itself.
                const qint64 sx = qint64(x) - place.x() + source.x(), sy = qint64(y) - place.y() + source.y();
                const bool inRect = qint64(x) >= place.x() && qint64(x) < qint64(place.x()) + place.width()
                    && qint64(y) >= place.y() && qint64(y) < qint64(place.y()) + place.height();
                const bool inPicture = sx >= 0 && sx < 8 && sy >= 0 && sy < 8;
                // Narrowing to int is lossless here because inPicture has already limited both
                // values to 0..7.
                const QRgb expected = inRect && inPicture ? picture.pixel(int(sx), int(sy)) : kBackground;
                QCOMPARE(target.pixel(x, y), expected);
            }
        }
    }
}

void TestDrawBitmap::otherTransparentColour()
{
    QImage source = Filled(4, 1, qRgb(255, 0, 255));
    source.setPixel(1, 0, kTeal);
    QImage target = Filled(4, 1, kBackground);
    // The colour passed in replaces the default, so teal becomes an ordinary colour and is drawn
    // at pixel 1.
    Bitmap(source).DrawTransparent(target, 0, 0, qRgb(255, 0, 255));
    QCOMPARE(target.pixel(0, 0), kBackground);
    QCOMPARE(target.pixel(1, 0), kTeal);
}

void TestDrawBitmap::maskedDrawCombinesSilhouetteAndPicture()
{
    // Picture at x 0..1, silhouette at x 2..3: white/black silhouette, white-where-transparent picture.
    QImage sheet(4, 1, QImage::Format_RGB32);
    sheet.setPixel(0, 0, qRgb(255, 255, 255));  // transparent pixel of the picture
    sheet.setPixel(1, 0, qRgb(10, 200, 30));    // opaque pixel
    sheet.setPixel(2, 0, qRgb(0, 0, 0));        // silhouette black under the transparent pixel
    sheet.setPixel(3, 0, qRgb(255, 255, 255));  // silhouette white under the opaque pixel
    QImage target = Filled(3, 1, qRgb(90, 60, 30));
    // The last two pairs are the picture's and the silhouette's source positions. The results
    // match OR-ing in the silhouette and then AND-ing the picture: for red, (90 | 0) & 255 = 90
    // keeps the target, and (90 | 255) & 10 = 10 gives the picture.
    Bitmap(sheet).DrawPartMasked(target, 1, 0, 2, 1, 0, 0, 2, 0);
    QCOMPARE(target.pixel(0, 0), qRgb(90, 60, 30));
    QCOMPARE(target.pixel(1, 0), qRgb(90, 60, 30));
    QCOMPARE(target.pixel(2, 0), qRgb(10, 200, 30));

    // A silhouette past the sheet's edge clips the draw instead of reading outside.
    QImage clipped = Filled(3, 1, kBackground);
    // Column 2 needs silhouette x 4, one past the 4-pixel sheet, although picture x 2 exists. The
    // draw must therefore be clipped by both source rectangles.
    Bitmap(sheet).DrawPartMasked(clipped, 0, 0, 3, 1, 0, 0, 2, 0);
    QCOMPARE(clipped.pixel(2, 0), kBackground);
}

void TestDrawBitmap::loadsFilesAndFailsQuietly()
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bmp");
    QVERIFY(Numbered(5, 3).convertToFormat(QImage::Format_RGB888).save(good, "BMP"));
    QFile truncated(dir.filePath("cut.bmp"));
    QFile whole(good);
    QVERIFY(whole.open(QIODevice::ReadOnly) && truncated.open(QIODevice::WriteOnly));
    // A BMP starts with a 14-byte file header followed by an info header, so 30 bytes end before
    // any pixel data.
    truncated.write(whole.read(30));
    // Closing flushes the buffered bytes, so the later Load sees them on disk.
    truncated.close();

    CDrawBitmap bitmap;
    QVERIFY(bitmap.Load(good));
    QCOMPARE(bitmap.Width(), 5);
    QCOMPARE(bitmap.Image().pixel(4, 2), Numbered(5, 3).pixel(4, 2));
    // A failed load also drops the picture loaded before, rather than leaving the old one in
    // place.
    QVERIFY(!bitmap.Load(dir.filePath("missing.bmp")));
    QVERIFY(bitmap.IsEmpty());
    QVERIFY(!bitmap.Load(truncated.fileName()));

    QImage target = Filled(4, 4, kBackground);
    const QImage before = target;
    bitmap.Draw(target, 0, 0);
    bitmap.DrawPartTransparent(target, 0, 0, 4, 4, 0, 0);
    QCOMPARE(target, before);
}

void TestDrawBitmap::namedBitmapKeepsName()
{
    CNamedBitmap named;
    QVERIFY(named.Name().isEmpty());
    named.SetName("wolf");
    named.Attach(Filled(2, 2, kTeal));
    // Drawing through the base reference shows that a named bitmap can stand wherever a
    // CDrawBitmap is expected, and that attaching a picture leaves the name alone.
    CDrawBitmap& base = named;
    QImage target = Filled(2, 2, kBackground);
    base.DrawTransparent(target, 0, 0);
    QCOMPARE(target.pixel(0, 0), kBackground);
    QCOMPARE(named.Name(), QByteArray("wolf"));
}

void TestDrawBitmap::drawsIntoOtherTargetFormats()
{
    QImage target(3, 3, QImage::Format_RGB888);
    target.fill(Qt::black);
    Bitmap(Filled(1, 1, qRgb(1, 2, 3))).Draw(target, 1, 1);
    QCOMPARE(target.pixel(1, 1), qRgb(1, 2, 3));
    QCOMPARE(target.pixel(0, 0), qRgb(0, 0, 0));
}

QTEST_GUILESS_MAIN(TestDrawBitmap)
#include "TestDrawBitmap.moc"
