/*
 * Checks the generated pictures in two ways: by running the generator program and comparing its
 * files byte for byte, and by loading the built pictures and testing their pixels. The pixel tests
 * pin down the layout that drawing code can rely on: sheet sizes, the position of each cell, the
 * teal background, and the pairing of pictures with silhouettes or pressed versions. They compare
 * regions and count pixels rather than match exact drawings, so a shape may be redrawn as long as
 * it stays within its cell and limits. Bitmaps are read from the run folder, the other pictures
 * from the Qt resource.
 */
#include "CTileSheetArt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace artgen;

namespace {

constexpr QRgb kTeal = qRgb(0, 128, 128);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// The mask drops the alpha byte, so only red, green and blue are compared.
bool IsTeal(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xffffff) == (kTeal & 0xffffff); }

// The name's ending picks the source: ".bmp" is looked up in the run folder, anything else in the
// resource. A picture that can't be loaded comes back null with size 0x0, which makes sizes()
// fail. The fixed 32-bit format lets the tests compare pixels and copied regions whatever the
// file's own format was.
QImage Picture(const QString& name)
{
    const QString path = name.endsWith(QLatin1String(".bmp")) ? QStringLiteral(ASSETS_DIR "/") + name
                                                              : QStringLiteral(":/pictures/") + name;
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Reads a whole folder tree into a map keyed by path relative to dir, so that the results of two
// different folders can be compared directly.
QMap<QString, QByteArray> Files(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(dir).relativeFilePath(f.fileName()), f.readAll());
    }
    return files;
}

// Runs the generator in the given mode and returns what it left in dir. A run that takes over 60
// seconds or ends with a non-zero code gives an empty map, so callers must check for that before
// comparing.
QMap<QString, QByteArray> Generate(const QString& mode, const QString& dir)
{
    QProcess p;
    p.start(QStringLiteral(ARTGEN_PATH), {mode, dir});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return Files(dir);
}

// QRect's right() and bottom() are the last pixels inside it, hence the <= in both loops. A
// QRect(0, 0, 32, 32) covers 0 to 31 each way, 1024 pixels.
int CountNonTeal(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += !IsTeal(img, x, y);
    return n;
}

}  // namespace

class TestArtGen : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesEveryRun_data();
    void sameBytesEveryRun();
    void sizes_data();
    void sizes();
    void frameInteriorIsTeal();
    void emptyItemAndPictureBackgroundsAreTeal();
    void characterFramesHoldFigures_data();
    void characterFramesHoldFigures();
    void silhouettesMatchPictures_data();
    void silhouettesMatchPictures();
    void pressedAndSelectedImagesDiffer();
    void skyFollowsTheDay_data();
    void skyFollowsTheDay();
    void animationFramesDiffer();
    void sampleAliasesAreShiftJisPairs();
};

void TestArtGen::sameBytesEveryRun_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("built-in") << QStringLiteral("builtin");
    QTest::newRow("run folder") << QStringLiteral("assets");
}

void TestArtGen::sameBytesEveryRun()
{
    QFETCH(QString, mode);
    // Each run gets its own empty folder, so the second can't pass on files left by the first.
    QTemporaryDir a, b;
    const auto first = Generate(mode, a.path()), second = Generate(mode, b.path());
    QVERIFY(!first.isEmpty());
    // QMap keeps its keys sorted, so equal lists mean the same set of files. This must come before
    // the loop, because value() would return an empty array for a file the second run lacks.
    QCOMPARE(first.keys(), second.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QVERIFY2(it.value() == second.value(it.key()), qPrintable(it.key()));
    // and the build put exactly these bytes into the resource and the run folder
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        // The mode decides where the built copy lies: "builtin" files are in the resource,
        // "assets" files in the run folder, both under the same relative path.
        QFile built(mode == QLatin1String("builtin") ? QStringLiteral(":/pictures/") + it.key()
                                                     : QStringLiteral(ASSETS_DIR "/") + it.key());
        QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(it.key()));
        QVERIFY2(built.readAll() == it.value(), qPrintable(it.key()));
    }
}

