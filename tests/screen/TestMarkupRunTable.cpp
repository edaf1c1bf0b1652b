#include "CColorList.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"

#include "core/Sjis.h"

#include <QtTest>

namespace {

// A kind outside the list gives "?", which no expected string contains, so it shows up as a failed
// comparison.
const char* KindName(int kind)
{
    switch (kind) {
    case MarkupRun::Colour: return "colour";
    case MarkupRun::Size: return "size";
    case MarkupRun::Bold: return "bold";
    case MarkupRun::Italic: return "italic";
    case MarkupRun::Underline: return "underline";
    case MarkupRun::Reset: return "reset";
    case MarkupRun::Font: return "font";
    case MarkupRun::Plain: return "plain";
    case MarkupRun::Strike: return "strike";
    default: return "?";
    }
}

// "kind@position[=values]" for each run, blank-separated.
QByteArray Describe(const MarkupRunTable& table)
{
    QByteArrayList parts;
    for (int i = 0; i < table.Count(); ++i) {
        const MarkupRun& run = table.Run(i);
        QByteArray part = KindName(run.kind) + QByteArray("@") + QByteArray::number(run.position);
        // Only colour, size and font carry values; a red run at the start reads "colour@0=255,0,0"
        // and a bold one just "bold@0".
        if (run.kind == MarkupRun::Colour)
            part += "=" + QByteArray::number(run.value1) + "," + QByteArray::number(run.value2) + ","
                + QByteArray::number(run.value3);
        else if (run.kind == MarkupRun::Size)
            part += "=" + QByteArray::number(run.value1);
        else if (run.kind == MarkupRun::Font)
            part += "=" + run.face;
        parts << part;
    }
    return parts.join(' ');
}

// The reading done literally: find the first "/*" and the first "*/" in the whole working text,
// cut the tag out, again. Each tag's runs are those of the tag read on its own, at the tag's place.
QByteArray ReadStepByStep(const CColorList& colors, QByteArray text, QByteArray& runs)
{
    QByteArrayList parts;
    for (;;) {
        const qsizetype s = text.indexOf("/*");
        const qsizetype e = text.indexOf("*/");
        if (s < 0 || e < 0 || s > e)
            break;
        const QByteArray content = e - s - 2 > 0 ? text.mid(s + 2, e - s - 2) : QByteArray();
        text.remove(s, e + 2 - s);
        MarkupRunTable one(colors);
        one.ParseMarkup("/*" + content + "*/");
        for (int i = 0; i < one.Count(); ++i) {
            // Splitting at blanks is possible because the lines given to this reader hold no font
            // keys; a face name could contain a blank itself.
            QByteArray part = Describe(one).split(' ')[i];
            // The tag read on its own has its runs at 0. Its real place is s, counted in the text
            // from which the earlier tags are already gone.
            part.replace("@0", "@" + QByteArray::number(s));
            parts << part;
        }
    }
    runs = parts.join(' ');
    return text;
}

// The settings of one tag read literally: for each setting, search its long key from the start, else
// its short key once; blank the first byte of each key found and search again from the start.
QByteArray ReadSettingsLiterally(const CColorList& colors, QByteArray content)
{
    QByteArrayList parts;
    // Content is captured by reference and changed by each call, so the order of the four calls
    // below, colour, style, size, font, is part of the result.
    const auto forEach = [&](const char* longKey, const char* shortKey, auto&& describe) {
        qsizetype at = content.indexOf(longKey);
        qsizetype keyLength = qstrlen(longKey);
        // The short key is tried only if the long one does not occur at all, and only once, since
        // the loop goes on with the long key.
        if (at < 0) {
            at = content.indexOf(shortKey);
            keyLength = qstrlen(shortKey);
        }
        while (at >= 0) {
            // A key found after the table is full is still blanked, because that changes what
            // later settings read in the same content.
            if (parts.size() < MarkupRunTable::kCapacity)
                parts << describe(content.mid(at + keyLength));
            // One blanked byte is enough to hide the key from the next search, and it keeps all
            // the other bytes in place. The value was copied out before.
            content[at] = ' ';
            at = content.indexOf(longKey);
            keyLength = qstrlen(longKey);
        }
    };
    forEach("color=", "cl=", [&](QByteArray value) {
        // The four signed names and the dot stand for fixed colours and are replaced before the
        // lookup, so they match by their beginning just as the names do.
        if (value.startsWith("+hp"))
            value = "dark green";
        else if (value.startsWith("-hp") || value.startsWith("-mp"))
            value = "red";
        else if (value.startsWith("+mp"))
            value = "blue";
        else if (value.startsWith("."))
            value = "black";
        MarkupRun run;
        // The run starts out fresh for each key, so a name that is not found leaves it black, as
        // the row with "Red" expects.
        colors.FindColorByName(run, value);
        return "colour@0=" + QByteArray::number(run.value1) + "," + QByteArray::number(run.value2) + ","
            + QByteArray::number(run.value3);
    });
    forEach("style=", "st=", [](const QByteArray& value) {
        for (const char* style : {"bold", "under", "strike", "italic"}) {
            if (value.startsWith(style))
                return QByteArray(style == QByteArrayView("under") ? "underline" : style) + "@0";
        }
        // Any value that begins with none of the four styles, the dot included, is the plain
        // style.
        return QByteArray("plain@0");
    });
    forEach("size=", "sz=", [](const QByteArray& value) {
        return QByteArray(value.startsWith("large")       ? "size@0=300"
                              : value.startsWith("small") ? "size@0=140"
                                                          : "size@0=180");
    });
    forEach("font=", "ft=", [](const QByteArray& value) {
        if (value.startsWith("."))
            return "font@0=" + MarkupRunTable::BaseFace();
        QByteArray face = value;
        // The cut falls between characters and never inside a double-byte one. With a limit of 31,
        // 30 letters and a two-byte character stop at 30, as 30 + 2 would pass the limit, while
        // single-byte text fills all 31.
        if (face.size() > MarkupRunTable::kMaxFaceBytes) {
            qsizetype end = 0;
            while (end < MarkupRunTable::kMaxFaceBytes) {
                const qsizetype step = Sjis::isLeadByte(static_cast<unsigned char>(face[end])) ? 2 : 1;
                if (end + step > MarkupRunTable::kMaxFaceBytes)
                    break;
                end += step;
            }
            face.truncate(end);
        }
        return "font@0=" + face;
    });
    return parts.join(' ');
}

}

