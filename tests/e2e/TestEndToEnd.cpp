// The real client against the real practice world, played with real key events on an X display.
// Each test checks what the worlds received and the files the client wrote, and saves a screenshot.
#include "CClientRun.h"

#include "core/Sjis.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kRealWorld = QStringLiteral(VORN_REAL_WORLD);
const QString kSmallWorld = QStringLiteral(VORN_SMALL_WORLD);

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

// The selection list is shown with its rows: where the empty command line was, there is text.
bool ListShown(const QImage& shot) { return Ink(shot, MainWindowParts(shot.size()).list.adjusted(8, 8, -8, -8)) > 50; }

}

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
        const QString log = worlds.DailyLog();
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("へようこそ、Lina")); }), qPrintable(log));
        // One animation step, so the map shows its figures.
        const QImage greeted = desk.Grab(desk.MainWindow());
        QVERIFY(!desk.WaitChanged(desk.MainWindow(), MainWindowParts(greeted.size()).map, greeted, ShotPath("02-town"))
                     .isNull());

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
        const qulonglong dialog = desk.WaitWindow(QStringLiteral("新規キャラで開始"), kWaitMs);
        QVERIFY2(dialog, "Ctrl+N opens no new-character dialog");
        // The dialog opens with the focus on OK, the first control of its template: click the name field.
        QVERIFY(desk.Focus(dialog));
        QVERIFY(desk.ClickDialogUnits(dialog, 69 + 55, 7 + 6, 187, 163));
        QVERIFY(desk.Type("Mira"));
        // End, then Home: the first world is chosen even when the list starts on it.
        QVERIFY(desk.Keys({"Tab", "End", "Home"}));
        desk.Screenshot(dialog, ShotPath("03-new-character"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY2(worlds.WaitConnected(0), "the client does not connect after the new-character dialog");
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
        QVERIFY2(run.Connect(size57), qPrintable(run.Error()));
        EXPECT_RECEIVED(0, LoginBlock(size57, northUp));
        QVERIFY(desk.Keys({"KP_8", "KP_6", "KP_2", "KP_4", "KP_7", "KP_9", "KP_5"}));
        EXPECT_RECEIVED(0, commands);
        const QImage walked = desk.Grab(desk.MainWindow());
        desk.WaitSettled(desk.MainWindow(), MainWindowParts(walked.size()).log,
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
        QVERIFY(!desk.WaitShot(desk.MainWindow(), ListShown, ShotPath("06-shop")).isNull());
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"look", "1", ""});

        // The ninth row turns the page; the first row of the second page is the ninth item.
        QVERIFY(desk.Keys({"KP_0"}));
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#s-edit") == 2; }));
        QVERIFY(!desk.WaitShot(desk.MainWindow(), ListShown).isNull());
        QVERIFY(desk.Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
        EXPECT_RECEIVED(0, {"9", ""});
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#s-edit") == 3; }));
        QVERIFY(!desk.WaitShot(desk.MainWindow(), ListShown).isNull());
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
        QVERIFY(!desk.WaitShot(desk.MainWindow(), ListShown).isNull());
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
        QVERIFY(desk.Keys({"Tab", "alt+q", "alt+z"}));
        QVERIFY(desk.Type("x1"));
        QVERIFY(desk.Keys({"Return", "Tab", "a"}));
        EXPECT_RECEIVED(0, {"cast", "wizard eye", "x1", "read"});
        // The keys after Alt+P reached the view, so no payment dialog had opened.
        QVERIFY(!desk.WaitWindow(QStringLiteral("支払金額入力"), 0));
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
        // The steps of keys before it have arrived once keypad 6, pressed after them, has walked east.
        int east = 0;
        const auto settled = [&] {
            ++east;
            if (!desk.Keys({"KP_6"}) || !WaitFor([&] { return worlds.CountReceived(0, "go E") == east; }))
                return -1;
            return steps();
        };
        QElapsedTimer held;
        QVERIFY(desk.KeyDown("KP_8"));
        held.start();
        const bool walking = WaitFor([&] { return steps() >= 5; });
        QVERIFY(desk.KeyUp("KP_8"));
        const qint64 heldMs = held.elapsed();
        const int walked = settled();
        QVERIFY2(walking, qPrintable(QStringLiteral("%1 steps in %2 ms").arg(walked).arg(heldMs)));
        QVERIFY2(walked <= 2 + heldMs / 40, qPrintable(QStringLiteral("%1 steps in %2 ms").arg(walked).arg(heldMs)));

        // About 25 repeats (32 bytes each) pile up while the client is stopped.
        QVERIFY(desk.KeyDown("KP_8"));
        QVERIFY(WaitFor([&] { return steps() >= walked + 2; }));  // repeating
        QVERIFY(desk.PauseClient(true));
        const int before = steps();
        const bool piled = WaitFor([&] { return desk.UnreadInput() >= 25 * 32; });
        QVERIFY(desk.KeyUp("KP_8"));
        QVERIFY(desk.PauseClient(false));
        QVERIFY2(piled, qPrintable(QStringLiteral("%1 bytes unread").arg(desk.UnreadInput())));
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
        QVERIFY(!desk.WaitShot(desk.MainWindow(), ListShown, ShotPath("12-vorn-shop")).isNull());
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"look", "1", ""});
        const QString log = worlds.DailyLog();
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("パンを買った。")); }), qPrintable(log));
    }

    void writeAndReadTheBoard()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        QVERIFY(desk.Keys({"KP_2", "s"}));
        const qulonglong editor = desk.WaitWindow(QStringLiteral("VORN EDITER"), kWaitMs);
        QVERIFY2(editor, "s in front of the board opens no board editor");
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
        const QString log = worlds.DailyLog();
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
        const qulonglong dialog = desk.WaitWindow(QStringLiteral("支払金額入力"), kWaitMs);
        QVERIFY2(dialog, "p opens no payment dialog");
        QVERIFY(desk.Focus(dialog));
        QVERIFY(desk.Type("10"));
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"hello world", "pay 10", ""});
        const QString log = worlds.DailyLog();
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
        const qulonglong page = desk.WaitWindow(QStringLiteral("遊び方"), kWaitMs);
        QVERIFY2(page, "the help page did not load in the web page window");
        desk.WaitSettled(page, {}, ShotPath("13-help-page"));
        // Big enough for a page; Esc in the page closes the window.
        const QSize size = desk.WindowSize(page);
        QVERIFY2(size.width() >= 640 && size.height() >= 480,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // Centred over the main window (the display has no window manager to place it otherwise).
        const QPoint offset = desk.WindowGeometry(page).center() - desk.WindowGeometry(desk.MainWindow()).center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        QVERIFY(desk.Focus(page));
        QVERIFY(desk.Keys({"Escape"}));
        QVERIFY2(desk.WaitNoWindow(QStringLiteral("遊び方"), kWaitMs), "Esc left the web page window open");
    }

    // The main window's caption from start-up to the logged-in character, as the desktop shows it.
    void captions()
    {
        SKIP_WITHOUT_DISPLAY();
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
        const qulonglong window = desk.WaitWindow(QStringLiteral("周囲の地図"), kWaitMs);
        QVERIFY2(window, "Eagle eye shows no surrounding map");
        desk.WaitSettled(window, {}, ShotPath("09-eagle-eye"));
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
        const QImage played = desk.Grab(desk.MainWindow());
        desk.WaitSettled(desk.MainWindow(), MainWindowParts(played.size()).log, ShotPath("10-second-world"));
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
        // The lines are said, and the world has said the last one back.
        const auto say = [&](int from, int to) {
            for (int i = from; i <= to; ++i) {
                if (!desk.Type(QStringLiteral("line %1").arg(i)) || !desk.Keys({"Return"}))
                    return false;
            }
            const QByteArray last = QStringLiteral("line %1").arg(to).toLatin1();
            return WaitFor([&] { return worlds.CountReceived(0, last) == 1; }) && worlds.WaitSentContaining(0, last);
        };
        QVERIFY(say(1, 40));
        const qulonglong main = desk.MainWindow();
        const QImage shown = desk.Grab(main);
        const MainWindowParts parts(shown.size());
        const QImage before = desk.WaitSettled(main, parts.log, ShotPath("14-log-held-before"));
        QVERIFY(!before.isNull());

        // The log's upper part, left of the scroll bar, and its lower third.
        const QRect& log = parts.log;
        const QRect upper(log.left() + 5, log.top() + 4, log.width() - 35, log.height() / 2 - 8);
        const QRect lower(log.left() + 5, log.bottom() + 1 - log.height() / 4, log.width() - 35, log.height() / 4 - 6);

        QVERIFY(desk.Wheel(main, 600, log.top() + log.height() / 2, 3));
        const QImage held = desk.WaitChanged(main, upper, before, ShotPath("15-log-held"));
        QVERIFY2(!held.isNull(), "the wheel did not scroll the log back");
        QVERIFY(say(41, 70));
        const QImage arrived = desk.WaitChanged(main, lower, held, ShotPath("16-log-held-30-lines-later"));
        QVERIFY2(!arrived.isNull(), "the live pane did not show the new lines");
        QCOMPARE(Part(arrived, upper), Part(held, upper));

        // Ctrl+F finds in the log and its history; Esc gives the focus back to the command line.
        QVERIFY(desk.Keys({"ctrl+f"}));
        QVERIFY(desk.Type("LINE 1"));
        QVERIFY(desk.Keys({"Return", "F3", "F3"}));
        const QImage found = desk.WaitChanged(main, upper, arrived, ShotPath("19-log-find"));
        QVERIFY2(!found.isNull(), "the find did not move the held part");
        QVERIFY(desk.Keys({"Escape"}));
        QVERIFY(desk.Type("after find"));
        QVERIFY(desk.Keys({"Return"}));
        EXPECT_RECEIVED(0, {"line 70", "after find"});

        // To the end again: the log follows, new lines move its upper part.
        QVERIFY(desk.Wheel(main, 600, log.top() + log.height() / 4, -40));
        const QImage followed = desk.WaitChanged(main, upper, found, ShotPath("17-log-follows"));
        QVERIFY2(!followed.isNull(), "the wheel did not bring the log to its end");
        QVERIFY(say(71, 71));
        QVERIFY2(!desk.WaitChanged(main, upper, followed, ShotPath("18-log-follows-one-line-later")).isNull(),
                 "a new line did not move the log that follows");
    }

    void reconnectAfterExit()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        CONNECT();
        // F1 again while connected: the log says so, and no second connection opens.
        QVERIFY(desk.Keys({"F1"}));
        const QString log = worlds.DailyLog();
        QVERIFY2(WaitFor([&] { return ReadFile(log).contains(ToSjis("すでに接続されています。")); }), qPrintable(log));
        QCOMPARE(worlds.CountReceived(0, "#open vlina0001"), 1);
        QVERIFY(desk.Keys({"shift+F1"}));
        EXPECT_RECEIVED(0, {"exit"});
        QVERIFY(worlds.WaitSent(0, "#close"));
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN (切断) : Lina"); }));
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
