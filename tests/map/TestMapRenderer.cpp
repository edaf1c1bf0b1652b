#include "CMapDisplay.h"
#include "MapFixtures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace MapFixtures;

namespace {

constexpr int kCharacterTag = 1;
constexpr int kCompassTag = 5;
constexpr int kSunMoonTag = 6;
constexpr int kBalloonTag = 7;
constexpr int kItemTag = 8;
const QTime kNoon(12, 0);

int X0(int column) { return 26 + 32 * column; }
int Y0(int row) { return 64 + 32 * row; }

QRgb Character(int sx, int sy) { return BlockColour(sx / 16, sy / 16, kCharacterTag); }

}  // namespace

class TestMapRenderer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void skyFollowsTheMinute_data();
    void skyFollowsTheMinute();
    void sunOrMoon_data();
    void sunOrMoon();
    void compassShowsFacing();
    void joinedSurface_data();
    void joinedSurface();
    void shadowStripUnderWall();
    void gapTreeInThreeTreeBlock();
    void tableItemRules();
    void smallFiguresSideBySide();
    void balloonsBlinkAndLabels();
    void legendShowsFifteenNames();
    void nameLineInvertsToFigure();
    void captionOnlyOnCompleteSevenMap();
    void layersWhereTheyOverlap();
    void incompleteMapIsNotShown();
    void timerAndStepAnimation();
    void badPicturesStillDraw();

private:
    QImage Draw(QTime time = kNoon, bool labels = false);
    QRgb Sky(int x, QTime time = kNoon) const { return SkyColour((60 * time.hour() + time.minute() + x) % 1440); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CMapDisplay> m_display;
};

void TestMapRenderer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    WriteCharacter(m_dir->filePath("CHARA"), "PLAYER", kCharacterTag);
    m_display = std::make_unique<CMapDisplay>(m_dir->path());
    CMapPictures& pictures = m_display->Pictures();
    pictures.tileSheet.Attach(TileSheet());
    QImage frame(325, 305, QImage::Format_RGB32);
    frame.fill(CDrawBitmap::kTeal);
    pictures.frame.Attach(frame);
    pictures.sky.Attach(SkyStrip());
    pictures.compass.Attach(BlockPicture(96, 24, kCompassTag));
    pictures.sunMoon.Attach(BlockPicture(68, 36, kSunMoonTag));
    pictures.balloons.Attach(BlockPicture(320, 64, kBalloonTag));
    pictures.items.Attach(BlockPicture(256, 32, kItemTag));
}

QImage TestMapRenderer::Draw(QTime time, bool labels)
{
    m_display->DrawMap(time, labels);
    return m_display->Canvas();
}

void TestMapRenderer::skyFollowsTheMinute_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QList<QPoint>>("columns");  // (x in the band, strip column)
    QTest::newRow("12:00") << QTime(12, 0) << QList<QPoint>{{0, 720}, {100, 820}, {324, 1044}};
    QTest::newRow("20:00 wraps") << QTime(20, 0) << QList<QPoint>{{0, 1200}, {239, 1439}, {240, 0}, {324, 84}};
    QTest::newRow("18:35 last unwrapped") << QTime(18, 34) << QList<QPoint>{{0, 1114}, {324, 1438}};
}

void TestMapRenderer::skyFollowsTheMinute()
{
    QFETCH(QTime, time);
    QFETCH(QList<QPoint>, columns);
    const QImage canvas = Draw(time);
    for (const QPoint& column : columns) {
        QCOMPARE(canvas.pixel(column.x(), 100), SkyColour(column.y()));
        QCOMPARE(canvas.pixel(column.x(), 38), SkyColour(column.y()));
    }
}

void TestMapRenderer::sunOrMoon_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("sun");
    QTest::newRow("08:00") << QTime(8, 0) << true;
    QTest::newRow("17:59") << QTime(17, 59) << true;
    QTest::newRow("07:59") << QTime(7, 59) << false;
    QTest::newRow("18:00") << QTime(18, 0) << false;
}

void TestMapRenderer::sunOrMoon()
{
    QFETCH(QTime, time);
    QFETCH(bool, sun);
    QCOMPARE(Draw(time).pixel(276, 254), BlockColour(sun ? 0 : 2, 0, kSunMoonTag));
}

void TestMapRenderer::compassShowsFacing()
{
    m_display->MapLine(Map5Cells('S', {}));
    QCOMPARE(Draw().pixel(10, 48), BlockColour(3, 0, kCompassTag));  // third picture, from (48, 0)
}

