#include "CAliasList.h"
#include "CCharaCache.h"
#include "CMapModel.h"
#include "MapFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace MapFixtures;

class TestMapModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellCodes();
    void map5CellsItemsMarksAndFacing();
    void map5PlayerFigureAndSecondSlot();
    void fourthFigureDropped();
    void map5ClosingLine();
    void map7CellsShortLineKeepsRest();
    void map7FiguresPlacement();
    void map7WithoutFiguresKeepsOldFigures();
    void completeFlag();
    void kindByte_data();
    void kindByte();
    void playerCondition_data();
    void playerCondition();
    void pictureChoice5();
    void pictureChoice7_data();
    void pictureChoice7();
    void noPictureAtAll();
    void nameListHoldsFifty();
    void malformedLinesDoNotCrash();

private:
    // Declared in order of dependence: members are destroyed in reverse, so the model goes before
    // the alias list and cache it was built on, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CCharaCache> m_cache;
    std::unique_ptr<CAliasList> m_aliases;
    std::unique_ptr<CMapModel> m_model;
};

void TestMapModel::init()
{
    // QtTest calls init before every test function and again for each data row, so nothing carries
    // over between rows either.
    m_dir = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<CCharaCache>(m_dir->path());
    m_aliases = std::make_unique<CAliasList>();
    m_model = std::make_unique<CMapModel>(*m_cache, *m_aliases);
}

void TestMapModel::cellCodes()
{
    // A character's position in this string is its cell code: a blank is 0, 'T' is 3, '#' is 7 and
    // '>' is 17.
    const QByteArray table = " :+T_o@#HI=[{|x%/>";
    for (int i = 0; i < table.size(); ++i)
        QCOMPARE(CMapModel::CellCode(table[i]), quint8(i));
    QCOMPARE(CMapModel::CellCode('?'), quint8(31));
    // A character outside the table yields 0 unless the caller supplies another fallback as the
    // second argument.
    QCOMPARE(CMapModel::CellCode('!'), quint8(0));
    QCOMPARE(CMapModel::CellCode('!', 31), quint8(31));
}

void TestMapModel::map5CellsItemsMarksAndFacing()
{
    m_model->MapLine(Map5Cells('E', {"T#:__", "", "", "", "???\?>"}, {".-.    -"}));
    QCOMPARE(m_model->Facing(), 1);
    const auto& first = m_model->CellAt(0, 0);
    QCOMPARE(first.code, quint8(3));
    QCOMPARE(first.item, quint8(1));
    QCOMPARE(first.mark, quint8(1));
    QCOMPARE(m_model->CellAt(1, 0).item, quint8(1));
    QCOMPARE(m_model->CellAt(1, 0).mark, quint8(0));
    QCOMPARE(m_model->CellAt(3, 0).mark, quint8(1));
    QCOMPARE(m_model->CellAt(3, 0).code, quint8(4));
    QCOMPARE(m_model->CellAt(0, 4).code, quint8(31));
    QCOMPARE(m_model->CellAt(4, 4).code, quint8(17));
    QCOMPARE(m_model->CellAt(2, 2).code, quint8(0));
    // A facing letter outside N E S W keeps the last facing.
    m_model->MapLine(Map5Cells('x', {}));
    QCOMPARE(m_model->Facing(), 1);
}

