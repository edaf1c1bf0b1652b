// The player's tools and the first start, with the real client on an X display: a highlight colours a
// received word, an alias sends its lines, an alert asks for attention while another window is active,
// a trigger answers a line, a hidden line stays off the screen, a dropped connection is taken up again,
// Ctrl++ makes the log's text taller, and the client run from a fresh build folder finds its pictures or
// says what is missing.
#include "CClientRun.h"

#include "core/Sjis.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kSmallWorld = QStringLiteral(VORN_SMALL_WORLD);

// Pixels close to the colour in the image's rectangle.
int CountNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 60)
{
    int n = 0;
    // Clipping keeps the pixel reads inside the image. A screenshot that failed to load has an
    // empty rectangle, so the loops do not run and the count is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than the tolerance. For magenta (255, 0, 255) and
            // 60 that means red and blue above 195 and green below 60, so text edges blended far
            // into the background are not counted.
            if (qAbs(c.red() - colour.red()) < tolerance && qAbs(c.green() - colour.green()) < tolerance
                && qAbs(c.blue() - colour.blue()) < tolerance)
                ++n;
        }
    return n;
}

// Counts exact pixel values, so two nearly equal shades are two colours. An empty or flat picture
// gives a very low number, drawn tiles a high one.
int DistinctColours(const QImage& image, const QRect& area)
{
    QSet<QRgb> colours;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    // False also when the program could not be started, not just after 10 seconds; the output
    // parameter then keeps its old value. The wait blocks this thread without the event loop, so
    // the test's own servers rest meanwhile.
    if (!p.waitForFinished(10000))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitCode() == 0;
}

// Height of the red ink in the image's rectangle, from its first row to its last: pixels much redder
// than they are green or blue (the thin strokes of small text are red blended with the background).
int RedInkHeight(const QImage& image, const QRect& area)
{
    int top = -1;
    int bottom = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - qMax(c.green(), c.blue()) > 60) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// The X server's keyboard layout for a while (it is shared by every test on the display).
struct KeyboardLayout
{
    explicit KeyboardLayout(const QString& layout) { ok = Run("setxkbmap", {"-layout", layout}); }
    ~KeyboardLayout() { Run("setxkbmap", {"-layout", "us"}); }
    bool ok = false;
};

// The window asks for attention: the urgency hint of WM_HINTS, or the EWMH state.
bool DemandsAttention(qulonglong window, QByteArray* seen)
{
    // Either property is enough, because it depends on the window manager and toolkit which one
    // shows the request. The raw text of both goes to the caller for its failure message.
    QByteArray hints, state;
    Run("xprop", {"-id", QString::number(window), "WM_HINTS"}, &hints);
    Run("xprop", {"-id", QString::number(window), "_NET_WM_STATE"}, &state);
    *seen = hints + state;
    return hints.contains("urgency hint bit is set") || state.contains("_NET_WM_STATE_DEMANDS_ATTENTION");
}

// A game server of the test's own in front of the ready character: it speaks when the test wants.
struct OwnServer
{
    QTcpServer server;
    // This list and the next run in step: one entry is added to both for each accepted connection,
    // and the last entry is the current one. The sockets are children of the server and are
    // deleted with it.
    QList<QTcpSocket*> peers;
    QList<QByteArray> received;

    // Points the ready character at this server; then the client's F1 comes here.
    bool Listen(CPracticeWorlds& worlds)
    {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        const QByteArray at = "127.0.0.1 " + QByteArray::number(server.serverPort());
        return WriteFile(worlds.ProfileDir() + "/.vokrc", "vlina0001\r\n" + at + "\r\n" + at + "\r\n");
    }
    // Waits for the next connection and its login block (WaitFor runs the event loop it needs).
    bool Accept(int timeoutMs = kWaitMs)
    {
        if (!WaitFor([&] { return server.hasPendingConnections(); }, timeoutMs))
            return false;
        peers << server.nextPendingConnection();
        received << QByteArray();
        return WaitUntilReceived("see\n");
    }
    bool WaitUntilReceived(const QByteArray& text)
    {
        return WaitFor([&] {
            received.last() += peers.last()->readAll();
            return received.last().contains(text);
        });
    }
    void Send(const QByteArray& bytes)
    {
        peers.last()->write(bytes);
        peers.last()->flush();
    }
};

}

class TestPlayerToolsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void highlightColoursAReceivedWord()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt",
                          "highlight\t#ff00ff\tb\tlina\r\nhighlight\t#0080ff\t-\thelp\r\n"
                          "highlight\t#00a000\tba\t"
                              + Sjis::fromUnicode(u"ゴブリン")
                              + "\r\n"
                                "alias\tkk\tcast\tEagle eye\r\nalias\tgg\tget $1\r\nalert\t-\tparty\r\n"));
        START_CLIENT();
        const QString before = ShotPath("20-before-highlight");
        QVERIFY(desk.Screenshot(desk.MainWindow(), before));
        CONNECT();
        // Right of the left column: the log, where "Lina" of the greeting is drawn in the rule's colour.
        const QSize window = desk.WindowSize(desk.MainWindow());
        const QRect log(330, 0, window.width() - 330, window.height());
        QCOMPARE(CountNear(QImage(before), log, QColor(255, 0, 255)), 0);
        const QString shot = ShotPath("21-highlighted-log");
        QVERIFY2(!desk.WaitShot(
                          desk.MainWindow(),
                          [&](const QImage& image) { return CountNear(image, log, QColor(255, 0, 255)) > 20; }, shot)
                      .isNull(),
                 qPrintable(shot));

        // The dialog, from the Settings menu's last item, with a line in its test field.
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.OpenMenu([&] { return desk.Keys({"alt+v"}); }));
        QVERIFY(desk.Keys({"Up", "Return"}));
        const qulonglong dialog = desk.WaitWindow(QStringLiteral("^ハイライトとエイリアス$"), kWaitMs);
        QVERIFY2(dialog, "the dialog did not open");
        QVERIFY(desk.Focus(dialog));
        QVERIFY(desk.Type("gg Lina's help"));
        desk.WaitSettled(dialog, {}, ShotPath("24-player-tools-dialog"));
        QVERIFY(desk.Keys({"Escape"}));
    }

    void aliasSendsItsExpansion()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt",
                          "alias\tkk\tcast\tEagle eye\r\nalias\tgg\tget $1\r\nalias\tsay2\t$* $*\r\n"));
        START_CLIENT();
        CONNECT();
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("gg sword"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY(desk.Type("say2 hi  there"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY(desk.Type(" kk"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY(desk.Type("kk"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY2(worlds.WaitReceived(0, {"get sword", "hi  there hi  there", " kk", "cast", "Eagle eye"}),
                 worlds.Transcript(0).constData());
    }

    void captionAfterDisconnect()
    {
        LAUNCH(kSmallWorld, {"play_bgm=False"});
        QVERIFY(run.PressF1());
        QVERIFY2(worlds.WaitConnected(0), "the client did not connect");
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Lina"); }));
        QVERIFY(desk.Keys({"shift+F1"}));
        QVERIFY(worlds.WaitSent(0, "#close"));
        QVERIFY2(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN (切断) : Lina"); }),
                 qPrintable(desk.WindowTitle(desk.MainWindow())));
    }

    void alertAsksForAttention()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        // A game server of the test's own, so that it speaks when the test wants.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray at = "127.0.0.1 " + QByteArray::number(server.serverPort());
        QVERIFY(WriteFile(worlds.ProfileDir() + "/.vokrc", "vlina0001\r\n" + at + "\r\n" + at + "\r\n"));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt", "alert\t-\tdragon\r\n"));
        START_CLIENT();
        QVERIFY(run.PressF1());
        QVERIFY(WaitFor([&] { return server.hasPendingConnections(); }));
        QTcpSocket* peer = server.nextPendingConnection();
        QByteArray received;
        QVERIFY(WaitFor([&] {
            received += peer->readAll();
            return received.contains("#open vlina0001");
        }));
        peer->write("hello\n");
        peer->flush();
        QByteArray seen;
        QVERIFY(!DemandsAttention(desk.MainWindow(), &seen));

        // Another window takes the focus; then the line with the alert word arrives.
        QProcess other;
        other.start("display", {"-title", "other-window", "-size", "200x120", "xc:white"});
        const qulonglong otherWindow = desk.WaitWindow("^other-window$", kWaitMs);
        QVERIFY(otherWindow);
        QVERIFY(desk.Focus(otherWindow));
        // The client learns of the focus going in its own time: until it asks for attention, the line
        // comes again.
        const bool raised = WaitFor([&] {
            peer->write("a DRAGON lands\n");
            peer->flush();
            return WaitFor([&] { return DemandsAttention(desk.MainWindow(), &seen); }, 500);
        });
        other.kill();
        other.waitForFinished(2000);
        QVERIFY2(raised, seen.constData());
        // Back in the window, the hint goes.
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY2(WaitFor([&] { return !DemandsAttention(desk.MainWindow(), &seen); }), seen.constData());
        peer->write("#close\n");
        peer->flush();
    }

    void triggerLineReachesTheServer()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        OwnServer own;
        QVERIFY(own.Listen(worlds));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt",
                          Sjis::fromUnicode(u"trigger\tr\t挨拶\t(\\w+) waves\twave $1\tsay やあ、$1！\r\n")));
        START_CLIENT();
        QVERIFY(run.PressF1());
        QVERIFY(own.Accept());
        own.Send("#name Lina\n/*cl=blue*/Mika/*.*/ waves at you\n");
        const QByteArray expected = "wave Mika\n" + Sjis::fromUnicode(u"say やあ、Mika！\n");
        QVERIFY2(own.WaitUntilReceived(expected), own.received.last().constData());
        QVERIFY(own.received.last().endsWith("see\n" + expected));
        desk.Screenshot(desk.MainWindow(), ShotPath("25-trigger-sent"));
        own.Send("#close\n");
    }

    void gaggedLineIsNotShownButLogged()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        OwnServer own;
        QVERIFY(own.Listen(worlds));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt", "highlight\t#808080\th\tspam\r\n"));
        START_CLIENT();
        QVERIFY(run.PressF1());
        QVERIFY(own.Accept());
        own.Send("#name Lina\n/*cl=red*/SPAM SPAM SPAM SPAM/*.*/\n/*cl=blue*/BLUE BLUE BLUE BLUE/*.*/\n");
        const QString shot = ShotPath("26-gagged-line");
        const QSize window = desk.WindowSize(desk.MainWindow());
        const QRect log(330, 0, window.width() - 330, window.height() - 60);
        // The line after it is on screen; the hidden one is not.
        const QImage image = desk.WaitShot(
            desk.MainWindow(), [&](const QImage& shown) { return CountNear(shown, log, QColor(0, 0, 255)) > 20; },
            shot);
        QVERIFY2(!image.isNull(), qPrintable(shot));
        QVERIFY2(CountNear(image, log, QColor(255, 0, 0), 40) == 0, qPrintable(shot));
        own.Send("#close\n");
        const QString logFile = worlds.DailyLog();
        QByteArray logged;
        QVERIFY2(WaitFor([&] {
                     QFile file(logFile);
                     logged = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                     return logged.contains("BLUE BLUE");
                 }),
                 qPrintable(logFile));
        QVERIFY2(logged.contains("SPAM SPAM SPAM SPAM\r\nBLUE BLUE BLUE BLUE\r\n"), logged.constData());
    }

    void droppedConnectionReconnects_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void droppedConnectionReconnects()
    {
        QFETCH(bool, on);
        QStringList settings{"play_bgm=False"};
        if (on)
            settings << "auto_reconnect=True";
        START_WORLDS(kSmallWorld, settings);
        OwnServer own;
        QVERIFY(own.Listen(worlds));
        START_CLIENT();
        QVERIFY(run.PressF1());
        QVERIFY(own.Accept());
        const QByteArray login = own.received.last();
        const QSize window = desk.WindowSize(desk.MainWindow());
        own.Send("#name Lina\n");
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Lina"); }));
        const QRect log = MainWindowParts(window).log;
        const QImage connected = desk.WaitSettled(desk.MainWindow(), log);
        QVERIFY(!connected.isNull());
        own.peers.last()->abort();  // the line drops, no "#close"
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()).startsWith(QStringLiteral("VORN (切断)")); }));
        // The drop is told in the log (a line's ink, more than a caret's); in the same step the countdown
        // starts in the status bar, or not.
        const QImage dropped = desk.WaitShot(
            desk.MainWindow(), [&](const QImage& shot) { return Ink(shot, log) > Ink(connected, log) + 150; },
            ShotPath(on ? "27-reconnect-countdown" : "27-dropped"));
        QVERIFY(!dropped.isNull());
        const QRect status = MainWindowParts(window).statusMessage.adjusted(2, 3, -2, -3);
        if (!on) {
            QCOMPARE(Ink(dropped, status), 0);
            QVERIFY(!own.server.hasPendingConnections());
            return;
        }
        QVERIFY(Ink(dropped, status) > 20);
        QVERIFY2(own.Accept(3000), "no second connection within 3 s");
        QCOMPARE(own.received.last(), login);
        own.Send("#close\n");
    }

    // Ctrl++ over the log makes its glyphs taller, Ctrl+0 puts them back, Ctrl+Shift+; of a Japanese
    // keyboard is Ctrl++ as well, and the size is kept in vorn2001.ini.
    void ctrlPlusMakesTheLogTaller()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        OwnServer own;
        QVERIFY(own.Listen(worlds));
        START_CLIENT();
        QVERIFY(run.PressF1());
        QVERIFY(own.Accept());
        own.Send("#name Lina\n/*cl=red*/HHHH ZOOM/*.*/\n");
        const QRect log = MainWindowParts(desk.WindowSize(desk.MainWindow())).log;
        // The keys, then the red line's ink height once the shot shows what is wanted (-1: it never did).
        auto inkWhen = [&](const QStringList& keys, const std::function<bool(int)>& wanted, const QString& name) {
            if (!keys.isEmpty() && !desk.Keys(keys))
                return -1;
            const QImage shot = desk.WaitShot(
                desk.MainWindow(), [&](const QImage& image) { return wanted(RedInkHeight(image, log)); },
                ShotPath(name));
            return shot.isNull() ? -1 : RedInkHeight(shot, log);
        };
        const int normal = inkWhen(
            {}, [](int ink) { return ink >= 5; }, "28-zoom-100");
        QVERIFY2(normal >= 5, qPrintable(QString::number(normal)));
        // 110, 125, 150, 175, 200 %: about twice as tall.
        const int doubled = inkWhen(
            {"ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus"},
            [&](int ink) { return ink >= normal * 17 / 10; }, "29-zoom-200");
        QVERIFY2(doubled >= normal * 17 / 10 && doubled <= normal * 23 / 10,
                 qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(doubled)));
        const auto isNormal = [&](int ink) { return ink == normal; };
        QCOMPARE(inkWhen({"ctrl+0"}, isNormal, "30-zoom-back"), normal);
        QVERIFY(inkWhen(
                    {"ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus"},
                    [&](int ink) { return ink > 0 && ink < normal; }, "31-zoom-70")
                > 0);
        QCOMPARE(inkWhen({"ctrl+0"}, isNormal, "30-zoom-back"), normal);
        {
            KeyboardLayout japanese(QStringLiteral("jp"));
            QVERIFY(japanese.ok);
            // Ctrl++ is Ctrl+Shift+; there; Ctrl+; (no Shift) zooms in as well: 110 ... 200 %.
            QCOMPARE(inkWhen(
                         {"ctrl+shift+semicolon", "ctrl+shift+semicolon", "ctrl+shift+semicolon",
                          "ctrl+shift+semicolon", "ctrl+semicolon"},
                         [&](int ink) { return ink == doubled; }, "32-zoom-japanese-keyboard"),
                     doubled);
            QCOMPARE(inkWhen({"ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus"}, isNormal,
                             "33-zoom-japanese-minus"),
                     normal);
            QVERIFY(desk.Keys({"ctrl+shift+semicolon"}));
        }
        QVERIFY(own.peers.last()->readAll().isEmpty());  // no key reached the server
        own.Send("#close\n");
        QVERIFY(desk.CloseClient());
        const QByteArray written = ReadFile(worlds.RunDir() + "/vorn2001.ini");
        QVERIFY2(written.contains("log_zoom=110\r\n"), written.constData());
        QVERIFY2(!written.contains("input_zoom"), written.constData());
    }

    void freshBuildFolderFindsItsAssets()
    {
        // A build folder as the build leaves it: the program and the assets it made, nothing prepared.
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        const QString fresh = run.dir.filePath("fresh-build");
        QVERIFY(QDir().mkpath(fresh));
        QVERIFY(QFile::copy(VORN_BUILD_DIR "/vorn", fresh + "/vorn"));
        QFile(fresh + "/vorn").setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(Run("cp", {"-r", VORN_BUILD_DIR "/assets", fresh + "/assets"}));
        // The practice world's ready character, as a player would bring it in.
        QVERIFY(Run("cp", {"-r", worlds.ProfileDir(), fresh + "/"}));
        QVERIFY(WriteFile(fresh + "/vorn2001.ini", "[Default]\r\nuse_chara=01_Lina\r\n[Lina]\r\nplay_bgm=False\r\n"));

        QString error;
        QVERIFY2(desk.StartProgram(fresh + "/vorn", {}, run.dir.filePath("fresh-client.log"), &error),
                 qPrintable(error));
        QVERIFY(QFile::exists(fresh + "/CHIP/default.bmp"));
        QVERIFY(QFile::exists(fresh + "/worlds.ini"));
        CONNECT();
        const QString shot = ShotPath("22-fresh-build-map");
        // The map (left column, under the menu bar) shows tiles: many colours, not an empty picture.
        QVERIFY2(!desk.WaitShot(
                          desk.MainWindow(),
                          [](const QImage& image) { return DistinctColours(image, QRect(0, 40, 325, 260)) > 24; }, shot)
                      .isNull(),
                 qPrintable(shot));
        // The map is drawn after start-up: a message about missing files shown then would be there by now.
        QVERIFY(!desk.WaitWindow(QStringLiteral("^足りないファイル$"), 0));
    }

    void freshFolderWithoutAssetsSaysSo()
    {
        SKIP_WITHOUT_DISPLAY();
        QTemporaryDir dir;
        const QString bare = dir.filePath("bare");
        QVERIFY(QDir().mkpath(bare));
        QVERIFY(QFile::copy(VORN_BUILD_DIR "/vorn", bare + "/vorn"));
        QFile(bare + "/vorn").setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        CDesktop desk;
        QString error;
        QVERIFY2(desk.StartProgram(bare + "/vorn", {}, dir.filePath("bare-client.log"), &error), qPrintable(error));
        // One box beside the main window, naming the folder.
        const qulonglong box = desk.WaitWindow(QStringLiteral("^足りないファイル$"), kWaitMs);
        QVERIFY(box);
        desk.Screenshot(box, ShotPath("23-missing-assets"));
        desk.CloseClient();
    }
};

// This process draws no windows of its own: it steers the client from outside and reads saved
// images, so a QCoreApplication is enough. It is still needed for the event loop that the test's
// servers run on.
QTEST_GUILESS_MAIN(TestPlayerToolsEndToEnd)
#include "TestPlayerToolsEndToEnd.moc"
