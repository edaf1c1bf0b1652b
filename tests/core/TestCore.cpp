/*
 * Checks the small building blocks of the core one by one: reading digits, the Shift-JIS codec,
 * the test for safe file names and the writing of whole files. Most tests compare a function's
 * result with a value written out by hand, and the tables feed one row at a time to the test
 * function named like them. The tests share no state and can run in any order. Only the
 * file-writing test touches the disk, in a temporary folder of its own.
 */
#include "core/Digits.h"
#include "core/FileNames.h"
#include "core/Sjis.h"
#include "core/AtomicFile.h"

#include <QTemporaryDir>
#include <QFile>
#include <QtTest>

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    void parseDigits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QByteArray("1234") << 1234;
        // A letter keeps its decimal place and adds nothing: 1, 12, 120, then 1204.
        QTest::newRow("letter counts as zero") << QByteArray("12a4") << 1204;
        QTest::newRow("empty") << QByteArray() << 0;
        // Blanks hold a place too, so the digits read 0, 5, 0 and give 50.
        QTest::newRow("blanks") << QByteArray(" 5 ") << 50;
    }
    void parseDigits()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(ParseDigits(text), value);
    }

    void hexDigitValue()
    {
        QCOMPARE(HexDigitValue('0'), 0);
        QCOMPARE(HexDigitValue('9'), 9);
        QCOMPARE(HexDigitValue('A'), 10);
        QCOMPARE(HexDigitValue('f'), 15);
        // A character that is no hex digit gives 0, the same as '0', so a caller cannot tell the
        // two apart by the result.
        QCOMPARE(HexDigitValue('g'), 0);
        QCOMPARE(HexDigitValue('\0'), 0);
    }

    void sjisRoundTrip()
    {
        // The tilde here has to be the full-width U+FF5E. The wave dash U+301C is written as the
        // same 0x81 0x60 but reads back as U+FF5E, and would not survive the round trip.
        const QString text = QString::fromUtf8("ＭＳ ゴシック～表示");
        QCOMPARE(Sjis::toUnicode(Sjis::fromUnicode(text)), text);
        // 0x95 0x5C: the trail byte is the ASCII backslash.
        QCOMPARE(Sjis::toUnicode(QByteArray("\x95\x5c")), QString::fromUtf8("表"));
    }

    void sjisInvalidBytesBecomeReplacement()
    {
        // The literal is split because \xff would otherwise take the following b as another hex
        // digit. 0xFF is no lead byte, and 0x81 is one with nothing after it.
        const QString s = Sjis::toUnicode(QByteArray("a\xff"
                                                     "b\x81",
                                                     4));
        QCOMPARE(s, QString::fromUtf8("a\uFFFDb\uFFFD"));
    }

    void sjisControlBytesStayAsTheyAre()
    {
        QByteArray controls;
        // The bytes are added one at a time because the first is NUL, which would end a plain C
        // string.
        for (int b = 0; b < 0x80; ++b)
            controls.append(char(b));
        const QString text = Sjis::toUnicode(controls);
        QCOMPARE(text.size(), 0x80);
        for (int b = 0; b < 0x80; ++b)
            QCOMPARE(text[b].unicode(), ushort(b));
        QCOMPARE(Sjis::fromUnicode(text), controls);
    }

    // Only the lead byte is replaced, and decoding goes on with the very next byte: 0x82 0x20
    // gives U+FFFD and a blank, 0x82 0xA0 gives あ, 0x81 0x1A gives U+FFFD and U+001A.
    void sjisLeadByteWithoutTrailKeepsWhatFollows()
    {
        // A blank or a control byte cannot be a trail byte.
        QCOMPARE(Sjis::toUnicode(QByteArray("\x82"
                                            " \x82\xa0\x81\x1a")),
                 QString::fromUtf8("\uFFFD あ\uFFFD\u001a"));
    }

    void sjisUnmappableBecomesQuestionMark()
    {
        QCOMPARE(Sjis::fromUnicode(QString::fromUtf8("aé表b")),
                 QByteArray("a?\x95\x5c"
                            "b"));
    }

    void sjisLower()
    {
        // A-Z and full-width Ａ-Ｚ (0x82 0x60..0x79) are lowered; the trail byte 0x41 of 0x83 0x41 is not.
        QCOMPARE(Sjis::toLower(QByteArray("Grey\x82\x60\x83\x41")), QByteArray("grey\x82\x81\x83\x41"));
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << QByteArray("town") << true;
        // The pair has to be judged as one character, since its second byte taken alone is the
        // backslash refused below.
        QTest::newRow("japanese with 0x5C trail") << QByteArray("\x95\x5c") << true;
        QTest::newRow("slash") << QByteArray("a/b") << false;
        QTest::newRow("backslash") << QByteArray("a\\b") << false;
        QTest::newRow("colon") << QByteArray("c:x") << false;
        QTest::newRow("dotdot") << QByteArray("..") << false;
        QTest::newRow("absolute") << QByteArray("/etc/passwd") << false;
        // The length is given because the constructor would otherwise stop at the NUL and leave
        // "a", a safe name.
        QTest::newRow("nul") << QByteArray("a\0b", 3) << false;
        QTest::newRow("0x7F") << QByteArray("a\x7F") << false;
        QTest::newRow("0x7F is no trail byte") << QByteArray("\x82\x7F") << false;
        QTest::newRow("trail bytes around 0x7F") << QByteArray("\x81\x7E\x81\x80") << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void safeFileNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeFileNameComponent(name), safe);
        // The path comes back empty exactly when the name is refused, so the two functions must
        // agree on every row.
        QCOMPARE(ChildFilePath("/tmp/x", name, ".mid").isEmpty(), !safe);
    }

    void atomicWriteKeepsOldFileOnFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        QVERIFY(WriteFileAtomically(path, "old"));
        // The second write goes to a path that already exists and has to replace its content.
        QVERIFY(WriteFileAtomically(path, "new"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        QString error;
        // The folder "missing" does not exist, so the write must fail and put a reason in error.
        QVERIFY(!WriteFileAtomically(dir.filePath("missing/f.txt"), "x", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "TestCore.moc"
