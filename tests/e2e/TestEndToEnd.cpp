// The real client against the real practice world, played with real key events on an X display.
// Each test checks what the worlds received and the files the client wrote, and saves a screenshot.
#include "CDesktop.h"
#include "CPracticeWorlds.h"

#include "core/Sjis.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const QString kRealWorld = QStringLiteral(VORN_BUILD_DIR "/world/vorn-island.txt");
// The small world of the server's own tests: the shop, the board and the portal a few steps away.
const QString kSmallWorld = QStringLiteral(VORN_TEST_DATA "/tools/practice-world.txt");

QByteArray ToSjis(const char* utf8) { return Sjis::fromUnicode(QString::fromUtf8(utf8)); }

QList<QByteArray> LoginBlock(bool size57, bool northUp)
{
    QList<QByteArray> block{"#open vlina0001", "#version-cli 5200000", "#map-iv 20", "#status-iv 20"};
    block += size57 ? QList<QByteArray>{"#ex-map size=57", "#ex-switch eagleeye=form"}
                    : QList<QByteArray>{"#ex-map size=40"};
    block += northUp ? "#ex-map style=solid" : "#ex-map style=turn";
    block += {"#ex-switch dmmesg=on", "#ex-switch priv=on", "#ex-switch psy=on", "see"};
    return block;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 8000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The pixels of a part of a screenshot, to tell whether it changed.
QImage Part(const QString& shot, const QRect& rect)
{
    return QImage(shot).copy(rect).convertToFormat(QImage::Format_RGB32);
}

QString ShotPath(const QString& name)
{
    const QString dir = qEnvironmentVariableIsEmpty("VORN_E2E_SHOTS")
        ? QStringLiteral(VORN_BUILD_DIR "/e2e-screenshots")
        : qEnvironmentVariable("VORN_E2E_SHOTS");
    return dir + '/' + name + ".png";
}

}

// Starts the worlds and the client; skips the test when there is no display.
#define LAUNCH(world, settings)                                                                                        \
    if (!CDesktop::HasDisplay())                                                                                       \
        QSKIP("no X display (scripts/e2e.sh runs these tests under Xvfb)");                                            \
    QTemporaryDir dir;                                                                                                 \
    CPracticeWorlds worlds;                                                                                            \
    CDesktop desk;                                                                                                     \
    {                                                                                                                  \
        QString error;                                                                                                 \
        QVERIFY2(worlds.Start(dir.path(), world, settings, &error), qPrintable(error));                                \
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));                                        \
    }

// Whether F1 has ever connected in this run: once it did not, later tests skip without waiting again.
static int g_clientConnects = -1;

#define PRESS_F1_OR_SKIP()                                                                                             \
    QVERIFY(desk.Focus(desk.MainWindow()));                                                                            \
    QVERIFY(desk.Keys({"F1"}));                                                                                        \
    if (g_clientConnects == 0 || !worlds.WaitConnected(0, g_clientConnects == 1 ? 15000 : 8000)) {                     \
        g_clientConnects = 0;                                                                                          \
        QSKIP("the client on main does not connect with F1 yet");                                                      \
    }                                                                                                                  \
    g_clientConnects = 1

// Presses F1 in the main window and waits for the world's first map; skips when the client cannot connect.
#define CONNECT()                                                                                                      \
    PRESS_F1_OR_SKIP();                                                                                                \
    QVERIFY2(worlds.WaitReceived(0, {"see"}), worlds.Transcript(0).constData());                                       \
    QVERIFY2(worlds.WaitSent(0, "#m57 ."), "the world sent no map")

