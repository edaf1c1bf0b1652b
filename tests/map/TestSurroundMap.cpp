/*
 * Checks how text rows become cells of CSurroundMap, how Draw paints them, and how CSurroundMapDlg
 * takes rows and deletes itself. A row gives two characters per column, and each pair becomes a
 * number read back with Cell; 31 is also what an unfilled cell holds. Draw lays 16-pixel
 * miniatures over the parchment with cell (0, 0) at (40, 14), so the expected pixels follow from
 * column and row.
 */
#include "CDrawBitmap.h"
#include "CSurroundMap.h"
#include "CSurroundMapDlg.h"
#include "MapFixtures.h"
#include "core/CVORNApp.h"

#include <QPointer>
#include <QtTest>

using namespace MapFixtures;

namespace {

QByteArray Row(const QByteArray& number, const QByteArray& pairs) { return "M 14 " + number + " " + pairs; }

}  // namespace

class TestSurroundMap : public QObject
{
    Q_OBJECT

private slots:
    void fullRow();
    void rejectedRows_data();
    void rejectedRows();
    void shortRowFillsItsColumns();
    void drawsMiniaturesAndTitle();
    void windowTitleNamesAndSelfDeletion();
};

void TestSurroundMap::fullRow()
{
    CSurroundMap map;
    // The second character can count: ": " gives 1 but ":X" gives 23. The closing "=." is a
    // sixteenth pair, past the 15 columns compared.
    map.AddRow(Row("03", "T.: !.?.#.x.:X_.>.o.%./.@.H.I.=."));
    const QList<int> expected{3, 1, 31, 31, 7, 14, 23, 4, 17, 5, 15, 16, 6, 8, 9};
    for (int column = 0; column < 15; ++column)
        QCOMPARE(map.Cell(column, 3), expected[column]);
    QCOMPARE(map.Cell(0, 2), 31);
}

void TestSurroundMap::rejectedRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("wrong prefix") << QByteArray("M 15 03 T.");
    QTest::newRow("one digit") << QByteArray("M 14 3  T.");
    QTest::newRow("no digits") << QByteArray("M 14 ");
    QTest::newRow("row past storage") << QByteArray("M 14 16 T.");
    QTest::newRow("empty") << QByteArray();
}

void TestSurroundMap::rejectedRows()
{
    QFETCH(QByteArray, text);
    CSurroundMap map;
    map.AddRow(text);
    // All rows are compared, so a rejected line may not have written anywhere else either.
    for (int column = 0; column < 15; ++column)
        for (int row = 0; row < CSurroundMap::kRows; ++row)
            QCOMPARE(map.Cell(column, row), 31);
}

void TestSurroundMap::shortRowFillsItsColumns()
{
    CSurroundMap map;
    map.AddRow(Row("05", ":.:.:.:.:.:."));
    // Nine characters make four and a half pairs: columns 0 to 3 turn to 3, columns 4 and 5 keep
    // the 1 of the first row, and column 6 was never filled.
    map.AddRow(Row("05", "T.T.T.T.T"));
    QCOMPARE(map.Cell(3, 5), 3);
    QCOMPARE(map.Cell(4, 5), 1);  // half a pair is not read
    QCOMPARE(map.Cell(5, 5), 1);
    QCOMPARE(map.Cell(6, 5), 31);
}

void TestSurroundMap::drawsMiniaturesAndTitle()
{
    CDrawBitmap parchment, miniatures;
    parchment.Attach(BlockPicture(320, 280, 3));
    miniatures.Attach(BlockPicture(384, 16, 4));
    CSurroundMap map;
    map.AddRow(Row("00", "T.?."));
    // Seven pairs of dots put ":X" in column 7; its value 23 is the last of the 384 / 16 = 24
    // miniatures.
    map.AddRow(Row("14", "..............:X"));
    map.AddRow(Row("15", "T.T."));
    const QImage withoutTitle = map.Draw(parchment, miniatures, QString());
    QCOMPARE(withoutTitle.size(), QSize(320, 280));
    QCOMPARE(withoutTitle.pixel(40 + 3, 14 + 3), BlockColour(3, 0, 4));              // tree, from (48, 0)
    QCOMPARE(withoutTitle.pixel(56 + 3, 14 + 3), BlockColour(59 / 16, 17 / 16, 3));  // unseen: parchment
    QCOMPARE(withoutTitle.pixel(40 + 16 * 7 + 3, 14 + 16 * 14 + 3), BlockColour(23, 0, 4));
    // Row 15 would start at y = 14 + 240 = 254, inside the 280 high picture, so it is left out by
    // Draw and not cut off by the edge.
    QCOMPARE(withoutTitle.pixel(43, 14 + 16 * 15 + 2), BlockColour(43 / 16, 256 / 16, 3));  // row 15 not shown

    const QImage titled = map.Draw(parchment, miniatures, QStringLiteral("Aldo  Port"));
    QVERIFY(titled.copy(0, 0, 200, 30) != withoutTitle.copy(0, 0, 200, 30));
    QCOMPARE(titled.copy(0, 40, 320, 240), withoutTitle.copy(0, 40, 320, 240));
}

void TestSurroundMap::windowTitleNamesAndSelfDeletion()
{
    QByteArray area = "Port";
    QPointer<CSurroundMapDlg> dialog = new CSurroundMapDlg(area, "Aldo");
    area = "Later";
    QCOMPARE(dialog->windowTitle(), QStringLiteral("周囲の地図"));
    dialog->AddRow(Row("01", "T."));
    QCOMPARE(dialog->Map().Cell(0, 1), 3);
    QCOMPARE(dialog->Picture().size(), QSize(320, 280));
    bool destroyed = false;
    connect(dialog, &QObject::destroyed, this, [&] { destroyed = true; });
    dialog->show();
    dialog->close();
    // The wait runs the event loop, which a deferred deletion needs; the QPointer then turns null
    // by itself.
    QTRY_VERIFY(destroyed);
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(TestSurroundMap)
#include "TestSurroundMap.moc"
