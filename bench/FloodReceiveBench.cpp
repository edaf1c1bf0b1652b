// FloodReceiveBench: throughput of the receive path and the size of the receive buffer under a flood: the framer alone,
// then the session document reading a loopback connection 256 bytes per turn of the event loop.
// Without line ends the buffer should stay below 1 MiB however much arrives.
#include "FakeGameServer.h"
#include "RecordingScreen.h"
#include "protocol/CLineFramer.h"
#include "protocol/CVORNDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Counts the log lines instead of keeping them.
class CountingScreen : public RecordingScreen
{
public:
    qint64 lines = 0;
    void DisplayLine(QByteArrayView) override { ++lines; }
};

// Whole lines only, so the result can fall short of bytes: one line is 61 bytes, and 16,777,216
// gives 275,036 lines or 16,777,196 bytes.
QByteArray LineFlood(qsizetype bytes)
{
    const QByteArray line = "Alice: /*color=red*/hello there, this is a line of chat/*.*/\n";
    return line.repeated(bytes / line.size());
}

// MB means 1,000,000 bytes here: 16,777,216 bytes in 0.1 s print as 167.8 MB/s.
void Report(const char* what, qsizetype bytes, qint64 nsecs, qint64 lines, qsizetype largestBuffer)
{
    std::printf("%-40s %8.1f MB/s  %7lld lines  largest buffer %8lld bytes\n", what,
                double(bytes) / 1e6 / (double(nsecs) / 1e9), static_cast<long long>(lines),
                static_cast<long long>(largestBuffer));
    // Shows each result at once, even when the output goes to a pipe.
    std::fflush(stdout);
}

// Returns the number of lines, which main hands to OverLoopback as the count to wait for.
qint64 FramerAlone(const char* what, const QByteArray& data)
{
    CLineFramer framer;
    qint64 lines = 0;
    qsizetype largest = 0;
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < data.size(); i += 256) {
        // The last piece may be shorter: 16,777,196 bytes end with one of 236.
        framer.Append(QByteArrayView(data).sliced(i, std::min<qsizetype>(256, data.size() - i)));
        while (framer.TakeLine())
            ++lines;
        // Measured after the finished lines are taken out, so it is the unfinished rest that
        // counts.
        largest = std::max(largest, framer.Pending().size());
    }
    Report(what, data.size(), timer.nsecsElapsed(), lines, largest);
    return lines;
}

void OverLoopback(const char* what, const QByteArray& data, qint64 expectedLines)
{
    theApp().settings.Set(&SettingValues::log_save, false);
    FakeGameServer server;
    CountingScreen screen;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    CCharacterProfile profile;
    profile.userId = "bench";
    profile.serverPort = server.portText();
    doc.SetProfile(profile);
    doc.ConnectToServer();
    while (!server.received().endsWith("see\n"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    qsizetype largest = 0;
    QElapsedTimer timer;
    timer.start();
    server.Send(data);
    while (screen.lines < expectedLines) {
        QCoreApplication::processEvents();
        largest = std::max(largest, doc.receiveBuffer().Pending().size());
    }
    Report(what, data.size(), timer.nsecsElapsed(), screen.lines, largest);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr qsizetype kSize = 16 << 20;
    const QByteArray lines = LineFlood(kSize);
    const QByteArray noEnds(kSize, 'x');
    const qint64 chatLines = FramerAlone("framer, chat lines", lines);
    const qint64 longLines = FramerAlone("framer, no line ends", noEnds);
    OverLoopback("loopback, chat lines", lines, chatLines);
    OverLoopback("loopback, no line ends", noEnds, longLines);
    return 0;
}
