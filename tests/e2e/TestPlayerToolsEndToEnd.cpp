// The player's tools and the first start, with the real client on an X display: a highlight colours a
// received word, an alias sends its lines, an alert asks for attention while another window is active,
// a trigger answers a line, a hidden line stays off the screen, a dropped connection is taken up again,
// Ctrl++ makes the log's text taller, and the client run from a fresh build folder finds its pictures or says what is missing.
#include "CDesktop.h"
#include "CPracticeWorlds.h"

#include "core/Sjis.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QString kSmallWorld = QStringLiteral(VORN_TEST_DATA "/tools/practice-world.txt");

QString ShotPath(const QString& name)
{
    const QString dir = qEnvironmentVariableIsEmpty("VORN_E2E_SHOTS")
        ? QStringLiteral(VORN_BUILD_DIR "/e2e-screenshots")
        : qEnvironmentVariable("VORN_E2E_SHOTS");
    return dir + '/' + name + ".png";
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Waits with the event loop running (the fake server lives in this process).
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 8000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// Pixels close to the colour in the image's rectangle.
int CountNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 60)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < tolerance && qAbs(c.green() - colour.green()) < tolerance
                && qAbs(c.blue() - colour.blue()) < tolerance)
                ++n;
        }
    return n;
}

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
    if (!p.waitForFinished(10000))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitCode() == 0;
}

