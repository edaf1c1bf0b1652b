// The client as a desktop program: ended by the signals of a logout, shown on a dark desktop palette.
#include "CClientRun.h"

#include "core/Sjis.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>
#include <functional>

namespace {

const QString kSmallWorld = QStringLiteral(VORN_SMALL_WORLD);

// This process's environment with the variables ("NAME=value") added.
QProcessEnvironment WithVariables(const QStringList& variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : variables)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return env;
}

// Undoes the sRGB transfer curve for a channel scaled to 0..1, since luminance may only be summed
// from linear light. A channel of 128 is 0.502 and becomes about 0.216, not one half.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The weights add up to 1, so black gives 0 and white gives 1.
double Luminance(QRgb c)
{
    return 0.2126 * Linear(qRed(c) / 255.0) + 0.7152 * Linear(qGreen(c) / 255.0) + 0.0722 * Linear(qBlue(c) / 255.0);
}

// The WCAG contrast ratio. The lighter colour goes on top whatever the argument order, so the
// result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The log's pixels: its background is the colour most of them have; the text's colour is the one of
// its glyphs' cores, the pixel that stands out most among those the test picks.
struct LogPixels
{
    QRgb background = 0;
    QList<QRgb> pixels;

    // An empty area leaves no pixels and a background of 0, which reads as black; BestContrast()
    // then gives 1.
    static LogPixels Of(const QImage& shot, const QRect& area)
    {
        LogPixels log;
        QHash<QRgb, int> counts;
        // QRect's bottom() and right() are the last row and column inside the area, hence <= in
        // both loops.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // The alpha byte is dropped so that colours compare and count as plain RRGGBB
                // values, also in the hexadecimal failure message of the palette test.
                const QRgb c = shot.pixel(x, y) & 0xffffff;
                log.pixels << c;
                ++counts[c];
            }
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                log.background = it.key();
            }
        return log;
    }

    // Smoothed glyph edges are blends of text and background and would lower an average, so the
    // maximum is taken. It starts at 1, the lowest possible ratio: when no pixel is picked, a 4.5
    // limit fails.
    double BestContrast(const std::function<bool(QRgb)>& picked) const
    {
        double best = 1;
        for (const QRgb c : pixels)
            if (c != background && picked(c))
                best = std::max(best, Contrast(c, background));
        return best;
    }
};

// Neighbouring channels may differ by up to 11, so (200, 189, 178) still counts as grey. No colour
// is both grey and blue, as IsBlue() wants blue more than 60 above the other two.
bool IsGrey(QRgb c) { return std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12; }
// (80, 120, 200) passes with 200 - 120 = 80; a blue lead of exactly 60 does not.
bool IsBlue(QRgb c) { return qBlue(c) - std::max(qRed(c), qGreen(c)) > 60; }

}

// Installs the build into root/prefix and makes a fresh home for a new user: games, home, env.
#define INSTALL(root)                                                                                                  \
    const QString games = (root).filePath("prefix") + "/games";                                                        \
    const QString home = (root).filePath("home");                                                                      \
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();                                                \
    {                                                                                                                  \
        QProcess install;                                                                                              \
        install.start("cmake", {"--install", VORN_BUILD_DIR, "--prefix", (root).filePath("prefix")});                  \
        QVERIFY(install.waitForFinished(120000));                                                                      \
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());                                 \
        QVERIFY(QDir().mkpath(home));                                                                                  \
        env.insert("HOME", home);                                                                                      \
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "VORN_HOME"})                                     \
            env.remove(name);                                                                                          \
    }

// The worlds and the client, with the variables added to its environment, logged in with F1.
#define LAUNCH_CONNECTED(settings, variables)                                                                          \
    START_WORLDS(kSmallWorld, settings);                                                                               \
    desk.SetEnvironment(WithVariables(variables));                                                                     \
    START_CLIENT();                                                                                                    \
    CONNECT()

class TestDesktopEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // Installed into a prefix and started by a new user without --home, the client plays in the
    // user's data folder, seeded from the install, and writes nothing beside the program.
    void installedProgramUsesTheDataFolder()
    {
        SKIP_WITHOUT_DISPLAY();
        QTemporaryDir root;
        INSTALL(root);
        const QStringList installed = QDir(games).entryList(QDir::Files);
        CDesktop desk;
        desk.SetEnvironment(env);
        QString error;
        QVERIFY2(desk.StartProgram(games + "/vorn", {}, root.filePath("client.log"), &error), qPrintable(error));
        QCOMPARE(desk.WindowTitle(desk.MainWindow()), QStringLiteral("VORN (新規接続)"));
        // The File menu opens after start-up: a box shown at start-up would be there by now.
        QVERIFY(desk.OpenFileMenu());
        QVERIFY(!desk.WaitWindow("足りないファイル", 0));
        QVERIFY(desk.Keys({"x"}));
        QVERIFY(desk.WaitClientEnded(kWaitMs));

        const QString data = home + "/.local/share/vorn";
        for (const char* file : {"CHIP/default.bmp", "CHARA/PLAYER.bmp", "midi/default.mid", "vorn2001.ini"})
            QVERIFY2(QFile::exists(data + '/' + file), file);
        const QByteArray worlds = ReadFile(data + "/worlds.ini");
        QVERIFY(worlds.contains(Sjis::fromUnicode(u"[ヴォルン島 (練習の世界)]\r\n")));
        QVERIFY(worlds.contains(Sjis::fromUnicode(u"[北の島 (練習の世界 その2)]\r\n")));
        QVERIFY(worlds.contains("Port=20018\r\n"));
        QCOMPARE(QDir(games).entryList(QDir::Files), installed);
    }

    // The desktop entry's action: both islands start on loopback (on free ports here), then the client;
    // the islands it started stop with the client.
    void desktopActionStartsThePracticeWorld()
    {
        SKIP_WITHOUT_DISPLAY();
        QTemporaryDir root;
        INSTALL(root);
        quint16 ports[2];
        for (quint16& port : ports) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        env.insert("VORN_WORLD_PORT_A", QString::number(ports[0]));
        env.insert("VORN_WORLD_PORT_B", QString::number(ports[1]));
        auto listening = [](quint16 port) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(1000);
        };
        CDesktop desk;
        desk.SetEnvironment(env);
        QString error;
        QVERIFY2(desk.StartProgram(games + "/vorn-desktop", {}, root.filePath("desktop.log"), &error),
                 qPrintable(error + ReadFile(root.filePath("desktop.log"))));
        QVERIFY2(WaitFor([&] { return listening(ports[0]) && listening(ports[1]); }),
                 ReadFile(root.filePath("desktop.log")).constData());
        QVERIFY(QFile::exists(home + "/.local/share/vorn/world-data/a"));
        QVERIFY(desk.CloseClient());
        QVERIFY(WaitFor([&] { return !listening(ports[0]) && !listening(ports[1]); }));
    }

    // A logout (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) saves what the exit command saves.
    void signalsSaveLikeTheExitCommand_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalsSaveLikeTheExitCommand()
    {
        QFETCH(int, signal);
        LAUNCH_CONNECTED({"play_bgm=False"}, {});
        const QSize size(780, 560);
        QVERIFY(desk.ResizeWindow(desk.MainWindow(), size));
        QVERIFY(WaitFor([&] { return desk.WindowSize(desk.MainWindow()) == size; }));
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("kept through a signal"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY2(worlds.WaitReceived(0, {"kept through a signal"}), worlds.Transcript(0).constData());

        QCOMPARE(desk.SignalClient(signal), 0);
        QCOMPARE(ReadFile(worlds.ProfileDir() + "/typed.txt"), QByteArray("kept through a signal\r\n"));
        const QByteArray ini = ReadFile(worlds.RunDir() + "/vorn2001.ini");
        QVERIFY2(ini.contains("WindowSizeX=788\r\n"), ini.constData());

        QString error;
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QCOMPARE(desk.WindowSize(desk.MainWindow()), size);
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#m57 .") >= 2; }));
        QVERIFY(desk.Keys({"Tab", "Up", "Return"}));
        QVERIFY2(WaitFor([&] { return worlds.CountReceived(0, "kept through a signal") == 2; }),
                 worlds.Transcript(0).constData());
    }

    // On qt6ct's "darker" palette the log's own text and a server line in blue stand out by 4.5:1.
    void darkPaletteIsReadable()
    {
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath("qt6ct")));
        QFile conf(config.filePath("qt6ct/qt6ct.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n"
                   "style=Fusion\n");
        conf.close();
        if (!QFile::exists("/usr/share/qt6ct/colors/darker.conf"))
            QSKIP("qt6ct is not installed (scripts/install-deps.sh installs it)");
        LAUNCH_CONNECTED({"play_bgm=False"},
                         QStringList({"QT_QPA_PLATFORMTHEME=qt6ct", "XDG_CONFIG_HOME=" + config.path()}));
        // The log: right of the map and the panel, above the command line.
        const QSize window = desk.WindowSize(desk.MainWindow());
        const QRect area(340, 40, window.width() - 370, window.height() * 55 / 100 - 40);
        const QImage greeted = desk.WaitSettled(desk.MainWindow(), area);
        QVERIFY(!greeted.isNull());
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("/*color=blue*/blue words in the log"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY2(worlds.WaitSent(0, Sjis::fromUnicode(u"/*style=bold*/Lina")), worlds.Transcript(0).constData());
        const QImage image = desk.WaitChanged(desk.MainWindow(), area, greeted, ShotPath("desktop-dark-palette"));
        QVERIFY2(!image.isNull(), "the line said is not shown");
        const LogPixels log = LogPixels::Of(image, area);
        QVERIFY2(Luminance(log.background) < 0.2, qPrintable(QString::number(log.background, 16)));
        const double text = log.BestContrast(IsGrey);
        const double blue = log.BestContrast(IsBlue);
        QVERIFY2(text >= 4.5, qPrintable(QString("text %1:1").arg(text)));
        QVERIFY2(blue >= 4.5, qPrintable(QString("blue %1:1").arg(blue)));
    }
};

// Guiless because the windows belong to the client's process; the test itself needs only QImage
// and sockets, which work without a GUI application.
QTEST_GUILESS_MAIN(TestDesktopEndToEnd)
#include "TestDesktopEndToEnd.moc"
