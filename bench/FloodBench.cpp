// FloodBench: a loopback server floods the client with game text, a third of the lines marked up,
// then sends "#lag"; the time to the client's "#end-lag" gives lines per second. Runs the real
// document and view (offscreen) with log_save on, and the same stream through framing alone.
#include "CSplitLog.h"
#include "FloodServer.h"

#include "CMarkupEdit.h"
#include "CVORNView.h"

#include "core/CVORNApp.h"
#include "protocol/CLineFramer.h"
#include "protocol/CVORNDoc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>

#include <cstdio>

namespace {

// What one run yields. RunFraming fills in the rounds alone; RunSession also reads back the log
// file and the view.
struct Result
{
    std::vector<FloodServer::Round> rounds;
    long logFileLines = 0;
    QString lastShown;
};

double LinesPerSecond(const FloodServer::Round& round) { return round.lines / round.seconds; }

// The baseline: a bare socket and a CLineFramer take the stream, and "#lag" is answered right
// here. Its rate is what Print measures the other runs against.
Result RunFraming(int lines)
{
    FloodServer server;
    QEventLoop loop;
    // The callback runs on the server thread. The queued call hands the quit to this thread's
    // event loop, where it waits until the loop is running instead of being lost.
    server.Start({lines}, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    QTcpSocket socket;
    CLineFramer framer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        char buffer[256];
        qint64 n;
        // Reads until the socket has nothing left, since readyRead comes again only when new data
        // arrives.
        while ((n = socket.read(buffer, sizeof buffer)) > 0) {
            framer.Append(QByteArrayView(buffer, n));
            while (const auto line = framer.TakeLine()) {
                if (*line == "#lag")
                    socket.write("#end-lag\n");
            }
        }
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(server.Port()));
    loop.exec();
    // Joins the server thread, which fills the rounds without a lock, before they are read.
    server.Wait();
    return {server.Rounds(), 0, {}};
}

// held: the player has scrolled back before the flood, so the log is split and its held part
// catches up with the history as the lines come.
Result RunSession(int logLimit, const std::vector<int>& rounds, bool held = false)
{
    QTemporaryDir folder;
    CVORNApp& app = theApp();
    app.settings.Set(SettingValues());
    app.settings.Set(&SettingValues::log_cnt, logLimit);
    app.settings.Set(&SettingValues::log_save, true);

    FloodServer server;
    QEventLoop loop;
    CVORNView view{theApp().settings};
    view.resize(920, 534);
    view.show();
    CVORNDoc document{theApp().settings, theApp().programFolder};
    document.SetScreen(&view);
    view.SetSession(&document);
    QObject::connect(&document, &CVORNDoc::characterFolderChanged, &view, &CVORNView::SetCharacterFolder);
    view.OpenLogFile(folder.path() + u'/');
    CCharacterProfile profile;
    profile.userId = "flood";
    profile.serverPort = QByteArray::number(server.Port());
    document.SetProfile(profile);
    if (held)
        view.SplitLog().Hold(0);

    server.Start(rounds, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    document.ConnectToServer();
    loop.exec();
    server.Wait();
    QCoreApplication::processEvents();

    Result result{server.Rounds(), 0, {}};
    view.CloseLogFile();
    const QStringList logs = QDir(folder.path()).entryList({QStringLiteral("log*.txt")});
    if (!logs.isEmpty()) {
        QFile file(QDir(folder.path()).filePath(logs.first()));
        if (file.open(QIODevice::ReadOnly))
            result.logFileLines = file.readAll().count("\r\n");
    }
    view.Log()->Flush();
    const QTextBlock last = view.Log()->document()->lastBlock().previous();
    result.lastShown = last.text();
    return result;
}

// The document work of a flood's last batch at log_cnt 10,000: 10,000 lines into the shown log, then
// 10,000 more that replace them all; milliseconds for each Flush.
void TimeDocumentBatches()
{
    theApp().settings.Set(SettingValues());
    theApp().settings.Set(&SettingValues::log_cnt, 10000);
    CVORNView view{theApp().settings};
    view.resize(920, 534);
    view.show();
    QCoreApplication::processEvents();
    CMarkupEdit& log = *view.Log();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10000; ++i)
            log.AppendMarkupLine(FloodServer::Line(round * 10000 + i));
        QElapsedTimer timer;
        timer.start();
        log.Flush();
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("%-34s %9d lines %7.1f ms %6.2f us a line\n",
                    round == 0 ? "10,000 lines into the document" : "10,000 lines replacing them", 10000, ms,
                    ms * 1000 / 10000);
    }
}