void TestMapModel::map5PlayerFigureAndSecondSlot()
{
    m_model->SetPlayerName("#name Alice");
    m_model->MapLine(Map5Cells('N', {}));
    // The 5 x 5 cell line itself places the player at column 2, row 3. The reference is kept
    // across the next MapLine, so the test relies on cells staying at the same address.
    const auto& home = m_model->CellAt(2, 3);
    QCOMPARE(home.count, 1);
    QCOMPARE(home.figures[0].facing, 0);
    QCOMPARE(home.figures[0].sprite, QByteArray("Alice"));
    // The player's name is stored as the sprite while the figure's name stays empty, so the player
    // adds nothing to the name list.
    QVERIFY(home.figures[0].name.isEmpty());
    QCOMPARE(home.figures[0].x, 2);
    QCOMPARE(home.figures[0].y, 3);
    QVERIFY(m_model->Names().empty());

    m_model->MapLine(Map5Figure(2, 3, 'L', "Bob", "42", "wolf", true));
    QCOMPARE(home.count, 2);
    const CMapFigure& bob = home.figures[1];
    QCOMPARE(bob.name, QByteArray("Bob"));
    QCOMPARE(bob.sprite, QByteArray("wolf"));
    QCOMPARE(bob.facing, 3);
    QCOMPARE(bob.large, 1);
    QCOMPARE(bob.kind, 9);
    QCOMPARE(m_model->Names().size(), size_t(1));
    // A name starts 16 pixels into its cell, and the second slot moves it 16 more both ways. Bob
    // is second after the player, giving (96, 128); Carl is first in cell (0, 1), giving (16, 48).
    QCOMPARE(m_model->Names()[0].x, 32 * 2 + 16 + 16);
    QCOMPARE(m_model->Names()[0].y, 32 * 3 + 16 + 16);

    m_model->MapLine(Map5Figure(0, 1, 'F', "Carl"));
    QCOMPARE(m_model->Names()[1].x, 16);
    QCOMPARE(m_model->Names()[1].y, 48);
    // The next cell line empties the name list and the figures.
    m_model->MapLine(Map5Cells('N', {}));
    QVERIFY(m_model->Names().empty());
    QCOMPARE(m_model->CellAt(0, 1).count, 0);
}

void TestMapModel::fourthFigureDropped()
{
    m_model->MapLine(Map5Cells('N', {}));
    for (const QByteArray name : {"A", "B", "C", "D"})
        m_model->MapLine(Map5Figure(1, 1, 'F', name));
    QCOMPARE(m_model->CellAt(1, 1).count, 3);
    // A figure refused for lack of a slot must not leave its name in the list either.
    QCOMPARE(m_model->Names().size(), size_t(3));

    m_model->Map57Line(Map7Cells('N', {}));
    for (const QByteArray name : {"A", "B", "C", "D"})
        m_model->Map57Line(Map7One(4, 5, 'F', name));
    QCOMPARE(m_model->CellAt(4, 5).count, 3);
    // Three rather than six, because the 7 x 7 cell line emptied the names collected from the 5 x
    // 5 map.
    QCOMPARE(m_model->Names().size(), size_t(3));
}

void TestMapModel::map5ClosingLine()
{
    m_model->Map57Line("#m57 .");
    // An unknown letter after the keyword is refused and leaves the mode alone; only the closing
    // line below switches from 57 to 40.
    QVERIFY(!m_model->MapLine("#map Q"));
    QCOMPARE(m_model->MapMode(), 57);
    QVERIFY(m_model->MapLine("#map ."));
    QCOMPARE(m_model->MapMode(), 40);
    QCOMPARE(m_model->GridSize(), 5);
}

void TestMapModel::map7CellsShortLineKeepsRest()
{
    // The second byte of a cell packs both extras: bit 0x08 is the mark and the bits above it the
    // item, so 0x58 gives mark 1 and item 0x50 >> 4 = 5.
    m_model->Map57Line(Map7Cells('S', {"TTTTTTT", "#######"}, {{QPoint(1, 0), char(0x08 | 0x50)}}));
    QCOMPARE(m_model->MapMode(), 55);
    QCOMPARE(m_model->Facing(), 2);
    QCOMPARE(m_model->CellAt(6, 1).code, quint8(7));
    QCOMPARE(m_model->CellAt(1, 0).mark, quint8(1));
    QCOMPARE(m_model->CellAt(1, 0).item, quint8(5));
    QCOMPARE(m_model->CellAt(0, 0).mark, quint8(0));
    QCOMPARE(m_model->CellAt(0, 0).item, quint8(0));

    // Cut inside row 1: cell (0, 1) has both bytes, cell (1, 1) only its map character.
    QByteArray shortLine = Map7Cells('W', {":::::::", "~~"}).left(18 + 2 * 8 + 1);
    m_model->Map57Line(shortLine);
    QCOMPARE(m_model->CellAt(6, 0).code, quint8(1));
    QCOMPARE(m_model->CellAt(0, 1).code, quint8(0));
    // A cell with only one of its two bytes is not touched, so the '#' of the previous map, code
    // 7, remains.
    QCOMPARE(m_model->CellAt(1, 1).code, quint8(7));
    QCOMPARE(m_model->Facing(), 3);

    // "-" at position 7: mode 55 and nothing else.
    m_model->Map57Line(Map7Cells('-', {"???????"}));
    // Had the cells been read, '?' would have given 31; the 1 is the ':' of the line before.
    QCOMPARE(m_model->CellAt(0, 0).code, quint8(1));
}

