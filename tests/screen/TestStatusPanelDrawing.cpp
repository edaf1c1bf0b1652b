#include "CStatusPanel.h"
#include "StatusPanelLayout.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Synthetic artwork: every region that the panel copies from has its own colour.
const QColor kBackground(10, 10, 10);
// No artwork colour is pure white, pure black or the grey (128, 128, 128), so a pixel of one of
// these can only come from text.
const QColor kGaugeFrame(20, 20, 20);
const QColor kHpBar(200, 0, 0);
const QColor kMpBar(0, 0, 200);
const QColor kMoveFrame(30, 30, 30);
const QColor kStateTabs(40, 40, 40);
const QColor kChatTabs(50, 50, 50);
const QColor kKeypad(60, 60, 60);
const QColor kKeypadPressed(70, 70, 70);
const QColor kChatButtons(80, 80, 80);
const QColor kChatSelected(90, 90, 90);
// The panel leaves this colour out when it copies the move frame, so that the background shows
// through.
const QColor kTeal(0, 128, 128);

void Save(const QString& dir, int id, QSize size, const QList<QPair<QRect, QColor>>& regions)
{
    // A new QImage has undefined pixels, so the regions together have to cover the whole size.
    // They are painted in order, a later one over an earlier one.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const auto& [rect, colour] : regions)
        painter.fillRect(rect, colour);
    painter.end();
    // QVERIFY leaves only this helper when it fails; the failure is recorded for the running test
    // all the same.
    QVERIFY(image.save(QStringLiteral("%1/%2.png").arg(dir).arg(id)));
}

QByteArray StatusLine(int hp, int hpMax, int mp, int mpMax)
{
    // The blank name takes its 31 bytes so that hp starts at column 40. The line ends after the
    // fourth number; none may have more than five digits, or those behind it would shift.
    return "#status " + QByteArray(31, ' ') + " " + QByteArray::number(hp).rightJustified(5) + " "
        + QByteArray::number(hpMax).rightJustified(5) + " " + QByteArray::number(mp).rightJustified(5) + " "
        + QByteArray::number(mpMax).rightJustified(5);
}

bool HasColour(const QImage& image, QRect area, QColor colour)
{
    // right() and bottom() of a QRect are the last pixels inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

}  // namespace

class TestStatusPanelDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void backgroundTiles();
    void gauges_data();
    void gauges();
    void gaugesEmptyBeforeFirstStatus();
    void movePage();
    void statePage();
    void chatPage();

private:
    QColor At(int x, int y) const { return m_panel->Picture().pixelColor(x, y); }

    QTemporaryDir m_art;
    CStatusPanel* m_panel = nullptr;
};

void TestStatusPanelDrawing::initTestCase()
{
    QVERIFY(m_art.isValid());
    const QString dir = m_art.path();
    Save(dir, 134, {325, 205}, {{QRect(0, 0, 325, 205), kBackground}});
    Save(dir, 199, {255, 51}, {{QRect(0, 0, 255, 51), kGaugeFrame}});
    Save(dir, 143, {195, 30}, {{QRect(0, 0, 195, 15), kHpBar}, {QRect(0, 15, 195, 15), kMpBar}});
    // The move frame's top left corner is transparent.
    Save(dir, 139, {259, 195},
         {{QRect(0, 0, 259, 115), kMoveFrame},
          {QRect(0, 0, 4, 4), kTeal},
          {QRect(0, 115, 259, 40), kStateTabs},
          {QRect(0, 155, 259, 40), kChatTabs}});
    // Released keys lie on the left of the picture and pressed ones on the right, from x 240.
    // Picture 144 is split in the same way at x 104.
    Save(dir, 140, {486, 83}, {{QRect(0, 0, 240, 83), kKeypad}, {QRect(240, 0, 246, 83), kKeypadPressed}});
    Save(dir, 144, {208, 60}, {{QRect(0, 0, 104, 60), kChatButtons}, {QRect(104, 0, 104, 60), kChatSelected}});
}

void TestStatusPanelDrawing::init()
{
    m_panel = new CStatusPanel;
    m_panel->resize(CStatusPanel::kWidth, 500);
    // The artwork is loaded before the panel is shown, and the height of 500 is more than twice
    // that of the background picture.
    m_panel->LoadArtwork(m_art.path());
    m_panel->show();
}

void TestStatusPanelDrawing::cleanup()
{
    delete m_panel;
    m_panel = nullptr;
}

void TestStatusPanelDrawing::backgroundTiles()
{
    QCOMPARE(At(0, 203), kBackground);
    // The background picture has 205 rows, so a single copy of it cannot reach row 499.
    QCOMPARE(At(0, 499), kBackground);
    QCOMPARE(At(300, 300), kBackground);
}