class TestMarkupRunTable : public QObject
{
    Q_OBJECT

    CColorList colors;

private slots:
    // Each row gives the line, the text left once the tags are gone, and the runs in the notation
    // of Describe, with positions counted in that remaining text.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("runs");

        QTest::newRow("colour and back") << QByteArray("/*color=red*/abc/*color=.*/def") << QByteArray("abcdef")
                                         << QByteArray("colour@0=255,0,0 colour@3=0,0,0");
        QTest::newRow("short forms, colour then style then size")
            << QByteArray("/*cl=gold sz=large st=bold*/X") << QByteArray("X")
            << QByteArray("colour@0=255,215,0 bold@0 size@0=300");
        QTest::newRow("+hp") << QByteArray("/*color=+hp*/+5") << QByteArray("+5") << QByteArray("colour@0=0,100,0");
        QTest::newRow("-hp") << QByteArray("/*color=-hp*/x") << QByteArray("x") << QByteArray("colour@0=255,0,0");
        QTest::newRow("+mp") << QByteArray("/*color=+mp*/x") << QByteArray("x") << QByteArray("colour@0=0,0,255");
        QTest::newRow("-mp") << QByteArray("/*color=-mp*/x") << QByteArray("x") << QByteArray("colour@0=255,0,0");
        QTest::newRow("built-in white") << QByteArray("/*color=white*/") << QByteArray()
                                        << QByteArray("colour@0=224,224,224");
        QTest::newRow("name by its beginning")
            << QByteArray("/*color=blue violet*/x") << QByteArray("x") << QByteArray("colour@0=0,0,255");
        QTest::newRow("case counts") << QByteArray("/*color=Red*/x") << QByteArray("x") << QByteArray("colour@0=0,0,0");
        // The long key is read as often as it occurs, the short one once, so the second tag gives
        // red and no blue.
        QTest::newRow("every long colour, one short")
            << QByteArray("/*color=red color=blue*/x/*cl=red cl=blue*/y") << QByteArray("xy")
            << QByteArray("colour@0=255,0,0 colour@0=0,0,255 colour@1=255,0,0");
        QTest::newRow("small, then reset")
            << QByteArray("/*size=small*/a/*.*/b") << QByteArray("ab") << QByteArray("size@0=140 reset@1");
        QTest::newRow("unknown size is normal")
            << QByteArray("/*sz=huge*/a") << QByteArray("a") << QByteArray("size@0=180");
        QTest::newRow("each style its own value")
            << QByteArray("/*style=bold style=italic*/x") << QByteArray("x") << QByteArray("bold@0 italic@0");
        QTest::newRow("styles by their beginning")
            << QByteArray("/*st=underline*/a/*style=strike*/b/*style=boldly*/c/*style=.*/d") << QByteArray("abcd")
            << QByteArray("underline@0 strike@1 bold@2 plain@3");
        QTest::newRow("base face") << QByteArray("/*font=.*/x") << QByteArray("x")
                                   << QByteArray("font@0=") + MarkupRunTable::BaseFace();
        QTest::newRow("face is the rest of the tag") << QByteArray("/*cl=red font=Arial Black*/x") << QByteArray("x")
                                                     << QByteArray("colour@0=255,0,0 font@0=Arial Black");
        // Colour is read first and finds its short key inside "italicl=". Blanking the c leaves
        // "itali", which is no known style, so the style comes out as plain.
        QTest::newRow("a colour key taken out of a style's value")
            << QByteArray("/*style=italicl=red*/x") << QByteArray("x") << QByteArray("colour@0=255,0,0 plain@0");
        // The colour key is blanked to " olor=" before the font is read, and the face runs to the
        // end of the tag, so it includes that remainder.
        QTest::newRow("a face holds the blanked keys before it")
            << QByteArray("/*font=a color=red*/x") << QByteArray("x")
            << QByteArray("colour@0=255,0,0 font@0=a  olor=red");
        QTest::newRow("close before open")
            << QByteArray("a */ b /*color=red*/c") << QByteArray("a */ b /*color=red*/c") << QByteArray();
        QTest::newRow("open without close") << QByteArray("x/*y") << QByteArray("x/*y") << QByteArray();
        QTest::newRow("comment") << QByteArray("/*hello*/world") << QByteArray("world") << QByteArray();
        // The first tag is cut out before the second is placed: bold stands at 4, after "abcd",
        // and not where its tag stood in the line.
        QTest::newRow("positions after earlier tags") << QByteArray("ab/*cl=red*/cd/*st=bold*/ef")
                                                      << QByteArray("abcdef") << QByteArray("colour@2=255,0,0 bold@4");
        QTest::newRow("tag made by removing one")
            << QByteArray("//*a*/*cl=red*/c") << QByteArray("c") << QByteArray("colour@0=255,0,0");
        QTest::newRow("marks overlap") << QByteArray("/*/x*/y") << QByteArray("x*/y") << QByteArray();
        // Positions here are bytes and not characters: the one character before the tag takes two
        // bytes, so the run is at 2.
        QTest::newRow("byte positions") << Sjis::fromUnicode(u"あ/*cl=red*/い") << Sjis::fromUnicode(u"あい")
                                        << QByteArray("colour@2=255,0,0");
    }

    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, runs);
        MarkupRunTable table(colors);
        QCOMPARE(table.ParseMarkup(line), plain);
        QCOMPARE(Describe(table), runs);
    }

    // Tags joined by the removal of earlier ones, overlapping marks, stray marks; stripping alone
    // gives the same bytes.
    void randomLinesReadLikeTheSteps()
    {
        const QList<QByteArray> pieces = {"/*", "*/", "/", "*", "cl=red", ".", "st=bold ", "a", "//", "**"};
        QRandomGenerator random(2001);
        MarkupRunTable table(colors);
        for (int i = 0; i < 20000; ++i) {
            QByteArray line;
            for (int n = random.bounded(12); n >= 0; --n)
                line += pieces[random.bounded(int(pieces.size()))];
            QByteArray runs;
            const QByteArray plain = ReadStepByStep(colors, line, runs);
            QCOMPARE(table.ParseMarkup(line), plain);
            QVERIFY2(Describe(table) == runs, line.constData());
            QByteArray stripped;
            MarkupRunTable::StripMarkup(line, stripped);
            QVERIFY2(stripped == plain, line.constData());
        }
    }

    // Keys inside values, keys cut by the blanking of earlier ones ("italicl=" loses its "c" to the
    // colour), faces holding blanked keys, double-byte faces at the cut, more keys than runs.
    void randomSettingsReadLikeTheSearch()
    {
        const QList<QByteArray> pieces = {"color=", "cl=",
                                          "style=", "st=",
                                          "size=",  "sz=",
                                          "font=",  "ft=",
                                          "italic", "itali",
                                          "bold",   "under",
                                          "strike", "large",
                                          "small",  "red",
                                          "+hp",    "-mp",
                                          ".",      " ",
                                          "c",      "s",
                                          "l=",     "t=",
                                          "z=",     Sjis::fromUnicode(u"明朝"),
                                          "\x81",   "aaaaaaaaaa"};
        QRandomGenerator random(1987);
        MarkupRunTable table(colors);
        for (int i = 0; i < 20000; ++i) {
            QByteArray content;
            // The first 19,900 contents have up to 16 pieces; the last hundred have up to 400, so
            // that a single tag can hold more keys than the table has room for.
            for (int n = random.bounded(i < 19900 ? 16 : 400); n >= 0; --n)
                content += pieces[random.bounded(int(pieces.size()))];
            content.replace("*/", "*_");
            // A tag holding just a dot is a reset, not a setting, and the literal reader has no
            // case for it.
            if (content == ".")
                continue;
            QCOMPARE(table.ParseMarkup("/*" + content + "*/x"), QByteArray("x"));
            QVERIFY2(Describe(table) == ReadSettingsLiterally(colors, content), content.constData());
        }
    }

    // Reading with the text decoded on the way gives what reading and then decoding piece by piece
    // between the runs gives: the same bytes, runs and byte positions, the same text and positions in it.
    void readingWithTextIsTheTwoSteps_data()
    {
        // pieces: the markup-free bytes, cut where a run begins; each piece is decoded on its own.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArrayList>("pieces");
        using L = QByteArrayList;
        QTest::newRow("a tag between the bytes of a character")
            << QByteArray("\x82/*cl=red*/\xA0") << L{"\x82", "\xA0"};
        QTest::newRow("a comment between the bytes joins them") << QByteArray("\x82/*hello*/\xA0") << L{"\x82\xA0"};
        QTest::newRow("a comment, then a run, between the bytes")
            << QByteArray("\x82/*x*//*st=bold*/\xA0") << L{"\x82", "\xA0"};
        QTest::newRow("a lead byte at the end") << QByteArray("ab\x82") << L{"ab\x82"};
        QTest::newRow("a lead byte before a tag at the end") << QByteArray("ab\x82/*cl=red*/") << L{"ab\x82", ""};
        QTest::newRow("a lead byte before a comment at the end") << QByteArray("ab\x82/**/") << L{"ab\x82"};
        QTest::newRow("a lead byte before a mark never closed") << QByteArray("\x82/*ab") << L{"\x82/*ab"};
        QTest::newRow("a lead byte before a comment and a lead byte")
            << QByteArray("\x82/**/\x82\xA0") << L{"\x82\x82\xA0"};
        QTest::newRow("half-width katakana") << QByteArray("\xB1\xB2/*cl=red*/\xB3") << L{"\xB1\xB2", "\xB3"};
        QTest::newRow("a tag at the end") << QByteArray("abc/*cl=red*/") << L{"abc", ""};
        QTest::newRow("CR LF after a tag") << QByteArray("abc/*cl=red*/\r\n") << L{"abc", "\r\n"};
        QTest::newRow("a pair the code page lacks") << QByteArray("\x85\x40/*st=bold*/x") << L{"\x85\x40", "x"};
        QTest::newRow("close before open") << QByteArray("a*/b/*cl=red*/c") << L{"a*/b/*cl=red*/c"};
        QTest::newRow("a tag made by removing one") << QByteArray("//*a*/*cl=red*/c") << L{"", "c"};
        QTest::newRow("a joined tag after a lead byte") << QByteArray("\x82//*a*/*cl=red*/\xA0") << L{"\x82", "\xA0"};
        QTest::newRow("joined tags leave runs past the end")
            << QByteArray("a///*cl=red*/*st=bold*/*sz=large*/") << L{"a", "", ""};
        QTest::newRow("Japanese between tags") << Sjis::fromUnicode(u"/*cl=red*/あい/*.*/う")
                                               << L{"", Sjis::fromUnicode(u"あい"), Sjis::fromUnicode(u"う")};
        QByteArray many;
        L manyPieces{""};
        for (int i = 0; i < 120; ++i) {
            many += "\x82/*st=bold*/\xA0";
            if (i < 100) {
                manyPieces.back() += "\x82";
                manyPieces << "\xA0";
            } else {
                manyPieces.back() += "\x82\xA0";
            }
        }
        QTest::newRow("runs past the table's room join the bytes again") << many << manyPieces;
    }

    void readingWithTextIsTheTwoSteps()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArrayList, pieces);
        QString text;
        for (const QByteArray& piece : pieces)
            text += Sjis::toUnicode(piece);
        MarkupRunTable steps(colors);
        const QByteArray plain = steps.ParseMarkup(line);
        const MarkupLine decoded = MarkupLine::Decode(plain, steps);
        QCOMPARE(plain, pieces.join());
        QCOMPARE(decoded.text, text);
        MarkupRunTable table(colors);
        QByteArray bytes = "kept room";
        QString read = QStringLiteral("kept room");
        table.ParseMarkup(line, bytes, read);
        QCOMPARE(bytes, plain);
        QCOMPARE(Describe(table), Describe(steps));
        QCOMPARE(read, decoded.text);
        for (int i = 0; i < table.Count(); ++i)
            QCOMPARE(table.TextPosition(i), decoded.runs[size_t(i)].position);
    }

    // The same with random lines of marks, bad bytes, halves of characters and line breaks.
    void randomLinesReadWithTextLikeTheTwoSteps()
    {
        const QList<QByteArray> pieces = {"/*",       "*/",       "/",        "*",    "cl=red",
                                          ".",        "st=bold ", "a",        "\x82", "\xA0",
                                          "\x82\xA0", "\xB1",     "\x85\x40", "\x81", "\xFC",
                                          "\xFD",     "\x7F",     "\r",       "\n",   Sjis::fromUnicode(u"明")};
        QRandomGenerator random(932);
        MarkupRunTable steps(colors);
        MarkupRunTable table(colors);
        MarkupLine line;
        QByteArray plain;
        for (int i = 0; i < 50000; ++i) {
            QByteArray markup;
            for (int n = random.bounded(14); n >= 0; --n)
                markup += pieces[random.bounded(int(pieces.size()))];
            const MarkupLine decoded = MarkupLine::Decode(steps.ParseMarkup(markup), steps);
            line.Read(markup, table, plain);
            QVERIFY2(plain == steps.ParseMarkup(markup), markup.toHex().constData());
            QVERIFY2(line.text == decoded.text, markup.toHex().constData());
            QVERIFY2(Describe(table) == Describe(steps), markup.toHex().constData());
            QCOMPARE(line.runs.size(), decoded.runs.size());
            for (size_t r = 0; r < line.runs.size(); ++r)
                QVERIFY2(line.runs[r].position == decoded.runs[r].position, markup.toHex().constData());
        }
    }

    // Tags beyond the capacity add no run but are still taken out of the text. Each of the 120
    // tags is followed by one digit, so 120 bytes remain and run 99 stands at position 99.
    void atMostHundredRuns()
    {
        MarkupRunTable table(colors);
        QByteArray line;
        for (int i = 0; i < 120; ++i)
            line += "/*style=bold*/" + QByteArray::number(i % 10);
        const QByteArray plain = table.ParseMarkup(line);
        QCOMPARE(plain.size(), 120);
        QVERIFY(!plain.contains("/*"));
        QCOMPARE(table.Count(), 100);
        QCOMPARE(table.Run(99).position, 99);
    }

    void longFaceKeepsWholeCharacters()
    {
        MarkupRunTable table(colors);
        // 30 letters and two double-byte characters make 34 bytes, over the limit of 31. The first
        // of these characters would end at byte 32, so it is dropped whole.
        table.ParseMarkup("/*font=" + QByteArray(30, 'a') + Sjis::fromUnicode(u"明朝") + "*/x");
        QCOMPARE(table.Count(), 1);
        QCOMPARE(table.Run(0).face, QByteArray(30, 'a'));
        // The same table is read into again; its first run must now be the new face, cut at
        // exactly 31 single-byte letters.
        table.ParseMarkup("/*font=" + QByteArray(40, 'b') + "*/x");
        QCOMPARE(table.Run(0).face, QByteArray(31, 'b'));
    }

    // A long line with many tags is read in one pass.
    void longLine()
    {
        MarkupRunTable table(colors);
        QByteArray line;
        // Each turn adds a tag of 10 bytes and 10 letters, so a million bytes go in and 500,000
        // come out, with only the first 100 tags kept as runs.
        for (int i = 0; i < 50000; ++i)
            line += "/*cl=red*/abcdefghij";
        QElapsedTimer timer;
        timer.start();
        const QByteArray plain = table.ParseMarkup(line);
        QCOMPARE(plain.size(), 500000);
        QCOMPARE(table.Count(), 100);
        qInfo("50,000 tags read in %lld ms", timer.elapsed());
    }
};

// The table needs no widgets, so the test runs with a plain QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TestMarkupRunTable)
#include "TestMarkupRunTable.moc"
