#include "CMapWnd.h"
#include "MapFixtures.h"
#include "core/CSettings.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace MapFixtures;

class TestMapWnd : public QObject
{
    Q_OBJECT

private slots:
    void nameLineFollowsMouse_data();
    void nameLineFollowsMouse();
    void doubleClickTogglesAndMenuSetsQuietly();
    void paintsWithoutPictures();

private:
    void Send(CMapWnd& window, QEvent::Type type, QPoint pos)
    {
        QMouseEvent event(type, pos, window.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
};

void TestMapWnd::nameLineFollowsMouse_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("on");
    QTest::newRow("middle") << QPoint(160, 150) << true;
    QTest::newRow("left edge, top") << QPoint(10, 5) << false;
    QTest::newRow("right edge, top") << QPoint(320, 20) << false;
    // A side edge low down, or the top away from the sides, leaves the line on: these rows need
    // both to switch it off.
    QTest::newRow("left edge, lower") << QPoint(10, 200) << true;
    QTest::newRow("middle of the top") << QPoint(100, 2) << true;
}

void TestMapWnd::nameLineFollowsMouse()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, on);
    QTemporaryDir dir;
    const CSettings settings;
    CMapWnd window(settings, dir.path());
    window.SetNameLine(!on);
    QSignalSpy changed(&window, &CMapWnd::NameLineChanged);
    Send(window, QEvent::MouseMove, pos);
    QCOMPARE(window.IsNameLine(), on);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), on);
    Send(window, QEvent::MouseMove, pos);
    QCOMPARE(changed.count(), 1);
}

void TestMapWnd::doubleClickTogglesAndMenuSetsQuietly()
{
    QTemporaryDir dir;
    const CSettings settings;
    CMapWnd window(settings, dir.path());
    QSignalSpy changed(&window, &CMapWnd::NameLineChanged);
    QVERIFY(!window.IsNameLine());
    Send(window, QEvent::MouseButtonDblClick, QPoint(5, 5));
    QVERIFY(window.IsNameLine());
    Send(window, QEvent::MouseButtonDblClick, QPoint(5, 5));
    QVERIFY(!window.IsNameLine());
    QCOMPARE(changed.count(), 2);
    window.SetNameLine(true);
    QVERIFY(window.IsNameLine());
    QCOMPARE(changed.count(), 2);
}

void TestMapWnd::paintsWithoutPictures()
{
    QTemporaryDir dir;
    const CSettings settings;
    CMapWnd window(settings, dir.path());
    QCOMPARE(window.size(), QSize(325, 305));
    window.SetPlayerName("#name Alice");
    window.MapLine(Map5Cells('N', {":::::", "TT_TT"}));
    window.MapLine(Map5Figure(1, 1, 'F', "Bob", "20"));
    window.MapLine("#map .");
    window.SetTileSet("#mapset ../../etc/passwd");
    QCOMPARE(window.Display().Pictures().tileSheet.IsEmpty(), true);
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.size(), QSize(325, 305));
}

QTEST_MAIN(TestMapWnd)
#include "TestMapWnd.moc"