// Height of the ink of a colour in the image's rectangle: from its first row to its last.
int InkHeight(const QImage& image, const QRect& area, QColor colour)
{
    int top = -1;
    int bottom = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (CountNear(image, QRect(r.left(), y, r.width(), 1), colour, 40) > 0) {
            top = top < 0 ? y : top;
            bottom = y;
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
    // Waits for the next connection and its login block.
    bool Accept(int timeoutMs = 8000)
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

#define NEED_DISPLAY()                                                                                                 \
    if (!CDesktop::HasDisplay())                                                                                       \
    QSKIP("no X display (scripts/e2e.sh runs these tests under Xvfb)")

class TestPlayerToolsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void highlightColoursAReceivedWord()
    {
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt",
                          "highlight\t#ff00ff\tb\tlina\r\nhighlight\t#0080ff\t-\thelp\r\n"
                          "highlight\t#00a000\tba\t"
                              + Sjis::fromUnicode(u"ゴブリン")
                              + "\r\n"
                                "alias\tkk\tcast\tEagle eye\r\nalias\tgg\tget $1\r\nalert\t-\tparty\r\n"));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        const QString before = ShotPath("20-before-highlight");
        QVERIFY(desk.Screenshot(desk.MainWindow(), before));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(worlds.WaitConnected(0, 15000), "the client did not connect");
        QVERIFY(worlds.WaitSent(0, "#m57 ."));
        QThread::msleep(800);
        const QString shot = ShotPath("21-highlighted-log");
        QVERIFY(desk.Screenshot(desk.MainWindow(), shot));
        const QImage image(shot);
        QVERIFY(!image.isNull());
        // Right of the left column: the log, where "Lina" of the greeting is drawn in the rule's colour.
        const QRect log(330, 0, image.width() - 330, image.height());
        QCOMPARE(CountNear(QImage(before), log, QColor(255, 0, 255)), 0);
        QVERIFY2(CountNear(image, log, QColor(255, 0, 255)) > 20, qPrintable(shot));

        // The dialog, from the Settings menu's last item, with a line in its test field.
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"alt+v"}));
        QThread::msleep(300);
        QVERIFY(desk.Keys({"Up", "Return"}));
        const qulonglong dialog = desk.WaitWindow(QStringLiteral("^ハイライトとエイリアス$"), 5000);
        QVERIFY2(dialog, "the dialog did not open");
        QVERIFY(desk.Focus(dialog));
        QVERIFY(desk.Type("gg Lina's help"));
        QThread::msleep(300);
        desk.Screenshot(dialog, ShotPath("24-player-tools-dialog"));
        QVERIFY(desk.Keys({"Escape"}));
    }

    void aliasSendsItsExpansion()
    {
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt",
                          "alias\tkk\tcast\tEagle eye\r\nalias\tgg\tget $1\r\nalias\tsay2\t$* $*\r\n"));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(worlds.WaitConnected(0, 15000), "the client did not connect");
        QVERIFY(worlds.WaitReceived(0, {"see"}));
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
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(worlds.WaitConnected(0, 15000), "the client did not connect");
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Lina"); }));
        QVERIFY(desk.Keys({"shift+F1"}));
        QVERIFY(worlds.WaitSent(0, "#close"));
        QVERIFY2(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN (切断) : Lina"); }),
                 qPrintable(desk.WindowTitle(desk.MainWindow())));
    }

    void alertAsksForAttention()
    {
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        // A game server of the test's own, so that it speaks when the test wants.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray at = "127.0.0.1 " + QByteArray::number(server.serverPort());
        QVERIFY(WriteFile(worlds.ProfileDir() + "/.vokrc", "vlina0001\r\n" + at + "\r\n" + at + "\r\n"));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt", "alert\t-\tdragon\r\n"));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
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
        const qulonglong otherWindow = desk.WaitWindow("^other-window$", 8000);
        QVERIFY(otherWindow);
        QVERIFY(desk.Focus(otherWindow));
        QThread::msleep(300);
        peer->write("a DRAGON lands\n");
        peer->flush();
        const bool raised = WaitFor([&] { return DemandsAttention(desk.MainWindow(), &seen); });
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
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        OwnServer own;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY(own.Listen(worlds));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt",
                          Sjis::fromUnicode(u"trigger\tr\t挨拶\t(\\w+) waves\twave $1\tsay やあ、$1！\r\n")));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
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
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        OwnServer own;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY(own.Listen(worlds));
        QVERIFY(WriteFile(worlds.ProfileDir() + "/tools.txt", "highlight\t#808080\th\tspam\r\n"));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY(own.Accept());
        own.Send("#name Lina\n/*cl=red*/SPAM SPAM SPAM SPAM/*.*/\n/*cl=blue*/BLUE BLUE BLUE BLUE/*.*/\n");
        QThread::msleep(800);
        const QString shot = ShotPath("26-gagged-line");
        QVERIFY(desk.Screenshot(desk.MainWindow(), shot));
        const QImage image(shot);
        const QRect log(330, 0, image.width() - 330, image.height() - 60);
        // The line after it is on screen; the hidden one is not.
        QVERIFY2(CountNear(image, log, QColor(0, 0, 255)) > 20, qPrintable(shot));
        QVERIFY2(CountNear(image, log, QColor(255, 0, 0), 40) == 0, qPrintable(shot));
        own.Send("#close\n");
        const QString logFile =
            worlds.ProfileDir() + QDate::currentDate().toString(QStringLiteral("'/log'yyyyMMdd'.txt'"));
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
        NEED_DISPLAY();
        QFETCH(bool, on);
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        OwnServer own;
        QString error;
        QStringList settings{"play_bgm=False"};
        if (on)
            settings << "auto_reconnect=True";
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, settings, &error), qPrintable(error));
        QVERIFY(own.Listen(worlds));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY(own.Accept());
        const QByteArray login = own.received.last();
        own.Send("#name Lina\n");
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()) == QStringLiteral("VORN : Lina"); }));
        own.peers.last()->abort();  // the line drops, no "#close"
        QVERIFY(WaitFor([&] { return desk.WindowTitle(desk.MainWindow()).startsWith(QStringLiteral("VORN (切断)")); }));
        if (!on) {
            QVERIFY(!WaitFor([&] { return own.server.hasPendingConnections(); }, 4000));
            return;
        }
        desk.Screenshot(desk.MainWindow(), ShotPath("27-reconnect-countdown"));
        QVERIFY2(own.Accept(3000), "no second connection within 3 s");
        QCOMPARE(own.received.last(), login);
        own.Send("#close\n");
    }

    // Ctrl++ over the log makes its glyphs taller, Ctrl+0 puts them back, Ctrl+Shift+; of a Japanese
    // keyboard is Ctrl++ as well, and the size is kept in vorn2001.ini.
    void ctrlPlusMakesTheLogTaller()
    {
        NEED_DISPLAY();
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        OwnServer own;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY(own.Listen(worlds));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY(own.Accept());
        own.Send("#name Lina\n/*cl=red*/HHHH ZOOM/*.*/\n");
        const QColor red(255, 0, 0);
        auto inkAfter = [&](const QStringList& keys, const QString& name) {
            if (!keys.isEmpty() && !desk.Keys(keys))
                return -1;
            QThread::msleep(500);
            const QString shot = ShotPath(name);
            if (!desk.Screenshot(desk.MainWindow(), shot))
                return -1;
            const QImage image(shot);
            return InkHeight(image, QRect(330, 0, image.width() - 330, image.height()), red);
        };
        const int normal = inkAfter({}, "28-zoom-100");
        QVERIFY2(normal >= 5, qPrintable(QString::number(normal)));
        // 110, 125, 150, 175, 200 %.
        const int doubled = inkAfter({"ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus"}, "29-zoom-200");
        QVERIFY2(doubled >= normal * 17 / 10 && doubled <= normal * 23 / 10,
                 qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(doubled)));
        QCOMPARE(inkAfter({"ctrl+0"}, "30-zoom-back"), normal);
        const int smallest = inkAfter({"ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus"}, "31-zoom-70");
        QVERIFY2(smallest < normal, qPrintable(QStringLiteral("%1 -> %2").arg(normal).arg(smallest)));
        QCOMPARE(inkAfter({"ctrl+0"}, "30-zoom-back"), normal);
        {
            KeyboardLayout japanese(QStringLiteral("jp"));
            QVERIFY(japanese.ok);
            QThread::msleep(300);
            // Ctrl++ is Ctrl+Shift+; there; Ctrl+; (no Shift) zooms in as well. 110 ... 200 %.
            QCOMPARE(inkAfter({"ctrl+shift+semicolon", "ctrl+shift+semicolon", "ctrl+shift+semicolon",
                               "ctrl+shift+semicolon", "ctrl+semicolon"},
                              "32-zoom-japanese-keyboard"),
                     doubled);
            QCOMPARE(inkAfter({"ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus"},
                              "33-zoom-japanese-minus"),
                     normal);
            QVERIFY(desk.Keys({"ctrl+shift+semicolon"}));
        }
        QVERIFY(own.peers.last()->readAll().isEmpty());  // no key reached the server
        own.Send("#close\n");
        QVERIFY(desk.CloseClient());
        QFile ini(worlds.RunDir() + "/vorn2001.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray written = ini.readAll();
        QVERIFY2(written.contains("log_zoom=110\r\n"), written.constData());
        QVERIFY2(!written.contains("input_zoom"), written.constData());
    }

    void freshBuildFolderFindsItsAssets()
    {
        NEED_DISPLAY();
        // A build folder as the build leaves it: the program and the assets it made, nothing prepared.
        QTemporaryDir dir;
        CPracticeWorlds worlds;
        QString error;
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        const QString fresh = dir.filePath("fresh-build");
        QVERIFY(QDir().mkpath(fresh));
        QVERIFY(QFile::copy(VORN_BUILD_DIR "/vorn", fresh + "/vorn"));
        QFile(fresh + "/vorn").setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(Run("cp", {"-r", VORN_BUILD_DIR "/assets", fresh + "/assets"}));
        // The practice world's ready character, as a player would bring it in.
        QVERIFY(Run("cp", {"-r", worlds.ProfileDir(), fresh + "/"}));
        QVERIFY(WriteFile(fresh + "/vorn2001.ini", "[Default]\r\nuse_chara=01_Lina\r\n[Lina]\r\nplay_bgm=False\r\n"));

        CDesktop desk;
        QVERIFY2(desk.StartProgram(fresh + "/vorn", {}, dir.filePath("fresh-client.log"), &error), qPrintable(error));
        QVERIFY(QFile::exists(fresh + "/CHIP/default.bmp"));
        QVERIFY(QFile::exists(fresh + "/worlds.ini"));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(worlds.WaitConnected(0, 15000), "the client did not connect");
        QVERIFY(worlds.WaitSent(0, "#m57 ."));
        QThread::msleep(900);
        const QString shot = ShotPath("22-fresh-build-map");
        QVERIFY(desk.Screenshot(desk.MainWindow(), shot));
        // The map (left column, under the menu bar) shows tiles: many colours, not an empty picture.
        QVERIFY2(DistinctColours(QImage(shot), QRect(0, 40, 325, 260)) > 24, qPrintable(shot));
        QVERIFY(!desk.WaitWindow(QStringLiteral("^足りないファイル$"), 500));  // no message about missing files
    }

    void freshFolderWithoutAssetsSaysSo()
    {
        NEED_DISPLAY();
        QTemporaryDir dir;
        const QString bare = dir.filePath("bare");
        QVERIFY(QDir().mkpath(bare));
        QVERIFY(QFile::copy(VORN_BUILD_DIR "/vorn", bare + "/vorn"));
        QFile(bare + "/vorn").setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        CDesktop desk;
        QString error;
        QVERIFY2(desk.StartProgram(bare + "/vorn", {}, dir.filePath("bare-client.log"), &error), qPrintable(error));
        // One box beside the main window, naming the folder.
        const qulonglong box = desk.WaitWindow(QStringLiteral("^足りないファイル$"), 8000);
        QVERIFY(box);
        desk.Screenshot(box, ShotPath("23-missing-assets"));
        desk.CloseClient();
    }
};

QTEST_GUILESS_MAIN(TestPlayerToolsEndToEnd)
#include "TestPlayerToolsEndToEnd.moc"