void TestArtGen::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const struct
    {
        const char* name;
        int w, h;
    } table[] = {
        {"130.png", 325, 305},
        {"182.png", 1440, 265},
        {"167.png", 96, 24},
        {"185.png", 68, 36},
        {"163.png", 320, 64},
        {"160.png", 256, 32},
        {"194.png", 320, 280},
        {"197.png", 384, 16},
        {"134.png", 325, 205},
        {"199.png", 255, 51},
        {"143.png", 195, 30},
        {"139.png", 259, 195},
        {"140.png", 486, 83},
        {"144.png", 208, 60},
        {"vorn.png", 128, 128},
        {"CHIP/default.bmp", 1024, 96},
        {"CHIP/town.bmp", 1024, 96},
        {"CHIP/snow.bmp", 1024, 96},
        {"CHARA/PLAYER.bmp", 96, 128},
        {"CHARA/wolf.bmp", 96, 128},
        {"CHARA/slime.bmp", 96, 128},
        {"CHARA/bat.bmp", 96, 128},
        {"CHARA/merchant.bmp", 96, 128},
        {"CHARA/guard.bmp", 96, 128},
        {"CHARA/cat.bmp", 96, 128},
        {"CHARA/knight.bmp", 96, 128},
    };
    for (const auto& row : table)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QSize(row.w, row.h);
}

void TestArtGen::sizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QCOMPARE(Picture(name).size(), size);
}