void TestMapRenderer::joinedSurface_data()
{
    QTest::addColumn<QList<QByteArray>>("rows");  // the water cell is (2, 2)
    QTest::addColumn<int>("tick");
    QTest::addColumn<QList<QPoint>>("sources");  // top left, top right, bottom left, bottom right
    const QList<QByteArray> lone{":::::", ":::::", "::_::", ":::::", ":::::"};
    const QList<QByteArray> lake{"_____", "_____", "_____", "_____", "_____"};
    QTest::newRow("lone, phase 0") << lone << 0 << QList<QPoint>{{256, 64}, {272, 64}, {256, 80}, {272, 80}};
    QTest::newRow("lone, phase 1") << lone << 1 << QList<QPoint>{{416, 64}, {432, 64}, {416, 80}, {432, 80}};
    QTest::newRow("interior, phase 0") << lake << 0 << QList<QPoint>{{128, 16}, {144, 16}, {128, 32}, {144, 32}};
    QTest::newRow("interior, phase 1") << lake << 1 << QList<QPoint>{{352, 64}, {368, 64}, {352, 80}, {368, 80}};
    QTest::newRow("only north-east differs") << QList<QByteArray>{"_____", "___:_", "_____", "_____", "_____"} << 0
                                             << QList<QPoint>{{128, 16}, {288, 80}, {128, 32}, {144, 32}};
    QTest::newRow("west and north") << QList<QByteArray>{"_____", "__:__", "_:___", "_____", "_____"} << 0
                                    << QList<QPoint>{{256, 64}, {224, 80}, {224, 64}, {144, 32}};
    QTest::newRow("unseen and flat neighbours do not differ")
        << QList<QByteArray>{"?????", "???o?", "?___?", "?????", "?????"} << 0
        << QList<QPoint>{{128, 16}, {144, 16}, {128, 32}, {144, 32}};
}

void TestMapRenderer::joinedSurface()
{
    QFETCH(QList<QByteArray>, rows);
    QFETCH(int, tick);
    QFETCH(QList<QPoint>, sources);
    m_display->MapLine(Map5Cells('N', rows));
    if (tick == 1)
        m_display->StepAnimation();
    const QImage canvas = Draw();
    const QPoint quarters[] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (int q = 0; q < 4; ++q) {
        const QPoint at = QPoint(X0(2), Y0(2)) + quarters[q] + QPoint(1, 1);
        QCOMPARE(canvas.pixel(at), Sheet(sources[q].x() + 1, sources[q].y() + 1));
    }
}

void TestMapRenderer::shadowStripUnderWall()
{
    m_display->MapLine(Map5Cells('N', {":#:::", ":::::", "?????"}));
    QImage canvas = Draw();
    QCOMPARE(canvas.pixel(X0(1) + 1, Y0(1) + 1), Sheet(321, 65));  // 32 x 8 strip
    QCOMPARE(canvas.pixel(X0(1) + 20, Y0(1) + 7), Sheet(340, 71));
    QCOMPARE(canvas.pixel(X0(1) + 1, Y0(1) + 9), Sheet(32 + 1, 16 + 9));  // grass below the strip
    QCOMPARE(canvas.pixel(X0(2) + 1, Y0(1) + 1), Sheet(321, 65));         // 8 x 8 corner from the north-west
    QCOMPARE(canvas.pixel(X0(2) + 9, Y0(1) + 1), Sheet(32 + 9, 16 + 1));

    m_display->MapLine(Map5Cells('N', {":::::", ":::::", "?????"}));
    canvas = Draw();
    QCOMPARE(canvas.pixel(X0(1) + 1, Y0(1) + 1), Sheet(33, 17));
}

void TestMapRenderer::gapTreeInThreeTreeBlock()
{
    const QPoint probe(X0(1) + 20, Y0(1) - 10);
    const QRgb gapTree = Sheet(96 + 4, 22);      // tile 3 drawn at (x0 + 16, y0 - 32) of cell (1, 1)
    const QRgb treeBehind = Sheet(96 + 20, 38);  // tree (1, 0) at its own place
    m_display->Map57Line(Map7Cells('N', {":TT::::", "::T::::"}));
    m_display->Map57Line("#m57 .");
    QCOMPARE(Draw().pixel(probe), gapTree);
    m_display->Map57Line(Map7Cells('N', {":TT::::", "TT:::::"}));
    m_display->Map57Line("#m57 .");
    QCOMPARE(Draw().pixel(probe), gapTree);
    m_display->Map57Line(Map7Cells('N', {":TT::::", ":::::::"}));
    m_display->Map57Line("#m57 .");
    QCOMPARE(Draw().pixel(probe), treeBehind);
}

