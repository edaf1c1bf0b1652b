/*
 * Checks the cache that loads character pictures from a folder and hands out their places as
 * indices. FindPicture returns the place of a picture already held, loads it if it is not, and
 * falls back to the default picture PLAYER, or to -1 when that is missing too. LoadPicture fills
 * the next place without looking for a held copy. Each test writes small pictures to its own
 * temporary folder and then asks a new cache for them, so the expected indices follow from the
 * order of the calls.
 */
#include "CCharaCache.h"
#include "MapFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace MapFixtures;

class TestCharaCache : public QObject
{
    Q_OBJECT

private slots:
    void findsCaseInsensitivelyWithoutReloading();
    void missingPictureGivesDefaultAndRetries();
    void fileNamedInOtherCaseIsFound();
    void unsafeNamesAreMissing_data();
    void unsafeNamesAreMissing();
    void upperHalfFlushedWhenFull();
    void truncatedFileIsMissing();
};

void TestCharaCache::findsCaseInsensitivelyWithoutReloading()
{
    QTemporaryDir dir;
    WriteCharacter(dir.path(), "slime", 1);
    CCharaCache cache(dir.path());
    const int first = cache.FindPicture("slime");
    QCOMPARE(first, 0);
    // With the file gone, the next lookup can succeed only from memory.
    QVERIFY(QFile::remove(dir.filePath("slime.bmp")));
    QCOMPARE(cache.FindPicture("SLIME"), first);
    QCOMPARE(cache.Count(), 1);
    QCOMPARE(cache.Picture(first)->Name(), QByteArray("slime"));
    QCOMPARE(cache.Picture(first)->Width(), 96);
    // Full-width capitals match their small letters too.
    WriteCharacter(dir.path(), QString::fromUtf8("ａｂ"), 2);
    const int wide = cache.FindPicture("\x82\x81\x82\x82");  // ａｂ
    QVERIFY(wide >= 0);
    QCOMPARE(cache.FindPicture("\x82\x60\x82\x61"), wide);  // ＡＢ
}

void TestCharaCache::fileNamedInOtherCaseIsFound()
{
    // Alias targets and the default picture are named in capitals, the files are not (and the reverse).
    QTemporaryDir dir;
    WriteCharacter(dir.path(), "Dragon", 1);
    WriteCharacter(dir.path(), "player", 2);
    CCharaCache cache(dir.path());
    const int dragon = cache.FindPicture("dragon");
    QCOMPARE(dragon, 0);
    // The name held is not the file's spelling, "Dragon".
    QCOMPARE(cache.Picture(dragon)->Name(), QByteArray("dragon"));
    // The default is loaded when first needed, so it takes place 1, after the dragon.
    QCOMPARE(cache.FindPicture("ghost"), 1);  // PLAYER.bmp is found as player.bmp
    QCOMPARE(cache.DefaultIndex(), 1);
    // If the folder part were merely stripped, this would find the dragon at 0.
    QCOMPARE(cache.FindPicture("../" + QByteArray("DRAGON")), 1);  // unsafe names stay missing
}

void TestCharaCache::missingPictureGivesDefaultAndRetries()
{
    QTemporaryDir dir;
    CCharaCache cache(dir.path());
    QCOMPARE(cache.FindPicture("ghost"), -1);
    QCOMPARE(cache.DefaultIndex(), -1);
    WriteCharacter(dir.path(), "PLAYER", 1);
    // A missing default is tried again as well, and here it takes place 0.
    QCOMPARE(cache.FindPicture("ghost"), 0);
    QCOMPARE(cache.DefaultIndex(), 0);
    // A failed load is not remembered: the file is found once it appears.
    WriteCharacter(dir.path(), "ghost", 2);
    QCOMPARE(cache.FindPicture("ghost"), 1);
    // -1, the result when nothing is found, and 2, one past the last loaded picture, both give
    // null instead of reading outside the places.
    QCOMPARE(cache.Picture(-1), nullptr);
    QCOMPARE(cache.Picture(2), nullptr);
}

void TestCharaCache::unsafeNamesAreMissing_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("parent") << QByteArray("..");
    QTest::newRow("slash") << QByteArray("../CHARA/wolf");
    QTest::newRow("backslash") << QByteArray("..\\wolf");
    QTest::newRow("colon") << QByteArray("c:wolf");
    QTest::newRow("empty") << QByteArray();
}

void TestCharaCache::unsafeNamesAreMissing()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    const QString folder = dir.filePath("CHARA");
    WriteCharacter(folder, "PLAYER", 1);
    WriteCharacter(dir.path(), "wolf", 2);  // outside the folder
    // One wolf on each side of the folder's edge: "..\wolf" could lead to the outer one and
    // "../CHARA/wolf" back to the inner one. Reaching either would show up as a name other than
    // PLAYER.
    WriteCharacter(folder, "wolf", 3);
    CCharaCache cache(folder);
    const int picture = cache.FindPicture(name);
    QCOMPARE(picture, cache.DefaultIndex());
    QCOMPARE(cache.Picture(picture)->Name(), QByteArray("PLAYER"));
}

void TestCharaCache::upperHalfFlushedWhenFull()
{
    QTemporaryDir dir;
    WriteCharacter(dir.path(), "p", 1);
    CCharaCache cache(dir.path());
    // Loading one file repeatedly takes a new place each time, which fills the cache with a single
    // picture on disk.
    for (int i = 0; i < CCharaCache::kPlaces; ++i)
        QCOMPARE(cache.LoadPicture("p.bmp"), i);
    QCOMPARE(cache.Count(), 512);
    // With all 512 places taken, the next load drops places 256 to 511 and uses 256, leaving 257
    // pictures. Indices below 256 stay good; a higher one kept from before may now be empty, as
    // 300 is, or hold another picture.
    QCOMPARE(cache.LoadPicture("p.bmp"), 256);
    QCOMPARE(cache.Count(), 257);
    QVERIFY(cache.Picture(255));
    QVERIFY(!cache.Picture(300));
}

void TestCharaCache::truncatedFileIsMissing()
{
    QTemporaryDir dir;
    WriteCharacter(dir.path(), "PLAYER", 1);
    WriteCharacter(dir.path(), "cut", 2);
    QFile cut(dir.filePath("cut.bmp"));
    // ReadWrite keeps the content on opening; WriteOnly would empty the file, and the resize would
    // then pad it instead of cutting it.
    QVERIFY(cut.open(QIODevice::ReadWrite));
    // Forty bytes is less than the 54 of a BMP's usual two headers, so the load must fail and give
    // the default.
    QVERIFY(cut.resize(40));
    cut.close();
    CCharaCache cache(dir.path());
    QCOMPARE(cache.Picture(cache.FindPicture("cut"))->Name(), QByteArray("PLAYER"));
}

QTEST_GUILESS_MAIN(TestCharaCache)
#include "TestCharaCache.moc"