void TestArtGen::frameInteriorIsTeal()
{
    const QImage frame = Picture(QStringLiteral("130.png"));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // The opening is 320 by 260 pixels, from (2, 42) to (321, 301). The test works both
            // ways: a pixel inside must be teal, and a pixel of the border must not be, or it
            // would count as background too.
            const bool interior = x >= 2 && x < 322 && y >= 42 && y < 302;
            if (interior != IsTeal(frame, x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
}

void TestArtGen::emptyItemAndPictureBackgroundsAreTeal()
{
    const QImage items = Picture(QStringLiteral("160.png"));
    // Cell 0 stands for no item and must be entirely teal. The seven cells after it must each have
    // more than 40 drawn pixels.
    QCOMPARE(CountNonTeal(items, QRect(0, 0, 32, 32)), 0);
    for (int i = 1; i < 8; ++i)
        QVERIFY2(CountNonTeal(items, QRect(32 * i, 0, 32, 32)) > 40, qPrintable(QString::number(i)));
    // every drawn-over picture keeps teal round its shapes
    for (const char* name : {"167.png", "185.png", "163.png", "160.png"}) {
        const QImage img = Picture(QString::fromLatin1(name));
        QVERIFY2(IsTeal(img, 0, 0) && IsTeal(img, img.width() - 1, img.height() - 1), name);
    }
    const QImage marks = Picture(QStringLiteral("163.png"));
    // The 20 marks lie in two rows of ten: k = 13 is at x = 96, y = 32.
    for (int k = 0; k < 20; ++k)
        QVERIFY(CountNonTeal(marks, QRect(32 * (k % 10), 32 * (k / 10), 32, 32)) > 10);
}

void TestArtGen::characterFramesHoldFigures_data()
{
    QTest::addColumn<QString>("name");
    for (const char* n : {"PLAYER", "wolf", "slime", "bat", "merchant", "guard", "cat", "knight"})
        QTest::newRow(n) << QStringLiteral("CHARA/%1.bmp").arg(QLatin1String(n));
}

void TestArtGen::characterFramesHoldFigures()
{
    QFETCH(QString, name);
    const QImage img = Picture(name);
    for (int row = 0; row < 4; ++row)
        for (int f = 0; f < 4; ++f) {
            // A row of the sheet holds two cells 16 wide, then two 32 wide, at x = 0, 16, 32 and
            // 64, which adds up to the 96 pixels of the sheet.
            const QRect cell = f < 2 ? QRect(16 * f, 32 * row, 16, 32) : QRect(32 + 32 * (f - 2), 32 * row, 32, 32);
            const int drawn = CountNonTeal(img, cell);
            // The limits catch both an empty cell and one filled over its background: a narrow
            // cell has 512 pixels and must have 21 to 383 drawn, a wide one has 1024 and must have
            // 21 to 767.
            QVERIFY2(drawn > 20 && drawn < cell.width() * cell.height() * 3 / 4,
                     qPrintable(QStringLiteral("row %1 frame %2: %3").arg(row).arg(f).arg(drawn)));
        }
    // the two walking frames differ, and the left row is the right row mirrored
    QVERIFY(img.copy(32, 64, 32, 32) != img.copy(64, 64, 32, 32));
    // Row 3, at y = 96, faces left and row 1, at y = 32, faces right. Only the first wide frame is
    // compared, flipped horizontally.
    QCOMPARE(img.copy(32, 96, 32, 32), img.copy(32, 32, 32, 32).mirrored(true, false));
}

void TestArtGen::silhouettesMatchPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("default") << QStringLiteral("CHIP/default.bmp");
    QTest::newRow("town") << QStringLiteral("CHIP/town.bmp");
    QTest::newRow("snow") << QStringLiteral("CHIP/snow.bmp");
}

void TestArtGen::silhouettesMatchPictures()
{
    QFETCH(QString, name);
    const QImage sheet = Picture(name);
    // OR with the silhouette, then AND with the picture must leave transparent pixels alone:
    // a black silhouette pixel needs a white picture pixel.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 512; ++x) {
            // The left 512 pixels hold the pictures and the right 512 their silhouettes, so a
            // picture pixel's partner is 512 to its right on the same row.
            const QRgb s = sheet.pixel(x + 512, y) & 0xffffff, p = sheet.pixel(x, y) & 0xffffff;
            QVERIFY2(s == (kWhite & 0xffffff) || s == (kBlack & 0xffffff),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            // With map colour 0x204060, OR with black keeps it and AND with white keeps it again.
            // Where the silhouette is white, OR gives white and AND then leaves the picture's own
            // colour.
            if (s == 0)
                QVERIFY2(p == (kWhite & 0xffffff), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    // True if no silhouette pixel in r is black, that is, if the piece hides everything beneath
    // it. r is given in picture coordinates and the shift to the silhouette is made here.
    auto opaque = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((sheet.pixel(x + 512, y) & 0xffffff) == 0)
                    return false;
        return true;
    };
    // ground and the things drawn without ground cover their whole square
    for (int k : {0, 1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22}) {
        const QRect tile = CTileSheetArt::TileRect(k);
        // The top edge is moved down 16 pixels, so the upper 16 rows of the tile may be
        // see-through without failing.
        QVERIFY2(opaque(tile.adjusted(0, 16, 0, 0)), qPrintable(QStringLiteral("tile %1").arg(k)));
    }
    // markers, trees and items leave the map showing round them
    for (int k : {3, 6, 18, 19, 20})
        QVERIFY2(!opaque(CTileSheetArt::TileRect(k)), qPrintable(QStringLiteral("tile %1").arg(k)));
    // the shadow's silhouette sits at (832, 64) and darkens part of the piece
    int shadowed = 0;
    // The piece is 32 by 32, 1024 pixels. Its white silhouette pixels are counted: more than 200
    // must be drawn, but not all, so that the ground still shows between them.
    for (int y = 64; y < 96; ++y)
        for (int x = 320; x < 352; ++x)
            shadowed += (sheet.pixel(x + 512, y) & 0xffffff) != 0;
    QVERIFY(shadowed > 200 && shadowed < 1024);
}

void TestArtGen::pressedAndSelectedImagesDiffer()
{
    const QImage keypad = Picture(QStringLiteral("140.png"));
    for (int i = 0; i < 18; ++i) {
        // The keys are in 3 rows of 6, with the second image of each 240 pixels to the right. Key
        // 17 is at (200, 56) and its partner at (440, 56). Only 26 of the 28 rows in each step are
        // compared.
        const int x = 40 * (i % 6), y = 28 * (i / 6);
        QVERIFY2(keypad.copy(x, y, 40, 26) != keypad.copy(x + 240, y, 40, 26), qPrintable(QString::number(i)));
    }
    const QImage chat = Picture(QStringLiteral("144.png"));
    for (int i = 0; i < 5; ++i) {
        // Five buttons in two columns, with the other state 104 pixels to the right. The last one,
        // i = 4, is at (0, 40).
        const int x = 52 * (i % 2), y = 20 * (i / 2);
        QVERIFY(chat.copy(x, y, 52, 20) != chat.copy(x + 104, y, 52, 20));
    }
    const QImage pages = Picture(QStringLiteral("139.png"));
    QVERIFY(pages.copy(0, 0, 259, 40) != pages.copy(0, 115, 259, 40));
    QVERIFY(pages.copy(0, 115, 259, 40) != pages.copy(0, 155, 259, 40));
}

void TestArtGen::skyFollowsTheDay_data()
{
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("kind");
    QTest::newRow("midnight") << 0 << "night";
    QTest::newRow("03:00") << 180 << "night";
    QTest::newRow("06:00 dawn") << 360 << "warm";
    QTest::newRow("noon") << 720 << "day";
    QTest::newRow("15:00") << 900 << "day";
    QTest::newRow("18:10 evening") << 1090 << "warm";
    QTest::newRow("22:00") << 1320 << "night";
    QTest::newRow("23:59") << 1439 << "night";
}

void TestArtGen::skyFollowsTheDay()
{
    QFETCH(int, minute);
    QFETCH(QString, kind);
    const QImage sky = Picture(QStringLiteral("182.png"));
    // average a few rows near the top and near the horizon of that minute's column
    auto average = [&](int y0) {
        int r = 0, g = 0, b = 0;
        for (int y = y0; y < y0 + 16; ++y) {
            const QRgb c = sky.pixel(minute, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
        return QColor(r / 16, g / 16, b / 16);
    };
    const QColor top = average(0), horizon = average(240);
    if (kind == QLatin1String("night")) {
        QVERIFY(top.lightness() < 50);
        QVERIFY(horizon.lightness() < 70);
    } else if (kind == QLatin1String("day")) {
        QVERIFY(top.blue() > top.red() + 80 && top.lightness() > 100);
    } else {
        // Dawn and evening are judged at the horizon only, where red must lead blue by more than
        // 60. The colour is printed on failure.
        QVERIFY2(horizon.red() > horizon.blue() + 60, qPrintable(horizon.name()));
    }
}

void TestArtGen::animationFramesDiffer()
{
    const QImage marks = Picture(QStringLiteral("163.png"));
    // A mark's second frame lies directly below its first, 32 pixels down. The message counts
    // marks from 1.
    for (int k = 0; k < 10; ++k)
        QVERIFY2(marks.copy(32 * k, 0, 32, 32) != marks.copy(32 * k, 32, 32, 32), qPrintable(QString::number(k + 1)));
    const QImage sheet = Picture(QStringLiteral("CHIP/default.bmp"));
    QVERIFY(sheet.copy(128, 16, 32, 32) != sheet.copy(352, 64, 32, 32));  // water interior
    // Three pieces are compared at once as one strip 96 wide, so a difference in one of them is
    // enough to pass.
    QVERIFY(sheet.copy(224, 64, 96, 32) != sheet.copy(384, 64, 96, 32));  // shore pieces
}

void TestArtGen::sampleAliasesAreShiftJisPairs()
{
    QFile f(QStringLiteral(ASSETS_DIR "/CHARA/sample.ali"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    bool merchant = false;
    // The file's last newline leaves an empty entry after the split, which is skipped.
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const int blank = line.indexOf(' ');
        // The first blank separates the picture's name from its alias, and neither may be empty.
        QVERIFY(blank > 0 && blank < line.size() - 1);
        QVERIFY(QFile::exists(QStringLiteral(ASSETS_DIR "/CHARA/") + QString::fromLatin1(line.left(blank)) + ".bmp"));
        // The alias is compared as raw Shift-JIS bytes, and the whole line must match, so a UTF-8
        // file or a CR before the newline would fail here.
        merchant = merchant || line == QByteArray("merchant \x8f\xa4\x90\x6c");  // 商人
    }
    QVERIFY(merchant);
}

QTEST_MAIN(TestArtGen)
#include "TestArtGen.moc"