void TestMapRenderer::tableItemRules()
{
    // 5 x 5: a table with an item shows tile 21 only.
    m_display->MapLine(Map5Cells('N', {"?????", "?x???", "?????"}, {"", "  . "}));
    QCOMPARE(Draw().pixel(X0(1) + 5, Y0(1) + 5), Sheet(160 + 5, 48 + 21));

    // 7 x 7: the table and the item icon raised by 12 pixels; on grass the icon stands at y0 - 4.
    m_display->Map57Line(
        Map7Cells('N', {"???????", "?x:????", "???????"}, {{QPoint(1, 1), 0x30}, {QPoint(2, 1), 0x30}}));
    m_display->Map57Line("#m57 .");
    const QImage canvas = Draw();
    QCOMPARE(canvas.pixel(X0(1) + 5, Y0(1) + 5), BlockColour(6, 1, kItemTag));   // icon 3, local (5, 21)
    QCOMPARE(canvas.pixel(X0(1) + 5, Y0(1) + 20), Sheet(448 + 5, 36));           // tile 14 below it
    QCOMPARE(canvas.pixel(X0(2) + 5, Y0(1) + 20), BlockColour(6, 1, kItemTag));  // icon 3, local (5, 24)
}

void TestMapRenderer::smallFiguresSideBySide()
{
    m_display->MapLine(Map5Cells('N', {}));
    m_display->MapLine(Map5Figure(1, 1, 'F', "A"));
    QImage canvas = Draw();
    QCOMPARE(canvas.pixel(32 + 34 + 2, 32 + 58 + 2), Character(0, 64 + 2));  // alone: +34
    m_display->MapLine(Map5Figure(1, 1, 'R', "B"));
    canvas = Draw();
    QCOMPARE(canvas.pixel(32 + 26 + 2, 32 + 58 + 2), Character(0, 64 + 2));
    QCOMPARE(canvas.pixel(32 + 42 + 2, 32 + 58 + 2), Character(0, 32 + 2));
    m_display->MapLine(Map5Figure(1, 1, 'L', "C"));
    QCOMPARE(Draw().pixel(32 + 26 + 2, 32 + 58 + 2), Character(0, 96 + 2));  // the third over the first
    m_display->MapLine(Map5Figure(3, 1, 'B', "D", "00", {}, true));
    QCOMPARE(Draw().pixel(96 + 26 + 2, 32 + 58 + 2), Character(32, 2));  // large, frame 0 from x 32
}

void TestMapRenderer::balloonsBlinkAndLabels()
{
    m_display->Map57Line(Map7Cells('N', {}));
    m_display->Map57Line(Map7One(2, 2, 'F', "Wolfgang", "20"));
    m_display->Map57Line("#m57 .");
    const int x = 64 + 34, y = 64 + 58;
    QImage canvas = Draw();
    QCOMPARE(canvas.pixel(x + 2, y + 12), Character(0, 64 + 12));
    QCOMPARE(canvas.pixel(x + 2, y - 24 + 2), BlockColour(14, 0, kBalloonTag));  // mark 8 from (224, 0)
    m_display->StepAnimation();
    canvas = Draw();
    QCOMPARE(canvas.pixel(x + 2, y + 12), Character(16, 64 + 12));               // second frame
    QCOMPARE(canvas.pixel(x + 2, y - 24 + 2), BlockColour(14, 2, kBalloonTag));  // other row

    const QRect label(X0(2), Y0(2) + 10, 40, 14);
    QVERIFY(Draw(kNoon, true).copy(label) != Draw(kNoon, false).copy(label));
}

void TestMapRenderer::legendShowsFifteenNames()
{
    m_display->MapLine(Map5Cells('N', {}));
    for (int i = 0; i < 20; ++i)
        m_display->MapLine(Map5Figure(i / 3, 0, 'F', "N" + QByteArray::number(i)));
    m_display->MapLine(Map5Figure(4, 4, 'F', "N20"));
    m_display->MapLine("#map .");
    QCOMPARE(m_display->Model().Names().size(), size_t(21));
    const QImage canvas = Draw();
    for (int i = 0; i < 15; ++i)
        QCOMPARE(canvas.pixel(192 + 63, 46 + 13 * i + 2), qRgb(0, 0, 0));
    QCOMPARE(canvas.pixel(192 + 63, 250), Sky(255));
}

