// FindBench [runs] [lines] [arriving]: the find bar over a full history, on the real view (offscreen). The history
// holds 20,000 lines of FloodBench's game text (a third ASCII, a third Japanese, a third with tags);
// a needle is typed into the find bar one letter at a time as key events, and each key is timed from
// its event to the search's end: the longest single turn of the event loop (what a key or a paint
// waits for at most), the GUI's busy time in all and the wall time. Then Enter, the first step to a
// match, which splits the log and fills its held part. Last, lines arriving with the bar open, against
// the same lines with the bar closed.
#include "FloodServer.h"

#include "CFindBar.h"
#include "CLogFind.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CSplitLog.h"
#include "CVORNView.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Times every event handed out by the event loop (nested ones are part of the outer one).
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        --m_depth;
        longestNs = std::max(longestNs, ns);
        busyNs += ns;
        return done;
    }

    void Reset()
    {
        longestNs = 0;
        busyNs = 0;
    }

    qint64 longestNs = 0;
    qint64 busyNs = 0;

private:
    int m_depth = 0;
};

TimingApplication* g_app = nullptr;

struct Turns
{
    double longestMs = 0;
    double busyMs = 0;
    double wallMs = 0;
};

// Runs the event loop until the find has searched everything, then a little longer for the paints.
void RunUntilSearched(const CLogFind& find, const QElapsedTimer& wall, Turns& turns)
{
    while (true) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!find.IsSearching())
            break;
    }
    turns.wallMs = double(wall.nsecsElapsed()) / 1e6;
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    turns.longestMs = double(g_app->longestNs) / 1e6;
    turns.busyMs = double(g_app->busyNs) / 1e6;
}

void PostKey(QWidget* target, int key, const QString& text = QString())
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

std::unique_ptr<CVORNView> FilledView(int lines)
{
    theApp().settings.Set(SettingValues());
    auto view = std::make_unique<CVORNView>(theApp().settings);
    view->resize(920, 534);
    view->show();
    view->activateWindow();
    QCoreApplication::processEvents();
    for (int i = 0; i < lines; ++i)
        view->DisplayLine(FloodServer::Line(i) + '\n');
    view->Log()->Flush();
    QCoreApplication::processEvents();
    return view;
}

void TypeNeedle(const QString& needle, int lines)
{
    auto view = FilledView(lines);
    view->OnCommand(CommandId::FindInLog);
    QCoreApplication::processEvents();
    CFindBar* bar = view->Find().Bar();
    std::printf("  \"%s\":", qPrintable(needle));
    double worst = 0, sum = 0;
    for (const QChar letter : needle) {
        g_app->Reset();
        QElapsedTimer wall;
        wall.start();
        PostKey(bar->Field(), 0, QString(letter));
        Turns turns;
        RunUntilSearched(view->Find(), wall, turns);
        worst = std::max(worst, turns.longestMs);
        sum += turns.busyMs;
        std::printf(" %s %.1f/%.1f/%.1f", qPrintable(QString(letter)), turns.longestMs, turns.busyMs, turns.wallMs);
    }
    const CLogHistory& history = view->SplitLog().History();
    std::printf(" | longest slice %.1f ms, busy %.1f ms, %d matches; history %lld KiB, folds %lld KiB\n", worst, sum,
                view->Find().Count(), history.Bytes() / 1024, history.FoldBytes() / 1024);

    g_app->Reset();
    QElapsedTimer wall;
    wall.start();
    PostKey(bar->Field(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the key
    const double enterMs = double(g_app->longestNs) / 1e6;
    const CSplitLog& split = view->SplitLog();
    const qint64 heldAtOnce = split.Reader()->EndSerial() - split.Reader()->FirstSerial();
    while (split.IsFilling())
        QCoreApplication::processEvents();
    const double filledMs = double(wall.nsecsElapsed()) / 1e6;
    Turns turns;
    RunUntilSearched(view->Find(), wall, turns);
    std::printf("    first Enter: the key %.1f ms (%lld lines held); then the whole history held after %.1f ms: "
                "longest turn %.1f ms, busy %.1f ms; %lld lines, at match %d/%d\n",
                enterMs, heldAtOnce, filledMs, turns.longestMs, turns.busyMs,
                split.Reader()->EndSerial() - split.Reader()->FirstSerial(), view->Find().Current() + 1,
                view->Find().Count());
}

// Lines arriving with the find bar open on the needle (or closed), in batches of 200, each followed
// by a turn of the event loop (its paints) and the search of the batch.
double ArrivingLines(const QString& needle, int lines, bool open)
{
    auto view = FilledView(lines);
    if (open) {
        view->OnCommand(CommandId::FindInLog);
        view->Find().Bar()->Field()->setText(needle);
        while (view->Find().IsSearching())
            QCoreApplication::processEvents();
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lines; ++i) {
        view->DisplayLine(FloodServer::Line(lines + i) + '\n');
        if (i % 200 == 199) {
            view->Log()->Flush();
            do
                QCoreApplication::processEvents();
            while (view->Find().IsSearching());
        }
    }
    view->Log()->Flush();
    do
        QCoreApplication::processEvents();
    while (view->Find().IsSearching());
    return double(timer.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);
    g_app = &application;
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("IPAGothic")});
    QTemporaryDir home;
    theApp().SetProgramFolder(home.path());
    const int runs = argc > 1 ? atoi(argv[1]) : 3;
    const int lines = argc > 2 ? atoi(argv[2]) : 20000;
    const bool arrivingOnly = argc > 3 && qstrcmp(argv[3], "arriving") == 0;
    std::printf("history of %d lines; per key: longest turn / busy / wall (ms)\n", lines);
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d\n", run);
        for (const QString& needle : {QStringLiteral("ferry"), QStringLiteral("ゴブリン"), QStringLiteral("gold!")}) {
            if (!arrivingOnly)
                TypeNeedle(needle, lines);
        }
        const double closed = ArrivingLines(QStringLiteral("ゴブリン"), lines, false);
        const double open = ArrivingLines(QStringLiteral("ゴブリン"), lines, true);
        std::printf("  %d lines arriving: bar closed %.0f ms, open on \"ゴブリン\" %.0f ms (+%.0f ms)\n", lines, closed,
                    open, open - closed);
    }
    return 0;
}
