/*
 * Checks a colour table that is asked in both directions: from the beginning of a byte string to
 * red, green and blue, and from a colour back to a name. Every test builds its own CColorList,
 * which starts with 20 built-in entries, and the file tests then append to it with
 * LoadColorFile(). Forward lookups go through the helper Lookup(), which flattens the run filled
 * by the list to "r,g,b" so that one comparison covers three channels. The order of the entries
 * matters in both directions, because the earliest one that fits gives the answer.
 */
#include "CColorList.h"
#include "MarkupRunTable.h"

#include <QtTest>

namespace {

// Colour the list gives for a value, as "r,g,b", and the length of the matched name.
QByteArray Lookup(const CColorList& colors, QByteArrayView value, int* length = nullptr)
{
    // A new run for each call, so the 0,0,0 expected after a miss cannot be left over from an
    // earlier lookup.
    MarkupRun run;
    // The result is the length of the matched name: 5 for "black", 0 for an entry with an empty
    // name, -1 for no match. The colour alone cannot tell a miss from a real black.
    const int matched = colors.FindColorByName(run, value);
    if (length)
        *length = matched;
    return QByteArray::number(run.value1) + "," + QByteArray::number(run.value2) + "," + QByteArray::number(run.value3);
}

}

// QtTest runs each private slot as a test, once per row where a slot of the same name with _data
// exists. The class has no fields, so no test depends on what another one did.
class TestColorList : public QObject
{
    Q_OBJECT

private slots:
    void builtIns_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("rgb");
        QTest::addColumn<int>("length");
        QTest::newRow("black") << QByteArray("black") << QByteArray("0,0,0") << 5;
        // With 224 as the built-in white, 255,255,255 has no name until a file brings one;
        // nameOfColour() and systemColourList() check both sides of this.
        QTest::newRow("white is light grey") << QByteArray("white") << QByteArray("224,224,224") << 5;
        QTest::newRow("cyan") << QByteArray("cyan") << QByteArray("0,191,255") << 4;
        QTest::newRow("gray") << QByteArray("gray") << QByteArray("169,169,169") << 4;
        QTest::newRow("pink, the last") << QByteArray("pink") << QByteArray("255,192,203") << 4;
        // "blue" is the second entry and "violet" the nineteenth, but the position in the value
        // decides too: only "blue" stands at its start, so 4 characters match and " violet" is
        // left over.
        QTest::newRow("first name that begins the value") << QByteArray("blue violet") << QByteArray("0,0,255") << 4;
        // "sky blue" comes earlier in the table, yet the value does not begin with it. A search
        // anywhere in the value would wrongly give 135,206,235.
        QTest::newRow("sky blue before light sky blue")
            << QByteArray("light sky blue") << QByteArray("135,206,250") << 14;
        QTest::newRow("no match is black") << QByteArray("chartreuse") << QByteArray("0,0,0") << -1;
        // None of the built-in names is empty, so an empty value begins with none of them and
        // counts as a miss.
        QTest::newRow("empty value") << QByteArray() << QByteArray("0,0,0") << -1;
    }

    void builtIns()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, rgb);
        QFETCH(int, length);
        CColorList colors;
        QCOMPARE(colors.Entries().size(), 20);
        int matched = 0;
        QCOMPARE(Lookup(colors, value, &matched), rgb);
        QCOMPARE(matched, length);
    }

    // The whole built-in table, in its order: each name gives its own red, green and blue, and each
    // colour its own name.
    void everyBuiltIn_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("1 black") << 0 << QByteArray("black") << 0 << 0 << 0;
        QTest::newRow("2 blue") << 1 << QByteArray("blue") << 0 << 0 << 255;
        QTest::newRow("3 red") << 2 << QByteArray("red") << 255 << 0 << 0;
        QTest::newRow("4 magenta") << 3 << QByteArray("magenta") << 255 << 0 << 255;
        QTest::newRow("5 green") << 4 << QByteArray("green") << 0 << 255 << 0;
        QTest::newRow("6 sky blue") << 5 << QByteArray("sky blue") << 135 << 206 << 235;
        QTest::newRow("7 yellow") << 6 << QByteArray("yellow") << 255 << 255 << 0;
        QTest::newRow("8 white") << 7 << QByteArray("white") << 224 << 224 << 224;
        QTest::newRow("9 gray") << 8 << QByteArray("gray") << 169 << 169 << 169;
        QTest::newRow("10 navy blue") << 9 << QByteArray("navy blue") << 0 << 0 << 128;
        QTest::newRow("11 saddle brown") << 10 << QByteArray("saddle brown") << 139 << 69 << 19;
        QTest::newRow("12 sienna") << 11 << QByteArray("sienna") << 160 << 82 << 45;
        QTest::newRow("13 dark green") << 12 << QByteArray("dark green") << 0 << 100 << 0;
        QTest::newRow("14 light sky blue") << 13 << QByteArray("light sky blue") << 135 << 206 << 250;
        QTest::newRow("15 gold") << 14 << QByteArray("gold") << 255 << 215 << 0;
        QTest::newRow("16 ivory") << 15 << QByteArray("ivory") << 255 << 255 << 240;
        QTest::newRow("17 cyan") << 16 << QByteArray("cyan") << 0 << 191 << 255;
        QTest::newRow("18 purple") << 17 << QByteArray("purple") << 160 << 32 << 240;
        QTest::newRow("19 violet") << 18 << QByteArray("violet") << 238 << 130 << 238;
        QTest::newRow("20 pink") << 19 << QByteArray("pink") << 255 << 192 << 203;
    }

    void everyBuiltIn()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, name);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        CColorList colors;
        // Checked before at(), which needs a valid index: the rows use 0 to 19, and a failed
        // QCOMPARE leaves the slot.
        QCOMPARE(colors.Entries().size(), 20);
        const CColorList::Entry& entry = colors.Entries().at(index);
        QCOMPARE(entry.name, name);
        QCOMPARE(QList<int>({entry.red, entry.green, entry.blue}), QList<int>({red, green, blue}));
        int matched = 0;
        const QByteArray rgb =
            QByteArray::number(red) + "," + QByteArray::number(green) + "," + QByteArray::number(blue);
        // This holds for every row because no built-in name begins with the name of an earlier
        // entry. A new entry such as "blueish" placed after "blue" would break it.
        QCOMPARE(Lookup(colors, name, &matched), rgb);
        QCOMPARE(matched, int(name.size()));
        // Followed by more of a value, as a tag's content runs on.
        QCOMPARE(Lookup(colors, name + " sz=large"), rgb);
        // The way back works because no two built-ins share a colour; even sky blue and light sky
        // blue differ, 235 against 250 in blue.
        QCOMPARE(colors.FindColorName(red, green, blue), name);
    }

    void nameOfColour()
    {
        CColorList colors;
        QCOMPARE(colors.FindColorName(255, 215, 0), QByteArray("gold"));
        QCOMPARE(colors.FindColorName(224, 224, 224), QByteArray("white"));
        // A dot is the answer for a colour without an entry. The comparison is exact, so there is
        // no nearest colour.
        QCOMPARE(colors.FindColorName(1, 2, 3), QByteArray("."));
        QCOMPARE(colors.FindColorName(255, 255, 255), QByteArray("."));
    }

    // Debian's X11 list: values in three right-aligned columns, tabs, then the name.
    void systemColourList()
    {
        const QString path = QStringLiteral("/usr/share/X11/rgb.txt");
        // The list belongs to the system, so a machine without it skips the test and does not fail
        // it.
        if (!QFile::exists(path))
            QSKIP("no /usr/share/X11/rgb.txt");
        CColorList colors;
        colors.LoadColorFile(path);
        // The 20 built-ins are in this count, so the file has to bring more than 680 entries.
        QVERIFY(colors.Entries().size() > 700);
        QCOMPARE(Lookup(colors, "snow"), QByteArray("255,250,250"));
        QCOMPARE(Lookup(colors, "ghost white"), QByteArray("248,248,255"));
        QCOMPARE(Lookup(colors, "DarkSlateGray"), QByteArray("47,79,79"));
        // Built-ins come first: the file's white (255, 255, 255) never wins by name...
        QCOMPARE(Lookup(colors, "white"), QByteArray("224,224,224"));
        // ...but gives (255, 255, 255) its name.
        QCOMPARE(colors.FindColorName(255, 255, 255), QByteArray("white"));
        // The built-in entry answers before whatever the file appends for the same colour.
        QCOMPARE(colors.FindColorName(0, 0, 128), QByteArray("navy blue"));
        // Tabs or line ends taken into a name would show here as a difference from its trimmed
        // form.
        for (const CColorList::Entry& entry : colors.Entries()) {
            QVERIFY2(!entry.name.isEmpty() && entry.name.trimmed() == entry.name, entry.name.constData());
        }
    }

    void oddColourFile()
    {
        CColorList colors;
        colors.LoadColorFile(QStringLiteral(VORN_TEST_DATA "/screen/rgb-odd.txt"));
        const QList<CColorList::Entry>& entries = colors.Entries();
        QCOMPARE(entries.size(), 20 + 9);
        // Counts from the first entry of the file: entry(0) is entries[20], just after the
        // built-ins.
        const auto entry = [&](int i) {
            const CColorList::Entry& e = entries[20 + i];
            return e.name + ":" + QByteArray::number(e.red) + "," + QByteArray::number(e.green) + ","
                + QByteArray::number(e.blue);
        };
        QCOMPARE(entry(0), QByteArray("snow:255,250,250"));
        // Columns are read where they stand: a blank inside one counts as the digit 0.
        QCOMPARE(entry(2), QByteArray("spaced  name:0,102,255"));
        // The nameless entry, number 23 in the whole table: red is 12, green and blue are 0.
        QCOMPARE(entry(3), QByteArray(":12,0,0"));
        QCOMPARE(entry(4), QByteArray("clamped:255,7,9"));
        // The name is compared whole, so a carriage return left at its end would fail here.
        QCOMPARE(entry(5), QByteArray("crlf:10,20,30"));
        // A line without a name matches every value that no earlier entry matched.
        int length = 0;
        QCOMPARE(Lookup(colors, "after empty", &length), QByteArray("12,0,0"));
        // 0 and not -1: the empty name is a match that takes nothing from the value.
        QCOMPARE(length, 0);
        // This entry is number 22, before the nameless one at 23, so it still gets its turn.
        QCOMPARE(Lookup(colors, "spaced  name"), QByteArray("0,102,255"));
    }

    void missingFileKeepsBuiltIns()
    {
        CColorList colors;
        colors.LoadColorFile(QStringLiteral("/nonexistent/rgb.txt"));
        // A file that is not there leaves the table as it was, without an entry added or lost.
        QCOMPARE(colors.Entries().size(), 20);
    }
};

QTEST_GUILESS_MAIN(TestColorList)
#include "TestColorList.moc"