void TestMapRenderer::nameLineInvertsToFigure()
{
    // A figure in column 5 of the 5 x 5 map: its line runs straight down from the legend's edge.
    m_display->MapLine(Map5Cells('N', {}));
    m_display->MapLine(Map5Figure(5, 3, 'F', "Far"));
    const QImage plain = Draw();
    m_display->SetNameLine(true);
    const QImage lined = Draw();
    QCOMPARE(lined.pixel(192, 100), plain.pixel(192, 100) ^ 0x00ffffff);
    QCOMPARE(lined.pixel(192, 159), plain.pixel(192, 159) ^ 0x00ffffff);
    QCOMPARE(lined.pixel(192, 160), plain.pixel(192, 160));  // the end point itself is not drawn
    QCOMPARE(lined.pixel(193, 100), plain.pixel(193, 100));
}

void TestMapRenderer::captionOnlyOnCompleteSevenMap()
{
    auto banner = [&] { return Draw().copy(0, 0, 325, 38); };
    const QImage empty = banner();
    m_display->SetCaption("Forest");
    QCOMPARE(banner(), empty);  // map mode 40
    m_display->Map57Line(Map7Cells('N', {}));
    m_display->Map57Line("#m57 .");
    const QImage withCaption = banner();
    QVERIFY(withCaption != empty);
    bool grey = false;
    for (int y = 0; y < 38; ++y)
        for (int x = 82; x < 242; ++x)
            grey = grey || withCaption.pixel(x, y) == qRgb(128, 128, 128);
    QVERIFY(grey);
}