// The view's part of each line without the link: DisplayLine and GameLineReceived for a million
// lines made beforehand (log_save on), then the last batch; nanoseconds a line.
void TimeLinePath(int logLimit)
{
    QTemporaryDir folder;
    theApp().settings.Set(SettingValues());
    theApp().settings.Set(&SettingValues::log_cnt, logLimit);
    theApp().settings.Set(&SettingValues::log_save, true);
    CVORNView view{theApp().settings};
    view.resize(920, 534);
    view.show();
    view.OpenLogFile(folder.path() + u'/');
    QCoreApplication::processEvents();
    std::vector<QByteArray> lines;
    for (long i = 0; i < 1000000; ++i)
        lines.push_back(FloodServer::Line(i));
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& line : lines) {
        view.DisplayLine(line);
        view.GameLineReceived(line);
    }
    const double appendNs = double(timer.nsecsElapsed());
    view.Log()->Flush();
    const double flushMs = (timer.nsecsElapsed() - appendNs) / 1e6;
    std::printf("lines without the link, log_cnt %-6d %9zu lines %6.1f ns a line, last batch %.1f ms\n", logLimit,
                lines.size(), appendNs / double(lines.size()), flushMs);
    view.CloseLogFile();
}

// floor is the framing rate, and 0 leaves the percentage out. With framing at 2,000,000 lines/s, a
// round at 500,000 prints 25.0% of framing.
void Print(const char* name, const FloodServer::Round& round, double floor)
{
    std::printf("%-34s %9d lines %7.3f s %9.0f lines/s", name, round.lines, round.seconds, LinesPerSecond(round));
    if (floor > 0)
        std::printf("  %5.1f%% of framing", 100.0 * LinesPerSecond(round) / floor);
    std::printf("\n");
}

}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("IPAGothic")});
    // Profile folders and logs the session creates stay out of the current folder.
    QTemporaryDir home;
    theApp().SetProgramFolder(home.path());
    const int lines = argc > 1 ? atoi(argv[1]) : 200000;

    const Result framing = RunFraming(lines);
    if (framing.rounds.empty())
        return 1;
    const double floor = LinesPerSecond(framing.rounds[0]);
    Print("framing alone", framing.rounds[0], 0);

    // "FloodBench LINES lines": the view's part of each line alone.
    if (argc > 2 && qstrcmp(argv[2], "lines") == 0) {
        TimeLinePath(100);
        TimeLinePath(10000);
        return 0;
    }
    // "FloodBench LINES batches": the document batches alone.
    if (argc > 2 && qstrcmp(argv[2], "batches") == 0) {
        TimeDocumentBatches();
        return 0;
    }
    const bool only10k = argc > 2 && qstrcmp(argv[2], "10000") == 0;
    if (!only10k) {
        const Result log100 = RunSession(100, {lines});
        Print("document + view, log_cnt 100", log100.rounds.at(0), floor);
        std::printf("    log file lines %ld, last line shown \"%s\"\n", log100.logFileLines,
                    qPrintable(log100.lastShown));
    }

    const Result log10k = RunSession(10000, {lines});
    Print("document + view, log_cnt 10000", log10k.rounds.at(0), floor);
    std::printf("    log file lines %ld\n", log10k.logFileLines);
    // "FloodBench LINES 10000": the session at log_cnt 10,000 alone (for a profile of it).
    if (only10k)
        return 0;

    const Result held100 = RunSession(100, {lines}, true);
    Print("scrolled back, log_cnt 100", held100.rounds.at(0), floor);
    std::printf("    log file lines %ld, last line shown \"%s\"\n", held100.logFileLines,
                qPrintable(held100.lastShown));
    const Result held10k = RunSession(10000, {lines}, true);
    Print("scrolled back, log_cnt 10000", held10k.rounds.at(0), floor);

    const Result endurance = RunSession(100, {100000, 900000});
    Print("log_cnt 100, first 100,000", endurance.rounds.at(0), floor);
    Print("log_cnt 100, next 900,000", endurance.rounds.at(1), floor);
    const long early = endurance.rounds.at(0).rssKiB;
    const long late = endurance.rounds.at(1).rssKiB;
    std::printf("resident after 100,000 lines %.1f MiB, after 1,000,000 %.1f MiB (%+.1f MiB)\n", early / 1024.0,
                late / 1024.0, (late - early) / 1024.0);
    const Result heldEndurance = RunSession(100, {100000, 900000}, true);
    Print("scrolled back, first 100,000", heldEndurance.rounds.at(0), floor);
    Print("scrolled back, next 900,000", heldEndurance.rounds.at(1), floor);
    std::printf("scrolled back: resident after 100,000 lines %.1f MiB, after 1,000,000 %.1f MiB (%+.1f MiB)\n",
                heldEndurance.rounds.at(0).rssKiB / 1024.0, heldEndurance.rounds.at(1).rssKiB / 1024.0,
                (heldEndurance.rounds.at(1).rssKiB - heldEndurance.rounds.at(0).rssKiB) / 1024.0);
    std::printf("peak resident %.1f MiB\n", PeakResidentKiB() / 1024.0);
    TimeDocumentBatches();
    return 0;
}
