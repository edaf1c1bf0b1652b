/*
 * Checks how alias lines turn a figure's name into a picture name. A line is split at its first
 * blank into picture and name; Translate ignores case, takes the first alias that matches and
 * otherwise returns the name in lower case. The table-driven test feeds lines straight to AddLine,
 * while the file tests go through LoadAliases on a folder. Each case starts with a new list, so no
 * aliases carry over.
 */
#include "CAliasList.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAliasList : public QObject
{
    Q_OBJECT

private slots:
    void translate_data();
    void translate();
    void readsAliasFilesInNameOrder();
    void missingFolderTranslatesToLowerCase();
};

// Qt Test runs translate() once for each row here; the column names and types must match its
// QFETCH calls.
void TestAliasList::translate_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("picture");
    // Only the first blank separates: the picture is "dragon" and the name is "red dragon".
    QTest::newRow("alias") << QByteArrayList{"dragon red dragon"} << QByteArray("Red Dragon") << QByteArray("dragon");
    QTest::newRow("first wins") << QByteArrayList{"wolf grey", "bear grey"} << QByteArray("GREY") << QByteArray("wolf");
    QTest::newRow("no alias") << QByteArrayList{"wolf grey"} << QByteArray("Slime") << QByteArray("slime");
    QTest::newRow("picture lower-cased") << QByteArrayList{"Wolf Fang"} << QByteArray("fang") << QByteArray("wolf");
    QTest::newRow("line without blank") << QByteArrayList{"wolf"} << QByteArray("wolf") << QByteArray("wolf");
    // An alias with an empty name must not match an empty name, or this would give "bear".
    QTest::newRow("only blank at end") << QByteArrayList{"bear "} << QByteArray("") << QByteArray("");
    QTest::newRow("full-width key") << QByteArrayList{"wolf \x82\x60\x82\x61"}                // ＡＢ
                                    << QByteArray("\x82\x81\x82\x61") << QByteArray("wolf");  // ａＢ
    QTest::newRow("full-width name") << QByteArrayList{"wolf \x82\x81\x82\x82"}               // ａｂ
                                     << QByteArray("\x82\x60\x82\x61") << QByteArray("wolf");
    // The trail byte 0x41 ("A") of a double-byte character is not lowered.
    QTest::newRow("trail byte kept") << QByteArrayList{} << QByteArray("\x83\x41") << QByteArray("\x83\x41");
}

void TestAliasList::translate()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, picture);
    CAliasList aliases;
    for (const QByteArray& line : lines)
        aliases.AddLine(line);
    QCOMPARE(aliases.Translate(name), picture);
}

void TestAliasList::readsAliasFilesInNameOrder()
{
    QTemporaryDir dir;
    // A failed QVERIFY leaves only the lambda, though the test is still marked as failed. The file
    // is closed on return, so its text is on disk before LoadAliases reads it.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("b.ali", "bear grey\r\nslime big slime\r\n");
    write("a.ali", "wolf grey\n");
    write("c.txt", "dragon slime\n");
    // Extensions in capitals count, and the order ignores case, as the original platform's file search.
    write("A0.ALI", "fox grey\ndragon red dragon\n");
    CAliasList aliases;
    aliases.LoadAliases(dir.path());
    // Three files have an alias for "grey". Ignoring case, a.ali comes before A0.ALI because "."
    // sorts before "0", so wolf wins; an order by capitals would give fox.
    QCOMPARE(aliases.Translate("Grey"), QByteArray("wolf"));
    // This line ended in CR LF; a CR left on the name would make the lookup miss.
    QCOMPARE(aliases.Translate("Big Slime"), QByteArray("slime"));
    // Would be "dragon" if c.txt were read as well.
    QCOMPARE(aliases.Translate("slime"), QByteArray("slime"));
    QCOMPARE(aliases.Translate("Red Dragon"), QByteArray("dragon"));
    // Not a count of lines: the three .ali files hold five.
    QCOMPARE(aliases.Count(), 3);
}

void TestAliasList::missingFolderTranslatesToLowerCase()
{
    CAliasList aliases;
    aliases.LoadAliases(QStringLiteral("/nonexistent/CHARA"));
    QCOMPARE(aliases.Count(), 0);
    QCOMPARE(aliases.Translate("Wolf"), QByteArray("wolf"));
}

QTEST_GUILESS_MAIN(TestAliasList)
#include "TestAliasList.moc"