void TestMapModel::map7FiguresPlacement()
{
    m_model->Map57Line(Map7Cells('N', {}));
    m_model->Map57Line(Map7One(2, 1, 'R', "Lone"));
    m_model->Map57Line(Map7Two(3, 4, "Left", "Right"));
    m_model->Map57Line(Map7One(5, 5, 'B', "Big", "00", {}, true));

    const CMapFigure& lone = m_model->CellAt(2, 1).figures[0];
    // A lone small figure stands 34 pixels into its cell and 58 below its top, here (98, 90).
    QCOMPARE(lone.x, 64 + 34);
    QCOMPARE(lone.y, 32 + 58);
    QCOMPARE(lone.facing, 1);
    const auto& pair = m_model->CellAt(3, 4);
    QCOMPARE(pair.count, 2);
    // Two small figures stand 16 pixels apart, at 26 and 42.
    QCOMPARE(pair.figures[0].x, 96 + 26);
    QCOMPARE(pair.figures[1].x, 96 + 42);
    QCOMPARE(pair.figures[1].name, QByteArray("Right"));
    QCOMPARE((lone.x - 64) - (pair.figures[0].x - 96), 8);  // a lone figure stands 8 pixels right of a pair's first
    // A large figure uses offset 26 even when alone, unlike the small one at 34.
    QCOMPARE(m_model->CellAt(5, 5).figures[0].x, 160 + 26);
    QCOMPARE(m_model->Names().size(), size_t(4));
    // Names keep the order of arrival across cells: Lone, Left, Right, Big, so index 2 is Right.
    QCOMPARE(m_model->Names()[2].x, 96 + 16 + 16);  // second of its cell
    // The cell line alone sets mode 55; figure lines bring it to 57 before any closing line.
    QCOMPARE(m_model->MapMode(), 57);
}

void TestMapModel::map7WithoutFiguresKeepsOldFigures()
{
    m_model->Map57Line(Map7Cells('N', {}));
    m_model->Map57Line(Map7One(1, 1, 'F', "Old"));
    m_model->Map57Line("#m57 .");
    m_model->Map57Line(Map7Cells('N', {}));
    QVERIFY(m_model->Map57Line("#m57 ."));
    // A 7 x 7 cell line empties the names but not the figures, unlike the 5 x 5 one, so a map
    // closed without figure lines still holds the previous figures.
    QCOMPARE(m_model->CellAt(1, 1).count, 1);
    QVERIFY(m_model->Names().empty());
    // The first figure line of the next map empties every cell.
    m_model->Map57Line(Map7Cells('N', {}));
    m_model->Map57Line(Map7One(3, 3, 'F', "New"));
    QCOMPARE(m_model->CellAt(1, 1).count, 0);
    QCOMPARE(m_model->CellAt(3, 3).count, 1);
}

void TestMapModel::completeFlag()
{
    QVERIFY(m_model->IsComplete());
    m_model->MapLine("#map .");
    QVERIFY(m_model->IsComplete());
    // The return value says whether the map is complete after the line, and a cell line opens a
    // new, unfinished one.
    QVERIFY(!m_model->Map57Line(Map7Cells('N', {})));
    QVERIFY(!m_model->IsComplete());
    QVERIFY(m_model->Map57Line("#m57 ."));
    QVERIFY(m_model->IsComplete());
    QCOMPARE(m_model->GridSize(), 7);
    // An unrecognised letter clears completeness too, even straight after a closing line.
    m_model->Map57Line("#m57 Z");
    QVERIFY(!m_model->IsComplete());
}

