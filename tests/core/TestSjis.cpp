// The table-driven code-page-932 codec against Qt's ICU converter on every code.
#include "SjisReference.h"
#include "core/Sjis.h"
#include "core/SjisJisForms.h"

#include <QtTest>

namespace {

// Bytes as hex pairs with blanks between them, for the messages about mismatches.
QString Hex(QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toHex(' ')); }

// The bytes of a code as they stand in a text: a code below 0x100 is one byte, a larger one has
// its lead byte first. 0x5C gives 5C, and 0x8160 gives 81 60.
QByteArray Code(std::uint16_t code)
{
    QByteArray bytes;
    if (code >= 0x100)
        bytes += char(code >> 8);
    bytes += char(code & 0xFF);
    return bytes;
}

// Tells the sweep over all characters which ones to leave out of the comparison with ICU.
bool IsJisForm(char16_t c)
{
    for (const Sjis::JisForm& form : Sjis::kJisForms)
        if (form.unicode == c)
            return true;
    return false;
}

}

// Two kinds of test complete each other here. The sweeps run through whole code ranges and compare
// with SjisReference, so they find any difference but depend on the converter. The tables hold
// fixed values for the places where a range begins or ends, and need no converter to run.
class TestSjis : public QObject
{
    Q_OBJECT

private slots:
    // Decoding onto a string that holds text already: the text stays, the new characters follow it,
    // and the string ends where they end (a double-byte character gives one character for two bytes).
    void appendContinuesTheString_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("after");
        QTest::newRow("onto nothing") << QString() << QByteArray("ab") << QStringLiteral("ab");
        QTest::newRow("nothing onto text") << QStringLiteral("xy") << QByteArray() << QStringLiteral("xy");
        // Five bytes give three characters, so the string has to grow from 3 to 6, not to 8.
        QTest::newRow("double-byte onto text")
            << QStringLiteral("HP ") << QByteArray("\x83\x53\x83\x75x") << QStringLiteral("HP ゴブx");
        QTest::newRow("cut lead byte onto text")
            << QStringLiteral("a") << QByteArray("\x82") << QStringLiteral("a\uFFFD");
    }

    void appendContinuesTheString()
    {
        QFETCH(QString, before);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, after);
        QString text = before;
        // With room for 100 characters already there, the length must still follow from what was
        // decoded, not from the capacity or the number of bytes.
        text.reserve(100);
        Sjis::appendUnicode(text, bytes);
        QCOMPARE(text, after);
        QCOMPARE(text.size(), after.size());
    }

    void everyByteDecodesAsIcu()
    {
        int mismatches = 0;
        for (int b = 0; b < 0x100; ++b) {
            const char byte = char(b);
            // The length is given, so the NUL byte is decoded like any other and does not count as
            // an end.
            const QString got = Sjis::toUnicode(QByteArrayView(&byte, 1));
            const QString want = SjisReference::toUnicode(QByteArrayView(&byte, 1));
            // Every mismatch is counted but only the first ten are printed, because the counter
            // goes up inside the condition. The comparison with 0 at the end then fails the test
            // once, after the whole range has been seen.
            if (got != want && ++mismatches <= 10)
                qWarning("%02x: %s, ICU %s", b, qPrintable(Hex(got.toUtf8())), qPrintable(Hex(want.toUtf8())));
        }
        QCOMPARE(mismatches, 0);
    }

    void everyBytePairDecodesAsIcu()
    {
        int mismatches = 0;
        for (int code = 0; code < 0x10000; ++code) {
            // High byte first, as in a file. Not every pair is one character: 0x41 0x42 is the two
            // letters AB, and 0x81 0x20 is a cut lead byte followed by a blank, so the recovery
            // after a bad lead byte is covered too.
            const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
            const QString got = Sjis::toUnicode(QByteArrayView(bytes, 2));
            const QString want = SjisReference::toUnicode(QByteArrayView(bytes, 2));
            if (got != want && ++mismatches <= 10)
                qWarning("%04x: %s, ICU %s", code, qPrintable(Hex(got.toUtf8())), qPrintable(Hex(want.toUtf8())));
        }
        QCOMPARE(mismatches, 0);
    }

    void everyCharacterEncodesAsIcu()
    {
        // The one difference: the JIS forms, which ICU cannot write, get the code page's codes.
        int mismatches = 0;
        for (int c = 0; c < 0x10000; ++c) {
            // One UTF-16 unit at a time, so surrogates turn up alone here. The low ones go through
            // the ordinary comparison below.
            const char16_t unit = char16_t(c);
            const QByteArray got = Sjis::fromUnicode(QStringView(&unit, 1));
            const QByteArray want = SjisReference::fromUnicode(QStringView(&unit, 1));
            if (IsJisForm(unit)) {
                // Holds the reason for the exception: should the converter ever learn to write one
                // of these forms, the test fails here. The codec's own codes for them are checked
                // in tableHoldsEveryJisForm().
                QCOMPARE(want, QByteArray("?"));
                continue;
            }
            if (QChar::isHighSurrogate(unit)) {
                // A lone high surrogate before ASCII or the end: the converter, waiting for the low
                // surrogate, silently writes nothing; here it is unmappable text, a "?".
                QCOMPARE(want, QByteArray());
                QCOMPARE(got, QByteArray("?"));
                continue;
            }
            if (got != want && ++mismatches <= 10)
                qWarning("U+%04X: %s, ICU %s", c, qPrintable(Hex(got)), qPrintable(Hex(want)));
        }
        QCOMPARE(mismatches, 0);
        // Outside the basic plane: every code point in one text (a stretch for the converter).
        QString planes;
        // Each code point is appended as a surrogate pair, which makes about a million characters
        // and two million units.
        for (char32_t c = 0x10000; c <= 0x10FFFF; ++c)
            planes.append(QChar::fromUcs4(c));
        const QByteArray all = Sjis::fromUnicode(planes);
        // Comparing the lengths first makes a wrong number of "?" fail with two plain numbers.
        QCOMPARE(all.size(), SjisReference::fromUnicode(planes).size());
        QCOMPARE(all, SjisReference::fromUnicode(planes));
        // One "?" per character, as ICU.
        const QString astral = QString::fromUtf8("a\U0001D11E\U00020B9Fb");
        QCOMPARE(Sjis::fromUnicode(astral), SjisReference::fromUnicode(astral));
        // Two characters of two units each give two "?", not four.
        QCOMPARE(Sjis::fromUnicode(astral), QByteArray("a??b"));
    }

    void longTextAsIcu()
    {
        // Mixed text, invalid bytes and cut-off lead bytes in one stretch, both ways.
        QByteArray bytes;
        // The low byte of 7919 is 0xEF and i / 3 adds one more every third step, so the bytes
        // start 00 EF DE CE and do not repeat every 256. The sequence is the same in every run, so
        // a failure can be repeated.
        for (int i = 0; i < 20000; ++i)
            bytes += char((i * 7919 + i / 3) & 0xFF);
        QCOMPARE(Sjis::toUnicode(bytes), SjisReference::toUnicode(bytes));
        // The decoded text carries along whatever the invalid bytes turned into, and the added end
        // brings two characters without a code, é and ☃.
        const QString text = SjisReference::toUnicode(bytes) + QString::fromUtf8("ＭＳ ゴシック、表示。é☃");
        QCOMPARE(Sjis::fromUnicode(text), SjisReference::fromUnicode(text));
    }

    // The edges of the tables, each value read off the converter (uconv -f windows-31j) or, for
    // ASCII, kept as it is: the converter's IBM order would make 0x7F a U+001A.
    void decodeAtTheEdges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x7F alone") << QByteArray("\x7F") << QStringView(u"\u007F").toString();
        // The literal is split so that the b is not read as part of the hex escape.
        QTest::newRow("0x7F among letters") << QByteArray("a\x7F"
                                                          "b")
                                            << QStringView(u"a\u007Fb").toString();
        // 0x7F cannot complete the pair, so it is read again as a character of its own: two bytes
        // give two characters.
        QTest::newRow("0x7F is no trail byte") << QByteArray("\x81\x7F") << QStringView(u"\uFFFD\u007F").toString();
        QTest::newRow("0x7F after the last lead byte")
            << QByteArray("\xFC\x7F") << QStringView(u"\uFFFD\u007F").toString();
        // 0x7E and 0x80 are neighbours among the trail bytes, as 0x7F is left out. This row and
        // the next fail if a table position counts that gap wrongly.
        QTest::newRow("trail 0x7E") << QByteArray("\x81\x7E") << QStringView(u"\u00D7").toString();
        QTest::newRow("trail 0x80") << QByteArray("\x81\x80") << QStringView(u"\u00F7").toString();
        QTest::newRow("first trail 0x40") << QByteArray("\x81\x40") << QStringView(u"\u3000").toString();
        QTest::newRow("last trail 0xFC") << QByteArray("\x81\xFC") << QStringView(u"\u25EF").toString();
        // The question mark in the result is the byte 0x3F itself, kept after the bad lead byte,
        // and not a substitute.
        QTest::newRow("0x3F is no trail byte") << QByteArray("\x81\x3F") << QStringView(u"\uFFFD?").toString();
        QTest::newRow("full-width A") << QByteArray("\x82\x60") << QStringView(u"\uFF21").toString();
        QTest::newRow("full-width Z") << QByteArray("\x82\x79") << QStringView(u"\uFF3A").toString();
        QTest::newRow("full-width a") << QByteArray("\x82\x81") << QStringView(u"\uFF41").toString();
        QTest::newRow("full-width z") << QByteArray("\x82\x9A") << QStringView(u"\uFF5A").toString();
        // 0x7A is a valid trail byte, so the pair is consumed whole and gives a single U+FFFD,
        // unlike a lead byte before 0x7F, which leaves a second character.
        QTest::newRow("after full-width Z, unassigned") << QByteArray("\x82\x7A") << QStringView(u"\uFFFD").toString();
        QTest::newRow("before full-width a, unassigned") << QByteArray("\x82\x80") << QStringView(u"\uFFFD").toString();
        QTest::newRow("0x80 alone") << QByteArray("\x80") << QStringView(u"\uFFFD").toString();
        QTest::newRow("0xA0 alone") << QByteArray("\xA0") << QStringView(u"\uFFFD").toString();
        // The half-width kana are single bytes in step with Unicode: 0xA1 + 0xFEC0 = 0xFF61, and
        // 0xDF + 0xFEC0 = 0xFF9F for the last.
        QTest::newRow("0xA1, first half-width kana") << QByteArray("\xA1") << QStringView(u"\uFF61").toString();
        QTest::newRow("0xDF, last half-width kana") << QByteArray("\xDF") << QStringView(u"\uFF9F").toString();
        // One past 0xFC, the last lead byte, so it stands for itself and is not waiting for a
        // trail byte.
        QTest::newRow("0xFD alone") << QByteArray("\xFD") << QStringView(u"\uFFFD").toString();
    }
    void decodeAtTheEdges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Sjis::toUnicode(bytes), text);
    }

    void encodeAtTheEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Control codes have to come out as the same byte. The reference gets there by never
        // handing ASCII to the converter.
        QTest::newRow("U+007F") << QStringView(u"\u007F").toString() << QByteArray("\x7F");
        QTest::newRow("U+001A") << QStringView(u"\u001A").toString() << QByteArray("\x1A");
        QTest::newRow("U+001C") << QStringView(u"\u001C").toString() << QByteArray("\x1C");
        QTest::newRow("trail 0x7E") << QStringView(u"\u00D7").toString() << QByteArray("\x81\x7E");
        QTest::newRow("trail 0x80") << QStringView(u"\u00F7").toString() << QByteArray("\x81\x80");
        QTest::newRow("full-width A") << QStringView(u"\uFF21").toString() << QByteArray("\x82\x60");
        QTest::newRow("full-width Z") << QStringView(u"\uFF3A").toString() << QByteArray("\x82\x79");
        // From A to a is 0x20 in Unicode but 0x21 in the trail byte, because the trail bytes skip
        // 0x7F. One fixed offset cannot serve both cases.
        QTest::newRow("full-width a") << QStringView(u"\uFF41").toString() << QByteArray("\x82\x81");
        QTest::newRow("full-width z") << QStringView(u"\uFF5A").toString() << QByteArray("\x82\x9A");
    }
    void encodeAtTheEdges()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Sjis::fromUnicode(text), bytes);
    }

    // Ａ-Ｚ are 0x82 0x60-0x79, ａ-ｚ 0x82 0x81-0x9A.
    void foldAtTheEdges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("folded");
        QTest::newRow("A and Z") << QByteArray("AZ") << QByteArray("az");
        // These four stand directly before and after the letter ranges, so a bound that is off by
        // one changes one of them.
        QTest::newRow("around A-Z") << QByteArray("@[`{") << QByteArray("@[`{");
        // The distance is 0x21, not the 0x20 of ASCII: 0x60 + 0x21 = 0x81, and for Z 0x79 + 0x21 =
        // 0x9A.
        QTest::newRow("full-width A") << QByteArray("\x82\x60") << QByteArray("\x82\x81");
        QTest::newRow("full-width Z") << QByteArray("\x82\x79") << QByteArray("\x82\x9A");
        QTest::newRow("full-width a stays") << QByteArray("\x82\x81") << QByteArray("\x82\x81");
        QTest::newRow("full-width z stays") << QByteArray("\x82\x9A") << QByteArray("\x82\x9A");
        QTest::newRow("before full-width A") << QByteArray("\x82\x5F") << QByteArray("\x82\x5F");
        QTest::newRow("after full-width Z") << QByteArray("\x82\x7A") << QByteArray("\x82\x7A");
        QTest::newRow("full-width 9") << QByteArray("\x82\x58") << QByteArray("\x82\x58");
        // The trail bytes 0x60 and 0x79 mean full-width letters only behind the lead byte 0x82.
        QTest::newRow("same trail after another lead")
            << QByteArray("\x81\x60\x83\x79") << QByteArray("\x81\x60\x83\x79");
        // 0x41 and 0x5A are A and Z when they stand alone. Lowering them inside a pair would turn
        // it into another character.
        QTest::newRow("trail bytes that are letters")
            << QByteArray("\x83\x41\x83\x5A") << QByteArray("\x83\x41\x83\x5A");
        QTest::newRow("0x7F between letters") << QByteArray("A\x7FZ") << QByteArray("a\x7Fz");
        // The cut lead byte is passed through, and nothing behind the end may be read to complete
        // it.
        QTest::newRow("lead byte at the end") << QByteArray("Z\x82") << QByteArray("z\x82");
    }
    void foldAtTheEdges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, folded);
        QCOMPARE(Sjis::toLower(bytes), folded);
    }

    void jisFormsGetTheCodePagesCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("readBack");
        // The way back is not the way in: U+301C is written as 0x81 0x60, and that code reads as
        // U+FF5E. The column readBack holds this second form.
        QTest::newRow("wave dash") << QStringView(u"\u301C").toString() << QByteArray("\x81\x60")
                                   << QStringView(u"\uFF5E").toString();
        QTest::newRow("double vertical line")
            << QStringView(u"\u2016").toString() << QByteArray("\x81\x61") << QStringView(u"\u2225").toString();
        QTest::newRow("minus sign") << QStringView(u"\u2212").toString() << QByteArray("\x81\x7C")
                                    << QStringView(u"\uFF0D").toString();
        QTest::newRow("cent") << QStringView(u"\u00A2").toString() << QByteArray("\x81\x91")
                              << QStringView(u"\uFFE0").toString();
        QTest::newRow("pound") << QStringView(u"\u00A3").toString() << QByteArray("\x81\x92")
                               << QStringView(u"\uFFE1").toString();
        QTest::newRow("not sign") << QStringView(u"\u00AC").toString() << QByteArray("\x81\xCA")
                                  << QStringView(u"\uFFE2").toString();
        QTest::newRow("em dash") << QStringView(u"\u2014").toString() << QByteArray("\x81\x5C")
                                 << QStringView(u"\u2015").toString();
        QTest::newRow("broken bar") << QStringView(u"\u00A6").toString() << QByteArray("\xFA\x55")
                                    << QStringView(u"\uFFE4").toString();
        // A single byte, and the same one as the backslash, so a yen sign typed by the user reads
        // back as a backslash.
        QTest::newRow("yen") << QStringView(u"\u00A5").toString() << QByteArray("\x5C")
                             << QStringView(u"\\").toString();
        QTest::newRow("overline") << QStringView(u"\u203E").toString() << QByteArray("\x7E")
                                  << QStringView(u"~").toString();
        // The character the code page itself assigns to 0x81 0x60, which must keep that code
        // beside the wave dash in the first row.
        QTest::newRow("code page's own wave dash")
            << QStringView(u"\uFF5E").toString() << QByteArray("\x81\x60") << QStringView(u"\uFF5E").toString();
    }
    void jisFormsGetTheCodePagesCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, code);
        QFETCH(QString, readBack);
        QString unmappable;
        // The digits on both sides show that a code of one or two bytes neither swallows nor
        // shifts its neighbours.
        QCOMPARE(Sjis::fromUnicode(QLatin1Char('3') + typed + QLatin1Char('5'), &unmappable), "3" + code + "5");
        // A form that gets a code through the table counts as mapped, so nothing may be reported.
        QVERIFY(unmappable.isEmpty());
        QCOMPARE(Sjis::toUnicode(code), readBack);
    }

    void tableHoldsEveryJisForm()
    {
        // Runs over the table itself, so a form added there is covered without a new row above.
        for (const Sjis::JisForm& form : Sjis::kJisForms)
            QCOMPARE(Sjis::fromUnicode(QStringView(&form.unicode, 1)), Code(form.code));
    }

    void unmappableCharactersAreReportedOnce()
    {
        QString unmappable;
        const QString text = QString::fromUtf8("a☃b\U0001D11Ec☃é〜");
        // Every unmappable character gives a "?", the second ☃ included, while the wave dash at
        // the end gets its code 0x81 0x60.
        QCOMPARE(Sjis::fromUnicode(text, &unmappable), QByteArray("a?b?c??\x81\x60"));
        // The report names each character once, in order of first appearance, and keeps the
        // surrogate pair together. The wave dash is missing from it because it could be written.
        QCOMPARE(unmappable, QString::fromUtf8("☃\U0001D11Eé"));
        // Emptied so that the size checked below counts the next call alone.
        unmappable.clear();
        QCOMPARE(Sjis::fromUnicode(QString(QChar(0xD800)) + QLatin1Char('x'), &unmappable),
                 QByteArray("?x"));  // a lone surrogate
        QCOMPARE(unmappable.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSjis)
#include "TestSjis.moc"