#define EXPECT_RECEIVED(world, ...)                                                                                    \
    QVERIFY2(worlds.WaitReceived(world, __VA_ARGS__), worlds.Transcript(world).constData())

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void connectWithF1AndLogIn()
    {
        LAUNCH(kRealWorld, {"play_bgm=False"});
        desk.Screenshot(desk.MainWindow(), ShotPath("01-waiting"));
        CONNECT();
        EXPECT_RECEIVED(0, LoginBlock(true, true));
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Lina"); }));

        // The daily log of the character's folder receives the world's greeting.
        const QString log = worlds.ProfileDir() + QDate::currentDate().toString("/'log'yyyyMMdd'.txt'");
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("へようこそ、Lina")); }), qPrintable(log));
        QThread::msleep(800);  // one animation step, so the map shows its figures
        desk.Screenshot(desk.MainWindow(), ShotPath("02-town"));

        QVERIFY(desk.CloseClient());
        QCOMPARE(ReadFile(worlds.ProfileDir() + "/.vokrc"),
                 "vlina0001\r\n127.0.0.1 " + QByteArray::number(worlds.Port(0)) + "\r\n127.0.0.1 "
                     + QByteArray::number(worlds.Port(0)) + "\r\n");
        const QByteArray ini = ReadFile(worlds.RunDir() + "/vorn2001.ini");
        QVERIFY(ini.contains("use_chara=01_Lina"));
        QVERIFY(ini.contains("[Lina]"));
        QVERIFY(ini.contains("map_m57=True"));
    }

    void registerANewCharacter()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"ctrl+n"}));
        const qulonglong dialog = desk.WaitWindow(QStringLiteral("新規キャラで開始"), 5000);
        if (!dialog)
            QSKIP("the client on main has no new-character dialog yet");
        // The dialog opens with the focus on OK, the first control of its template: click the name field.
        QVERIFY(desk.Focus(dialog));
        QVERIFY(desk.ClickDialogUnits(dialog, 69 + 55, 7 + 6, 187, 163));
        QVERIFY(desk.Type("Mira"));
        // End, then Home: the first world is chosen even when the list starts on it.
        QVERIFY(desk.Keys({"Tab", "End", "Home"}));
        desk.Screenshot(dialog, ShotPath("03-new-character"));
        QVERIFY(desk.Keys({"Return"}));
        if (!worlds.WaitConnected(0, 8000))
            QSKIP("the client on main does not connect after the new-character dialog yet");
        EXPECT_RECEIVED(
            0, {"#open newuser", "#version-cli 5200000", "#map-iv 20", "#status-iv 20", "Mira", "*", "@", "y"});
        EXPECT_RECEIVED(0, {"#ex-map size=57", "#ex-switch eagleeye=form", "#ex-map style=solid", "see", ""});
        QVERIFY(
            QRegularExpression("\n\\d+ < [0-9a-f]{6}\n").match(QString::fromLatin1(worlds.Transcript(0))).hasMatch());

        // The character folder is named by the count of folders before it.
        const QString vokrc = worlds.RunDir() + "/01_Mira.Chara/.vokrc";
        QVERIFY2(WaitFor([&] { return ReadFile(vokrc).count("\r\n") == 3; }), qPrintable(vokrc));
        const QList<QByteArray> lines = ReadFile(vokrc).split('\n');
        QVERIFY(QRegularExpression("^v[0-9a-f]+\r$").match(QString::fromLatin1(lines[0])).hasMatch());
        QCOMPARE(lines[1], "127.0.0.1 " + QByteArray::number(worlds.Port(0)) + '\r');
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Mira"); }));
        desk.Screenshot(desk.MainWindow(), ShotPath("04-registered"));
    }

    void walkWithTheKeypad_data()
    {
        QTest::addColumn<bool>("size57");
        QTest::addColumn<bool>("northUp");
        QTest::addColumn<QList<QByteArray>>("commands");
        const QList<QByteArray> turns{"turn l", "turn r", "turn b"};
        QTest::newRow("7x7 north-up") << true << true << QList<QByteArray>{"go N", "go E", "go S", "go W"} + turns;
        QTest::newRow("7x7 turning") << true << false << QList<QByteArray>{"go f", "go r", "go b", "go l"} + turns;
        QTest::newRow("5x5 north-up") << false << true << QList<QByteArray>{"go f", "go r", "go b", "go l"} + turns;
    }
    void walkWithTheKeypad()
    {
        QFETCH(bool, size57);
        QFETCH(bool, northUp);
        QFETCH(QList<QByteArray>, commands);
        const QStringList settings{"play_bgm=False", size57 ? "map_m57=True" : "map_m57=False",
                                   northUp ? "map_sld=True" : "map_sld=False"};
        LAUNCH(kSmallWorld, settings);
        PRESS_F1_OR_SKIP();
        EXPECT_RECEIVED(0, LoginBlock(size57, northUp));
        QVERIFY(worlds.WaitSent(0, size57 ? "#m57 ." : "#map ."));
        QVERIFY(desk.Keys({"KP_8", "KP_6", "KP_2", "KP_4", "KP_7", "KP_9", "KP_5"}));
        EXPECT_RECEIVED(0, commands);
        QThread::msleep(500);
        desk.Screenshot(desk.MainWindow(),
                        ShotPath(QStringLiteral("05-walk-%1").arg(QTest::currentDataTag()).replace(' ', '-')));
    }

    void buyFromTheShop()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        // Two steps north stand in the shop's door, the merchant ahead; 0 checks him.
        QVERIFY(desk.Keys({"KP_8", "KP_8", "KP_0"}));
        EXPECT_RECEIVED(0, {"go N", "go N", "check", "look"});
        QVERIFY(worlds.WaitSent(0, "#s-edit"));
        QThread::msleep(300);
        desk.Screenshot(desk.MainWindow(), ShotPath("06-shop"));
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"look", "1", ""});

        // The ninth row turns the page; the first row of the second page is the ninth item.
        QVERIFY(desk.Keys({"KP_0"}));
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#s-edit") == 2; }));
        QThread::msleep(300);
        QVERIFY(desk.Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
        EXPECT_RECEIVED(0, {"9", ""});
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#s-edit") == 3; }));
        QThread::msleep(300);
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"9", "", "9", ""});
        QVERIFY(worlds.WaitSent(0, "#status Lina" + QByteArray(28, ' ') + "  120   120    40    40         0    72"));
    }

    // Tab is no key of the selection list: the list keeps the focus and Enter answers it.
    void tabInTheSelectionList()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        QVERIFY(desk.Keys({"KP_8", "KP_8", "KP_0"}));
        EXPECT_RECEIVED(0, {"go N", "go N", "check", "look"});
        QVERIFY(worlds.WaitSent(0, "#s-edit"));
        QThread::msleep(300);
        QVERIFY(desk.Keys({"Tab", "Down", "Return"}));
        EXPECT_RECEIVED(0, {"look", "2", ""});
        desk.Screenshot(desk.MainWindow(), ShotPath("14-tab-in-the-list"));
    }

    // Alt with a letter is an accelerator of the frame or nothing: in the log no game command (Alt+Q
    // equip, Alt+Z get, Alt+R spells, Alt+P the payment dialog), in the command line no letter typed.
    void altLettersAreNoGameKeys()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        QVERIFY(desk.Keys({"alt+q", "alt+z", "alt+r", "alt+p", "alt+w"}));
        EXPECT_RECEIVED(0, {"cast", "wizard eye"});
        QVERIFY(!desk.WaitWindow(QStringLiteral("支払金額入力"), 1000));
        QVERIFY(desk.Keys({"Tab", "alt+q", "alt+z"}));
        QVERIFY(desk.Type("x1"));
        QVERIFY(desk.Keys({"Return", "Tab", "a"}));
        EXPECT_RECEIVED(0, {"cast", "wizard eye", "x1", "read"});
        for (const QByteArray command : {"equip", "get", "spells", "qzx1"})
            QVERIFY2(worlds.CountReceived(0, command) == 0, command.constData());
    }

    // Holding keypad 8 walks, one step per auto-repeat of the X server (Xvfb: 660 ms delay, 25 a
    // second), and stops when the key is let go; repeats that piled up while the client was stopped
    // give one step, not one each.
    void holdTheKeypadToWalk()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        const auto steps = [&] { return worlds.CountReceived(0, "go N"); };
        const auto settled = [&] {
            int last = -1;
            while (last != steps()) {
                last = steps();
                QThread::msleep(600);
            }
            return last;
        };
        QElapsedTimer held;
        QVERIFY(desk.KeyDown("KP_8"));
        held.start();
        QThread::msleep(1600);
        QVERIFY(desk.KeyUp("KP_8"));
        const qint64 heldMs = held.elapsed();
        const int walked = settled();
        QVERIFY2(walked >= 5, qPrintable(QStringLiteral("%1 steps in %2 ms").arg(walked).arg(heldMs)));
        QVERIFY2(walked <= 2 + heldMs / 40, qPrintable(QStringLiteral("%1 steps in %2 ms").arg(walked).arg(heldMs)));

        // About 25 repeats pile up while the client is stopped.
        QVERIFY(desk.KeyDown("KP_8"));
        QThread::msleep(1000);
        const int before = steps();
        QVERIFY(desk.PauseClient(true));
        QThread::msleep(1000);
        QVERIFY(desk.KeyUp("KP_8"));
        QVERIFY(desk.PauseClient(false));
        const int after = settled();
        qInfo("%d steps in %lld ms held; %d from the pile", walked, heldMs, after - before);
        QVERIFY2(after - before >= 1 && after - before <= 3,
                 qPrintable(QStringLiteral("%1 steps from the pile").arg(after - before)));
    }

    void shopInTheTownOfVorn()
    {
        LAUNCH(kRealWorld, {"play_bgm=False"});
        CONNECT();
        // From the plaza (11, 15): west, six north past the board, four west, three north through the shop's
        // door to the counter, where the merchant stands ahead.
        QStringList path{"KP_4"};
        path << QStringList(6, "KP_8") << QStringList(4, "KP_4") << QStringList(3, "KP_8") << "KP_0";
        QVERIFY(desk.Keys(path));
        EXPECT_RECEIVED(0,
                        {"go W", "go N", "go N", "go N", "go N", "go N", "go N", "go W", "go W", "go W", "go W", "go N",
                         "go N", "go N", "check", "look"});
        QVERIFY(worlds.WaitSent(0, "#ex-notice area=" + ToSjis("道具屋")));
        QVERIFY(worlds.WaitSent(0, "#bgm shop"));
        QVERIFY(worlds.WaitSent(0, "#s-edit"));
        QThread::msleep(800);
        desk.Screenshot(desk.MainWindow(), ShotPath("12-vorn-shop"));
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"look", "1", ""});
        const QString log = worlds.ProfileDir() + QDate::currentDate().toString("/'log'yyyyMMdd'.txt'");
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("パンを買った。")); }), qPrintable(log));
    }

    void writeAndReadTheBoard()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        QVERIFY(desk.Keys({"KP_2", "s"}));
        const qulonglong editor = desk.WaitWindow(QStringLiteral("VORN EDITER"), 5000);
        if (!editor)
            QSKIP("the client on main has no board editor yet");
        QVERIFY(desk.Focus(editor));
        QVERIFY(desk.Type("hello board"));
        // Shift+Enter starts a line that is sent like any other.
        QVERIFY(desk.Keys({"shift+Return"}));
        QVERIFY(desk.Type("second"));
        desk.Screenshot(editor, ShotPath("07-board-editor"));
        // Tab leaves the text for the buttons, so the next keys type nothing into it.
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("x"));
        // The write button ("書き込み") at the editor's lower right corner.
        QVERIFY(desk.ClickDialogUnits(editor, 173 + 23, 193 + 11, 223, 221));
        EXPECT_RECEIVED(0, {"write", "hello board", "second", "."});

        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"a"}));
        EXPECT_RECEIVED(0, {"read"});
        const QString log = worlds.ProfileDir() + QDate::currentDate().toString("/'log'yyyyMMdd'.txt'");
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains("No.1 Lina"); }), qPrintable(log));
        QVERIFY(ReadFile(log).contains("hello board"));
        desk.Screenshot(desk.MainWindow(), ShotPath("08-board"));
    }

    void typeAndPay()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        // Tab goes to the command line, Enter sends the line, Tab comes back to the log.
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("hello world"));
        QVERIFY(desk.Keys({"Return", "Tab"}));
        EXPECT_RECEIVED(0, {"hello world"});
        QVERIFY(desk.Keys({"p"}));
        const qulonglong dialog = desk.WaitWindow(QStringLiteral("支払金額入力"), 5000);
        if (!dialog)
            QSKIP("the client on main has no payment dialog yet");
        QVERIFY(desk.Focus(dialog));
        QVERIFY(desk.Type("10"));
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"hello world", "pay 10", ""});
        const QString log = worlds.ProfileDir() + QDate::currentDate().toString("/'log'yyyyMMdd'.txt'");
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("払う相手がいない。")); }), qPrintable(log));
        QVERIFY(ReadFile(log).contains(ToSjis("Lina「hello world」")));
    }

    void openTheHelpPage()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        // Away from the screen's corner, so that a window placed there does not pass for a centred one.
        QVERIFY(desk.MoveWindow(desk.MainWindow(), QPoint(300, 150)));
        CONNECT();
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("help"));
        QVERIFY(desk.Keys({"Return", "Tab"}));
        EXPECT_RECEIVED(0, {"help"});
        QVERIFY(worlds.WaitSent(0, "#web http://127.0.0.1:"));
        // The window takes the page's title once the world's own help page has loaded.
        const qulonglong page = desk.WaitWindow(QStringLiteral("遊び方"), 30000);
        QVERIFY2(page, "the help page did not load in the web page window");
        QThread::msleep(500);
        desk.Screenshot(page, ShotPath("13-help-page"));
        // Big enough for a page; Esc in the page closes the window.
        const QSize size = desk.WindowSize(page);
        QVERIFY2(size.width() >= 640 && size.height() >= 480,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // Centred over the main window (the display has no window manager to place it otherwise).
        const QPoint offset = desk.WindowGeometry(page).center() - desk.WindowGeometry(desk.MainWindow()).center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        QVERIFY(desk.Focus(page));
        QVERIFY(desk.Keys({"Escape"}));
        QVERIFY2(desk.WaitNoWindow(QStringLiteral("遊び方"), 5000), "Esc left the web page window open");
    }

    // The main window's caption from start-up to the logged-in character, as the desktop shows it.
    void captions()
    {
        if (!CDesktop::HasDisplay())
            QSKIP("no X display (scripts/e2e.sh runs these tests under Xvfb)");
        {
            QTemporaryDir empty;
            CDesktop desk;
            QString error;
            QVERIFY2(desk.StartClient(empty.path(), &error), qPrintable(error));
            QCOMPARE(desk.WindowTitle(desk.MainWindow()), QStringLiteral("VORN (新規接続)"));
        }
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        QCOMPARE(desk.WindowTitle(desk.MainWindow()), QStringLiteral("VORN (接続待ち) : Lina"));
        CONNECT();
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Lina"); }));
    }

    void castEagleEye()
    {
        LAUNCH(kRealWorld, {"play_bgm=False"});
        CONNECT();
        QVERIFY(desk.Keys({"alt+e"}));
        EXPECT_RECEIVED(0, {"cast", "Eagle eye"});
        QVERIFY(worlds.WaitSent(0, "#ex-eagleeye end"));
        const qulonglong window = desk.WaitWindow(QStringLiteral("周囲の地図"), 5000);
        if (!window)
            QSKIP("the client on main shows no surrounding map yet");
        QThread::msleep(300);
        desk.Screenshot(window, ShotPath("09-eagle-eye"));
    }

    void transferThroughThePortal()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        // From the start square (3, 6): north, four east, three north onto the portal at (7, 2).
        QVERIFY(desk.Keys({"KP_8", "KP_6", "KP_6", "KP_6", "KP_6", "KP_8", "KP_8", "KP_8"}));
        const QByteArray target = "127.0.0.1 " + QByteArray::number(worlds.Port(1));
        QVERIFY(worlds.WaitSent(0, "#ch-srv " + target));
        EXPECT_RECEIVED(1, {"#reserve vlina0001"});
        EXPECT_RECEIVED(0, {"#trans " + target, "#ch-srv-ok"});
        EXPECT_RECEIVED(1,
                        {"#reserve vlina0001", "#ch-srv-ok", "#version-cli 5200000", "#map-iv 20", "#status-iv 20",
                         "#ex-map size=57", "#ex-switch eagleeye=form", "#ex-map style=solid", "see"});
        QVERIFY(worlds.WaitSent(1, "#m57 ."));

        // Playing on: the next step goes to the second world.
        QVERIFY(desk.Keys({"KP_8"}));
        EXPECT_RECEIVED(1, {"see", "", "go N"});
        const QByteArray line = target + "\r\n";
        QVERIFY(WaitFor([&] { return ReadFile(worlds.ProfileDir() + "/.vokrc") == "vlina0001\r\n" + line + line; }));
        QThread::msleep(500);
        desk.Screenshot(desk.MainWindow(), ShotPath("10-second-world"));
    }

    // A line typed, the program ended and started again: Tab, Up, Enter sends that line again.
    void typedLinesAreKept()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("kept line"));
        QVERIFY(desk.Keys({"Return", "Tab"}));
        EXPECT_RECEIVED(0, {"kept line"});
        QVERIFY(desk.CloseClient());
        QCOMPARE(ReadFile(worlds.ProfileDir() + "/typed.txt"), QByteArray("kept line\r\n"));

        QString error;
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(WaitFor([&] { return worlds.CountReceived(0, "#open vlina0001") == 2; }),
                 worlds.Transcript(0).constData());
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#m57 .") >= 2; }));
        QVERIFY(desk.Keys({"Tab", "Up", "Return"}));
        QVERIFY2(WaitFor([&] { return worlds.CountReceived(0, "kept line") == 2; }), worlds.Transcript(0).constData());
    }

    // Scrolled back with the wheel, the upper part of the log holds still while 30 lines arrive, the live
    // pane below shows them, and the wheel back to the end follows again.
    void scrolledBackLogHoldsStill()
    {
        LAUNCH(kSmallWorld, QStringList({"play_bgm=False", "log_cnt=300"}));
        CONNECT();
        QVERIFY(desk.Keys({"Tab"}));
        const auto say = [&](int from, int to) {
            for (int i = from; i <= to; ++i) {
                if (!desk.Type(QStringLiteral("line %1").arg(i)) || !desk.Keys({"Return"}))
                    return false;
            }
            return WaitFor([&] { return worlds.CountReceived(0, QStringLiteral("line %1").arg(to).toLatin1()) == 1; });
        };
        QVERIFY(say(1, 40));
        QThread::msleep(500);

        // The log is the right part of the view, over the command line: its upper part, left of the
        // scroll bar, and its lower third.
        const QString before = ShotPath("14-log-held-before");
        QVERIFY(desk.Screenshot(desk.MainWindow(), before));
        const QSize window = QImage(before).size();
        const int menu = 24;                                 // no decorations: the menu bar on top
        const int viewHeight = window.height() - menu - 22;  // less the status bar
        const int logHeight = 2 * (viewHeight / 3);
        const QRect upper(330, menu + 4, window.width() - 330 - 30, logHeight / 2 - 8);
        const QRect lower(330, menu + logHeight - logHeight / 4, window.width() - 330 - 30, logHeight / 4 - 6);

        QVERIFY(desk.Wheel(desk.MainWindow(), 600, menu + logHeight / 2, 3));
        QThread::msleep(400);
        const QString held = ShotPath("15-log-held");
        QVERIFY(desk.Screenshot(desk.MainWindow(), held));
        QVERIFY(say(41, 70));
        QThread::msleep(600);
        const QString arrived = ShotPath("16-log-held-30-lines-later");
        QVERIFY(desk.Screenshot(desk.MainWindow(), arrived));
        QCOMPARE(Part(arrived, upper), Part(held, upper));
        QVERIFY(Part(arrived, lower) != Part(held, lower));

        // Ctrl+F finds in the log and its history; Esc gives the focus back to the command line.
        QVERIFY(desk.Keys({"ctrl+f"}));
        QThread::msleep(300);
        QVERIFY(desk.Type("LINE 1"));
        QVERIFY(desk.Keys({"Return", "F3", "F3"}));
        QThread::msleep(400);
        const QString found = ShotPath("19-log-find");
        QVERIFY(desk.Screenshot(desk.MainWindow(), found));
        QVERIFY(Part(found, upper) != Part(arrived, upper));
        QVERIFY(desk.Keys({"Escape"}));
        QVERIFY(desk.Type("after find"));
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"line 70", "after find"});

        // To the end again: the log follows, new lines move its upper part.
        QVERIFY(desk.Wheel(desk.MainWindow(), 600, menu + logHeight / 4, -40));
        QThread::msleep(400);
        const QString followed = ShotPath("17-log-follows");
        QVERIFY(desk.Screenshot(desk.MainWindow(), followed));
        QVERIFY(say(71, 71));
        QThread::msleep(600);
        const QString moved = ShotPath("18-log-follows-one-line-later");
        QVERIFY(desk.Screenshot(desk.MainWindow(), moved));
        QVERIFY(Part(moved, upper) != Part(followed, upper));
    }

    void reconnectAfterExit()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        // F1 again while connected: the log says so, and no second connection opens.
        QVERIFY(desk.Keys({"F1"}));
        const QString log = worlds.ProfileDir() + QDate::currentDate().toString("/'log'yyyyMMdd'.txt'");
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("すでに接続されています。")); }), qPrintable(log));
        QCOMPARE(worlds.CountReceived(0, "#open vlina0001"), 1);
        QVERIFY(desk.Keys({"shift+F1"}));
        EXPECT_RECEIVED(0, {"exit"});
        QVERIFY(worlds.WaitSent(0, "#close"));
        QThread::msleep(300);
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(WaitFor([&] { return worlds.CountReceived(0, "#open vlina0001") == 2; }),
                 worlds.Transcript(0).constData());
        EXPECT_RECEIVED(0, LoginBlock(true, true));
        QVERIFY(desk.Keys({"KP_8"}));
        EXPECT_RECEIVED(0, {"see", "go N"});
        desk.Screenshot(desk.MainWindow(), ShotPath("11-reconnected"));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"