void TestMapModel::kindByte_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("kind");
    QTest::newRow("20") << QByteArray("20") << 8;
    QTest::newRow("21") << QByteArray("21") << 8;
    QTest::newRow("42") << QByteArray("42") << 9;
    QTest::newRow("70") << QByteArray("70") << 10;
    // 70 gives 10 but 7F gives 0, so the low digit matters here; the next row shows that the
    // letter's case does not.
    QTest::newRow("7F") << QByteArray("7F") << 0;
    QTest::newRow("7f") << QByteArray("7f") << 0;
    // Each digit that is not hexadecimal counts as 0 by itself, so G0 becomes 00 while 2x keeps
    // its 2 and becomes 20.
    QTest::newRow("not hex G0 reads 00") << QByteArray("G0") << 0;
    QTest::newRow("2x reads 20") << QByteArray("2x") << 8;
}

void TestMapModel::kindByte()
{
    QFETCH(QByteArray, digits);
    QFETCH(int, kind);
    m_model->MapLine(Map5Cells('N', {}));
    m_model->MapLine(Map5Figure(0, 0, 'F', "A", digits));
    m_model->Map57Line(Map7Cells('N', {}));
    m_model->Map57Line(Map7One(0, 0, 'F', "A", digits));
    // The first figure line after a 7 x 7 cell line empties the grid, so slot 0 holds the figure
    // of the last line.
    QCOMPARE(m_model->CellAt(0, 0).figures[0].kind, kind);
}

void TestMapModel::playerCondition_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("condition");
    // Positions 6 to 11 of the line are six flags, and the last one set decides: stars at 7 and 9
    // give 9 - 5 = 4.
    QTest::newRow("7 and 9 set") << QByteArray("#cond  * *  ") << 4;
    QTest::newRow("none") << QByteArray("#cond       ") << 0;
    QTest::newRow("first") << QByteArray("#cond *") << 1;
    // The stars begin at position 11, giving 6; those after it lie past the sixth flag and are
    // ignored.
    QTest::newRow("sixth") << QByteArray("#cond      *****") << 6;
    QTest::newRow("short line") << QByteArray("#cond") << 0;
}

void TestMapModel::playerCondition()
{
    QFETCH(QByteArray, line);
    QFETCH(int, condition);
    m_model->MapLine(Map5Cells('N', {}));
    m_model->SetPlayerCondition(line);
    // Setting the condition updates the player already standing in the grid, without waiting for
    // another cell line.
    QCOMPARE(m_model->CellAt(2, 3).figures[0].kind, condition);
    // A cell line keeps the condition; ClearPlayerCondition removes it.
    m_model->MapLine(Map5Cells('N', {}));
    QCOMPARE(m_model->CellAt(2, 3).figures[0].kind, condition);
    m_model->ClearPlayerCondition();
    QCOMPARE(m_model->CellAt(2, 3).figures[0].kind, 0);
}

void TestMapModel::pictureChoice5()
{
    const QString folder = m_dir->path();
    WriteCharacter(folder, "PLAYER", 1);
    WriteCharacter(folder, "wolf", 2);
    WriteCharacter(folder, "dragon", 3);
    // The first word names the picture and the rest is the alias, which is matched regardless of
    // case.
    m_aliases->AddLine("dragon red dragon");
    m_model->MapLine(Map5Cells('N', {}));
    m_model->MapLine(Map5Figure(0, 0, 'F', "Red Dragon"));
    // Selector 01 takes the sprite. With 00, as for Wolf below, the name's own picture wins
    // although the sprite also has one.
    m_model->MapLine(Map5Figure(1, 0, 'F', "Nobody", "00", "wolf", false, "01"));
    m_model->MapLine(Map5Figure(2, 0, 'F', "Wolf", "00", "dragon", false, "00"));
    m_model->MapLine(Map5Figure(3, 0, 'F', "Ghost"));
    // Picture's result is dereferenced, so each figure asked about must have a picture; PLAYER,
    // written above, is what Ghost falls back on.
    auto nameOf = [&](int column) { return m_cache->Picture(m_model->CellAt(column, 0).figures[0].picture)->Name(); };
    QCOMPARE(nameOf(0), QByteArray("dragon"));
    QCOMPARE(nameOf(1), QByteArray("wolf"));
    QCOMPARE(nameOf(2), QByteArray("wolf"));
    QCOMPARE(nameOf(3), QByteArray("PLAYER"));
}