// Opaque patches in the frame where it meets a figure, a balloon, a name label, the legend, the
// compass, the sun and the caption: the frame covers the figures with their balloons and labels, and
// everything drawn after it covers the frame.
void TestMapRenderer::layersWhereTheyOverlap()
{
    const QRgb frameColour = qRgb(250, 10, 250);
    QImage frame(325, 305, QImage::Format_RGB32);
    frame.fill(CDrawBitmap::kTeal);
    QPainter painter(&frame);
    painter.fillRect(60, 100, 30, 8, frameColour);    // across the figure of cell (1, 1)
    painter.fillRect(190, 40, 70, 10, frameColour);   // behind the first legend name's top
    painter.fillRect(0, 40, 40, 40, frameColour);     // behind the compass
    painter.fillRect(270, 248, 50, 50, frameColour);  // behind the sun
    painter.fillRect(0, 0, 325, 38, frameColour);     // the banner, behind the caption
    painter.end();
    m_display->Pictures().frame.Attach(frame);

    // A small figure alone stands at (cx + 34, cy + 58): cell (1, 1) at (66, 90). The balloon of the
    // second of two small figures in cell (4, 0) is 32 x 32 from (162, 34), so its last two columns
    // lie under the legend's first box (64 x 16 from (192, 47)).
    m_display->MapLine(Map5Cells('N', {}));
    m_display->MapLine(Map5Figure(4, 0, 'F', "A"));
    m_display->MapLine(Map5Figure(4, 0, 'F', "B", "20"));
    m_display->MapLine(Map5Figure(1, 1, 'F', "C"));
    m_display->MapLine("#map .");
    const QImage canvas = Draw();
    QCOMPARE(canvas.pixel(70, 95), Character(4, 64 + 5));              // the figure where the frame is clear
    QCOMPARE(canvas.pixel(70, 104), frameColour);                      // the frame over the figure
    QCOMPARE(canvas.pixel(191, 58), BlockColour(15, 1, kBalloonTag));  // the balloon beside the box
    QCOMPARE(canvas.pixel(193, 58), qRgb(0, 0, 0));  // the legend box over the balloon, between two names
    QCOMPARE(canvas.pixel(255, 48), qRgb(0, 0, 0));  // the legend box over the frame
    QCOMPARE(canvas.pixel(255, 45), frameColour);    // the frame above the box
    QCOMPARE(canvas.pixel(10, 48), BlockColour(0, 0, kCompassTag));  // the compass over the frame
    QCOMPARE(canvas.pixel(4, 48), frameColour);
    QCOMPARE(canvas.pixel(276, 254), BlockColour(0, 0, kSunMoonTag));  // the sun over the frame
    QCOMPARE(canvas.pixel(271, 250), frameColour);

    // The caption (7 x 7 map only) over the frame's banner.
    m_display->SetCaption("Forest");
    m_display->Map57Line(Map7Cells('N', {}));
    m_display->Map57Line("#m57 .");
    const QImage banner = Draw().copy(82, 0, 160, 38);
    bool grey = false, black = false;
    for (int y = 0; y < banner.height(); ++y) {
        for (int x = 0; x < banner.width(); ++x) {
            grey = grey || banner.pixel(x, y) == qRgb(128, 128, 128);
            black = black || banner.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    QVERIFY(grey && black);
    QCOMPARE(banner.pixel(0, 0), frameColour);

    // The name labels of the 7 x 7 map belong to the figures: under the frame, which hides them
    // where it is opaque (the label of cell (2, 2) starts at (x0, y0 + 10)).
    const QRect label(X0(2), Y0(2) + 10, 40, 14);
    QPainter over(&frame);
    over.fillRect(label, frameColour);
    over.end();
    m_display->Pictures().frame.Attach(frame);
    m_display->Map57Line(Map7Cells('N', {}));
    m_display->Map57Line(Map7One(2, 2, 'F', "Wolfgang"));
    m_display->Map57Line("#m57 .");
    const QImage labelled = Draw(kNoon, true);
    QCOMPARE(labelled.copy(label), Draw(kNoon, false).copy(label));
    QCOMPARE(labelled.pixel(label.center()), frameColour);
}

void TestMapRenderer::incompleteMapIsNotShown()
{
    QVERIFY(m_display->DrawMap(kNoon, false));
    m_display->Map57Line(Map7Cells('N', {}));
    QVERIFY(!m_display->DrawMap(kNoon, false));
    m_display->Map57Line("#m57 .");
    QVERIFY(m_display->DrawMap(kNoon, false));
}

void TestMapRenderer::timerAndStepAnimation()
{
    // 5 x 5: the timer repaints once the tick is above 3.
    QList<bool> repaints;
    for (int i = 0; i < 5; ++i)
        repaints << m_display->TimerStep();
    QCOMPARE(repaints, (QList<bool>{false, false, false, true, true}));
    m_display->StepAnimation();  // tick 5 is odd: 0
    QCOMPARE(m_display->Tick(), 0);
    m_display->StepAnimation();
    QCOMPARE(m_display->Tick(), 1);
    QVERIFY(!m_display->TimerStep() && !m_display->TimerStep());
    QVERIFY(m_display->TimerStep());

    // 7 x 7 still arriving: no repaint; complete: repaint, and the map stays complete.
    m_display->Map57Line(Map7Cells('N', {}));
    QVERIFY(!m_display->TimerStep());
    m_display->Map57Line("#m57 .");
    QVERIFY(m_display->TimerStep());
    QVERIFY(m_display->Model().IsComplete());

    while (m_display->Tick() != 511)
        m_display->TimerStep();
    m_display->TimerStep();
    QCOMPARE(m_display->Tick(), 4);
}

void TestMapRenderer::badPicturesStillDraw()
{
    // A tile sheet far smaller than 1024 x 96, every terrain code, figures everywhere, odd names.
    m_display->Pictures().tileSheet.Attach(TileSheet(100, 50));
    m_display->Pictures().items.DeleteObject();
    m_display->Map57Line(
        Map7Cells('N', {" :+T_o@", "#HI=[{|", "x%/>?!_", "TTT_:::", "TT_#x%=", "o>@::::", "_______"},
                  {{QPoint(0, 2), char(0x78)}, {QPoint(1, 2), char(0x7f)}, {QPoint(4, 4), char(0x38)}}));
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            m_display->Map57Line(Map7Two(column, row, "\x82\xa0\x82\xa2\x82\xa4", "a/b"));
    m_display->Map57Line(Map7One(6, 6, 'Q', "\x82", "7F", "..", true, "99"));
    m_display->Map57Line("#m57 .");
    m_display->SetCaption("\x82\xa0\x82");
    m_display->SetNameLine(true);
    QVERIFY(m_display->DrawMap(QTime(23, 59), true));
    QCOMPARE(m_display->Canvas().size(), QSize(325, 305));
    // The sky still shows outside the clipped terrain.
    QCOMPARE(m_display->Canvas().pixel(300, 300), SkyColour((1439 + 300) % 1440));
}

QTEST_MAIN(TestMapRenderer)
#include "TestMapRenderer.moc"
