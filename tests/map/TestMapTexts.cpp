/*
 * Checks the small pictures that CMapTexts draws, by comparing whole images and single pixels. The
 * data-driven tests draw a long name and the part of it that should show, and require identical
 * pictures. The others look at the black box, the teal backing and the colours allowed. Each test
 * builds its own CMapTexts.
 */
#include "CMapTexts.h"

#include <QtTest>

class TestMapTexts : public QObject
{
    Q_OBJECT

private slots:
    void labelShowsFourBytesOfWholeCharacters_data();
    void labelShowsFourBytesOfWholeCharacters();
    void legendEntryIsShortenedToItsBox();
    void legendShowsEightBytes_data();
    void legendShowsEightBytes();
    void stampsAreTealBacked();
};

void TestMapTexts::labelShowsFourBytesOfWholeCharacters_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("long ascii") << QByteArray("Wolfgang") << QByteArray("Wolf");
    QTest::newRow("two kanji") << QByteArray("\x8a\x44\x90\x46\x98\x54") << QByteArray("\x8a\x44\x90\x46");
    // The fourth byte would be 0x8a, the first half of a kanji whose second half no longer fits,
    // so three bytes remain.
    QTest::newRow("cut kanji dropped") << QByteArray("abc\x8a\x44") << QByteArray("abc");
    QTest::newRow("short") << QByteArray("ab") << QByteArray("ab");
}

void TestMapTexts::labelShowsFourBytesOfWholeCharacters()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    CMapTexts texts;
    const QImage label = texts.Label(name).Image();
    QCOMPARE(label, texts.Label(shown).Image());
}

void TestMapTexts::legendEntryIsShortenedToItsBox()
{
    CMapTexts texts;
    const QImage entry = texts.Legend(QByteArray(20, 'W')).Image();
    QCOMPARE(entry.size(), QSize(CMapTexts::kLegendWidth, 17));
    // A 21st byte changes nothing; the single W below shows that pictures do differ by name.
    QCOMPARE(texts.Legend(QByteArray(21, 'W')).Image(), entry);
    QVERIFY(texts.Legend("W").Image() != entry);
    // The black box starts one row below the text.
    QCOMPARE(entry.pixel(63, 1), qRgb(0, 0, 0));
    QCOMPARE(entry.pixel(63, 16), qRgb(0, 0, 0));
    QCOMPARE(entry.pixel(63, 0), CDrawBitmap::kTeal);
}

void TestMapTexts::legendShowsEightBytes_data()
{
    // Names are measured in a fixed-pitch font of 8 pixels a byte: 64 pixels hold 8 bytes.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("ten letters") << QByteArray("abcdefghij") << QByteArray("abcdefgh");
    QTest::newRow("five kanji") << QByteArray("\x8a\x44\x90\x46\x98\x54\x8a\x44\x90\x46")
                                << QByteArray("\x8a\x44\x90\x46\x98\x54\x8a\x44");
    // Seven letters and a kanji make nine bytes. The eighth alone would be half a character, so
    // seven are shown.
    QTest::newRow("kanji cut in half dropped") << QByteArray("abcdefg\x8a\x44") << QByteArray("abcdefg");
}

void TestMapTexts::legendShowsEightBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    CMapTexts texts;
    const QImage entry = texts.Legend(name).Image();
    QCOMPARE(entry, texts.Legend(shown).Image());
    // Taking away the last shown byte must change the picture, which proves that this byte was
    // drawn.
    QVERIFY(entry != texts.Legend(shown.chopped(1)).Image());
}

void TestMapTexts::stampsAreTealBacked()
{
    CMapTexts texts;
    const QImage caption = texts.Caption("Port").Image();
    bool grey = false, black = false;
    for (int y = 0; y < caption.height(); ++y) {
        for (int x = 0; x < caption.width(); ++x) {
            const QRgb p = caption.pixel(x, y);
            // Just these three colours may occur, so a blended edge pixel from smoothed text would
            // fail here.
            QVERIFY(p == CDrawBitmap::kTeal || p == qRgb(0, 0, 0) || p == qRgb(128, 128, 128));
            grey = grey || p == qRgb(128, 128, 128);
            black = black || p == qRgb(0, 0, 0);
        }
    }
    // Without this, an all-teal picture would pass the loop.
    QVERIFY(grey && black);
    QCOMPARE(caption.pixel(0, caption.height() - 1), CDrawBitmap::kTeal);
}

QTEST_MAIN(TestMapTexts)
#include "TestMapTexts.moc"