void TestMapModel::pictureChoice7_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("sprite");
    QTest::addColumn<QByteArray>("selector");
    QTest::addColumn<QByteArray>("picture");
    // With selector 00 the search tries the name, then the sprite, then PLAYER, taking the first
    // that has a picture.
    QTest::newRow("name first") << QByteArray("Wolf") << QByteArray("slime") << QByteArray("00") << QByteArray("wolf");
    QTest::newRow("then translated sprite")
        << QByteArray("Ghost") << QByteArray("Big Slime") << QByteArray("00") << QByteArray("slime");
    QTest::newRow("then default") << QByteArray("Ghost") << QByteArray("ghoul") << QByteArray("00")
                                  << QByteArray("PLAYER");
    // A nonzero selector passes over the name, so slime is chosen although a wolf picture exists.
    QTest::newRow("sprite by selector") << QByteArray("Wolf") << QByteArray("slime") << QByteArray("12")
                                        << QByteArray("slime");
    QTest::newRow("sprite alias by selector")
        << QByteArray("Wolf") << QByteArray("BIG SLIME") << QByteArray("01") << QByteArray("slime");
    QTest::newRow("unsafe sprite") << QByteArray("x") << QByteArray("../wolf") << QByteArray("01")
                                   << QByteArray("PLAYER");
}

void TestMapModel::pictureChoice7()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, sprite);
    QFETCH(QByteArray, selector);
    QFETCH(QByteArray, picture);
    WriteCharacter(m_dir->path(), "PLAYER", 1);
    WriteCharacter(m_dir->path(), "wolf", 2);
    WriteCharacter(m_dir->path(), "slime", 3);
    m_aliases->AddLine("slime big slime");
    m_model->Map57Line(Map7Cells('N', {}));
    m_model->Map57Line(Map7One(0, 0, 'F', name, "00", sprite, false, selector));
    QCOMPARE(m_cache->Picture(m_model->CellAt(0, 0).figures[0].picture)->Name(), picture);
}

void TestMapModel::noPictureAtAll()
{
    m_model->SetPlayerName("#name Alice");
    QCOMPARE(m_model->Player().picture, -1);
    m_model->Map57Line(Map7Cells('N', {}));
    m_model->Map57Line(Map7One(0, 0, 'F', "Ghost", "00", "ghoul"));
    // With no default picture in the folder either, the index is -1, which callers must check
    // before looking it up.
    QCOMPARE(m_model->CellAt(0, 0).figures[0].picture, -1);
    // The default picture is tried again at the next miss.
    WriteCharacter(m_dir->path(), "PLAYER", 1);
    m_model->SetPlayerName("#name Alice");
    QCOMPARE(m_model->Player().picture, 0);
}

void TestMapModel::nameListHoldsFifty()
{
    m_model->Map57Line(Map7Cells('N', {}));
    // Offers 98 distinct names, two per cell to stay below the limit of three figures, so only the
    // list's own limit of 50 can stop them.
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            for (int k = 0; k < 2; ++k)
                m_model->Map57Line(Map7One(column, row, 'F', "N" + QByteArray::number(row * 14 + column * 2 + k)));
    QCOMPARE(m_model->Names().size(), size_t(50));
}

void TestMapModel::malformedLinesDoNotCrash()
{
    // Digits outside the grid, truncated records and bare keywords are dropped or read as blanks.
    m_model->MapLine(Map5Cells('N', {}));
    for (const QByteArray& line :
         {QByteArray("#map C 9 9"), QByteArray("#map C"), QByteArray("#map"), QByteArray("#map M"),
          Map5Figure(7, 1, 'F', "Far"), QByteArray("#map C -1 2"), QByteArray("#m57 O 1"), QByteArray("#m57 W 2 x"),
          QByteArray("#m57"), QByteArray("#m57 M"), Map7One(9, 0, 'F', "Far"), QByteArray()}) {
        // Every line goes to both parsers, so each also meets lines carrying the other's keyword.
        m_model->MapLine(line);
        m_model->Map57Line(line);
    }
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            QVERIFY(m_model->CellAt(column, row).count <= 3);
    // Far is named twice, at columns 7 and 9, both outside the grid; a refused position must not
    // add a name.
    QVERIFY(m_model->Names().empty());
}

QTEST_GUILESS_MAIN(TestMapModel)
#include "TestMapModel.moc"