void TestStatusPanelDrawing::gauges_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("hpWidth");
    QTest::addColumn<int>("mpWidth");
    // 50 * 195 / 200 = 48.75 gives 48 pixels; 200 of 200 gives the full 195.
    QTest::newRow("50/200, 200/200") << StatusLine(50, 200, 200, 200) << 48 << 195;
    QTest::newRow("maximum 0") << StatusLine(50, 0, 0, 0) << 0 << 0;
    // Not limited in width, but the bar picture ends at 195.
    QTest::newRow("300/200") << StatusLine(300, 200, 1, 195) << 195 << 1;
    // Values above 2^16, read from the five-digit fields.
    QTest::newRow("99990/99991, 65537/99999") << StatusLine(99990, 99991, 65537, 99999) << 194 << 127;
    QTest::newRow("65535/65536, 70000/99999") << StatusLine(65535, 65536, 70000, 99999) << 194 << 136;
}

void TestStatusPanelDrawing::gauges()
{
    QFETCH(QByteArray, line);
    QFETCH(int, hpWidth);
    QFETCH(int, mpWidth);
    // Both bars are filled to the full 195 pixels first.
    m_panel->SetStatus(StatusLine(1000, 1000, 1000, 1000));
    m_panel->SetStatus(line);  // a narrower bar leaves nothing of the wider one
    // The bar starts at x 80. For width 48 its last pixel is 127, and 128 must be frame again; for
    // width 0 the frame already shows at 80. A failing QCOMPARE returns from the lambda only, so
    // the second bar is still checked.
    const auto check = [&](int y, int width, QColor bar) {
        if (width > 0)
            QCOMPARE(At(80 + width - 1, y), bar);
        QCOMPARE(At(80 + width, y), kGaugeFrame);
    };
    check(27 + 14, hpWidth, kHpBar);
    check(47, mpWidth, kMpBar);
    QCOMPARE(At(79, 30), kGaugeFrame);
    // The numbers: white over a black shadow, right of x 137.
    QVERIFY(HasColour(m_panel->Picture(), QRect(137, 27, 60, 16), Qt::white));
    QVERIFY(HasColour(m_panel->Picture(), QRect(137, 27, 60, 18), Qt::black));
}

void TestStatusPanelDrawing::gaugesEmptyBeforeFirstStatus()
{
    // No bars and no numbers until the server says what they are; a "#cond" changes nothing of that.
    m_panel->SetConditions("#cond *------");
    const QRect gauges(80, 27, 195, 40);
    QVERIFY(!HasColour(m_panel->Picture(), gauges, kHpBar));
    QVERIFY(!HasColour(m_panel->Picture(), gauges, kMpBar));
    QVERIFY(!HasColour(m_panel->Picture(), QRect(137, 27, 80, 40), Qt::white));
    // The same places are looked at after a status line, which shows that the checks above were
    // looking where bar and digits appear.
    m_panel->SetStatus(StatusLine(1000, 1000, 1000, 1000));
    QCOMPARE(At(80 + 194, 30), kHpBar);
    QVERIFY(HasColour(m_panel->Picture(), QRect(137, 27, 60, 16), Qt::white));
}

void TestStatusPanelDrawing::movePage()
{
    QCOMPARE(At(33, 73), kBackground);  // transparent corner of the frame
    QCOMPARE(At(40, 80), kMoveFrame);
    QCOMPARE(At(38, 96), kKeypad);

    const QRect eight = StatusPanelLayout::KeypadButtonRect(1);
    QTest::mousePress(m_panel, Qt::LeftButton, {}, eight.center());
    QCOMPARE(At(eight.left(), eight.top()), kKeypadPressed);
    QCOMPARE(At(eight.left() + 39, eight.top() + 27), kKeypadPressed);
    QCOMPARE(At(eight.left() + 40, eight.top()), kKeypad);
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, eight.center());
    QCOMPARE(At(eight.left(), eight.top()), kKeypad);
}

void TestStatusPanelDrawing::statePage()
{
    m_panel->SetStatus(StatusLine(1, 1, 1, 1));
    m_panel->SetPage(CStatusPanel::StatePage);
    m_panel->RedrawPanel();
    QCOMPARE(At(33, 73), kStateTabs);
    // The tab strip is 40 rows high from y 73, so y 113 is the first row below it.
    QCOMPARE(At(33, 113), kMoveFrame);  // the body from rows 40-114
    QVERIFY(HasColour(m_panel->Picture(), QRect(45, 98, 60, 16), QColor(128, 128, 128)));
    QVERIFY(HasColour(m_panel->Picture(), QRect(45, 152, 30, 16), QColor(128, 128, 128)));
}

void TestStatusPanelDrawing::chatPage()
{
    m_panel->SetPage(CStatusPanel::ChatPage);
    m_panel->RedrawPanel();
    QCOMPARE(At(33, 73), kChatTabs);
    QCOMPARE(At(50, 110), kChatButtons);    // Shout
    QCOMPARE(At(100, 130), kChatSelected);  // Normal, the initial mode
    QCOMPARE(At(147, 167), kChatButtons);

    QTest::mouseClick(m_panel, Qt::LeftButton, {}, QPoint(60, 118));  // Shout
    // Just one button is shown selected: Shout takes the selected half of the picture and Normal
    // goes back to the plain one.
    QCOMPARE(At(50, 110), kChatSelected);
    QCOMPARE(At(100, 130), kChatButtons);
}

QTEST_MAIN(TestStatusPanelDrawing)
#include "TestStatusPanelDrawing.moc"
