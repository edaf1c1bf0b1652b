/*
 * Writes tile sheets of different widths into a temporary folder and checks which one CMapPictures
 * loads for a "#mapset" line. The width identifies the sheet, so no pixels need comparing.
 * SetTileFolder comes first and loads default.bmp; SetTileSet then looks in that folder and skips
 * a name that leads to the path it already remembers.
 */
#include "CMapPictures.h"
#include "MapFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

class TestMapPictures : public QObject
{
    Q_OBJECT

private slots:
    void tileSetRemembersItsPath();
    void unsafeTileSetNameGivesEmptySheet();
    void tileSetNamedInCapitalsFindsItsFile();
};

namespace {

void WriteSheet(const QString& folder, const QString& name, int width)
{
    QDir().mkpath(folder);
    // A failing QVERIFY returns only from this helper; the test is marked as failed but the caller
    // carries on.
    QVERIFY(MapFixtures::TileSheet(width, 96).save(QDir(folder).filePath(name + ".bmp"), "BMP"));
}

}  // namespace

void TestMapPictures::tileSetRemembersItsPath()
{
    QTemporaryDir dir;
    const QString chip = dir.filePath("CHIP");
    WriteSheet(chip, "default", 1024);
    WriteSheet(chip, "forest", 1040);
    CMapPictures pictures;
    pictures.SetTileFolder(chip);
    QCOMPARE(pictures.tileSheet.Width(), 1024);
    QCOMPARE(pictures.TileSheetPath(), QDir(chip).filePath("default.bmp"));

    pictures.SetTileSet("#mapset forest");
    QCOMPARE(pictures.tileSheet.Width(), 1040);
    // With the file gone, a second load would leave the sheet empty, so the unchanged width below
    // proves that none took place.
    QVERIFY(QFile::remove(QDir(chip).filePath("forest.bmp")));
    pictures.SetTileSet("#mapset forest");  // same path: nothing happens
    QCOMPARE(pictures.tileSheet.Width(), 1040);
    pictures.SetTileSet("#mapset default");
    QCOMPARE(pictures.tileSheet.Width(), 1024);

    // A missing sheet stays remembered: the same name is not tried again, another name is.
    pictures.SetTileSet("#mapset cave");
    QVERIFY(pictures.tileSheet.IsEmpty());
    WriteSheet(chip, "cave", 1056);
    pictures.SetTileSet("#mapset cave");
    QVERIFY(pictures.tileSheet.IsEmpty());
    pictures.SetTileSet("#mapset default");
    pictures.SetTileSet("#mapset cave");
    QCOMPARE(pictures.tileSheet.Width(), 1056);
}

void TestMapPictures::unsafeTileSetNameGivesEmptySheet()
{
    QTemporaryDir dir;
    // This sheet really exists one level above CHIP, so "../outside" is refused for its form and
    // not for a missing file.
    WriteSheet(dir.path(), "outside", 1024);
    const QString chip = dir.filePath("CHIP");
    WriteSheet(chip, "default", 1024);
    CMapPictures pictures;
    pictures.SetTileFolder(chip);
    for (const QByteArray& line : {QByteArray("#mapset ../outside"), QByteArray("#mapset ..\\outside"),
                                   QByteArray("#mapset c:outside"), QByteArray("#mapset"), QByteArray("#mapset ..")}) {
        // Returning to the default each time ensures that an empty sheet is the work of the line
        // under test.
        pictures.SetTileSet("#mapset default");
        QVERIFY(!pictures.tileSheet.IsEmpty());
        pictures.SetTileSet(line);
        QVERIFY2(pictures.tileSheet.IsEmpty(), line.constData());
    }
}

void TestMapPictures::tileSetNamedInCapitalsFindsItsFile()
{
    QTemporaryDir dir;
    const QString chip = dir.filePath("CHIP");
    WriteSheet(chip, "default", 1024);
    WriteSheet(chip, "town", 1040);
    WriteSheet(chip, "Town", 1056);
    CMapPictures pictures;
    pictures.SetTileFolder(chip);
    pictures.SetTileSet("#mapset TOWN");
    QVERIFY(!pictures.tileSheet.IsEmpty());
    // Neither file matches TOWN exactly, so either is accepted.
    QVERIFY(pictures.tileSheet.Width() == 1040 || pictures.tileSheet.Width() == 1056);
    pictures.SetTileSet("#mapset Town");  // an exact match comes first
    QCOMPARE(pictures.tileSheet.Width(), 1056);
    pictures.SetTileSet("#mapset town");
    QCOMPARE(pictures.tileSheet.Width(), 1040);
    // The path leads back into the same folder, yet it is refused because a name may not contain a
    // path.
    pictures.SetTileSet("#mapset ../CHIP/TOWN");  // the safe-name rules still hold
    QVERIFY(pictures.tileSheet.IsEmpty());
}

QTEST_GUILESS_MAIN(TestMapPictures)
#include "TestMapPictures.moc"
