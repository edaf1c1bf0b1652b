// HighlightBench [lines] [runs] [log_cnt]: what highlight rules cost under a flood. The same loopback
// flood as FloodBench (its FloodServer) through the real document and view, log_cnt 100 (or the third
// argument) and log_save on, with no rules, with 200 plain rules of which five match the flood's text
// (so lines are coloured as well), and with 190 plain rules and 10 regular expressions; then the
// matcher alone on the flood's lines.
#include "FloodServer.h"

#include "CHighlighter.h"
#include "CMarkupEdit.h"
#include "CVORNView.h"
#include "MarkupLine.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The first five plain rules use words from the flood's text; the others, such as player5 and
// ドラゴン6, occur nowhere in it and cost searching alone. The regular expressions find nothing
// either, since no flood line holds "tell" or "whisper".
std::vector<HighlightRule> Rules(int plain, int regex)
{
    std::vector<HighlightRule> rules;
    const QStringList matching{QStringLiteral("ゴブリン"), QStringLiteral("alice"), QStringLiteral("GOLD"),
                               QStringLiteral("bell"), QStringLiteral("北")};
    for (int i = 0; i < plain; ++i) {
        HighlightRule r;
        r.text = i < matching.size()
            ? matching[i]
            : (i % 2 ? QStringLiteral("player%1").arg(i) : QStringLiteral("ドラゴン%1").arg(i));
        // The green part follows the index, so with up to 256 plain rules no two share a colour.
        r.colour = QColor(255, i % 256, 0);
        r.bold = i % 3 == 0;
        rules.push_back(r);
    }
    for (int i = 0; i < regex; ++i) {
        HighlightRule r;
        r.text = QStringLiteral("\\b(tell|whisper)s? %1\\b").arg(i);
        r.regex = true;
        r.colour = QColor(0, 0, 255);
        rules.push_back(r);
    }
    return rules;
}

// elsewhere: another window is the active one, so every line is also looked at for alerts.
int g_logLimit = 100;

double RunSession(int lines, const std::vector<HighlightRule>& rules, bool elsewhere)
{
    QTemporaryDir folder;
    CVORNApp& app = theApp();
    app.settings.Set(SettingValues());
    app.settings.Set(&SettingValues::log_cnt, g_logLimit);
    app.settings.Set(&SettingValues::log_save, true);

    FloodServer server;
    QEventLoop loop;
    CVORNView view{theApp().settings};
    view.resize(920, 534);
    view.show();
    view.activateWindow();
    QWidget other;
    if (elsewhere) {
        other.resize(100, 100);
        other.show();
        other.activateWindow();
    }
    QCoreApplication::processEvents();
    if (view.isActiveWindow() == elsewhere)
        std::printf("(the view is %s)\n", view.isActiveWindow() ? "active" : "not active");
    CVORNDoc document{theApp().settings, theApp().programFolder};
    document.SetScreen(&view);
    view.SetSession(&document);
    QObject::connect(&document, &CVORNDoc::characterFolderChanged, &view, &CVORNView::SetCharacterFolder);
    view.OpenLogFile(folder.path() + u'/');
    PlayerTools tools;
    tools.highlights = rules;
    view.Tools().SetTools(tools);
    view.SetPlayerName("#name Lina");  // a name no flood line holds: alerts are looked for, none raised
    CCharacterProfile profile;
    profile.userId = "flood";
    profile.serverPort = QByteArray::number(server.Port());
    document.SetProfile(profile);

    server.Start({lines}, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    document.ConnectToServer();
    loop.exec();
    server.Wait();
    QCoreApplication::processEvents();
    view.CloseLogFile();
    const FloodServer::Round round = server.Rounds().at(0);
    return round.lines / round.seconds;
}

double MatchNanosPerLine(const std::vector<HighlightRule>& rules, int lines, const QString& name = QString())
{
    CHighlighter highlighter;
    highlighter.SetRules(rules);
    highlighter.SetAlertName(name);
    std::vector<QString> texts;
    texts.reserve(600);
    for (int i = 0; i < 600; ++i)
        texts.push_back(Sjis::toUnicode(FloodServer::Line(i)));
    QElapsedTimer timer;
    timer.start();
    size_t spans = 0;
    for (int i = 0; i < lines; ++i)
        spans += highlighter.Match(texts[size_t(i) % texts.size()]).spans.size();
    const double ns = double(timer.nsecsElapsed()) / lines;
    if (spans == size_t(-1))
        std::printf("-");
    return ns;
}

}

int main(int argc, char* argv[])
{
    // Has to be set before QApplication is constructed, which is when the platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("IPAGothic")});
    QTemporaryDir home;
    theApp().SetProgramFolder(home.path());
    const int lines = argc > 1 ? atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    // Read by each RunSession below, so it is set before the first of them.
    g_logLimit = argc > 3 ? atoi(argv[3]) : 100;
    std::printf("log_cnt %d\n", g_logLimit);

    const std::vector<HighlightRule> none;
    const std::vector<HighlightRule> plain = Rules(200, 0);
    // 200 rules again, with the last ten plain ones replaced by regular expressions. The five that
    // match are in both sets, so the difference between the two is the cost of the expressions.
    const std::vector<HighlightRule> mixed = Rules(190, 10);
    for (const bool elsewhere : {false, true}) {
        std::printf("%s\n",
                    elsewhere ? "another window active (alerts looked for in every line):"
                              : "the client's window active:");
        for (int run = 1; run <= runs; ++run) {
            // The three sessions of a run follow one another, and the percentages refer to that
            // run's own base. With 200,000 lines/s as base, 150,000 prints as 25.0% slower; a
            // faster session gives a negative figure.
            const double base = RunSession(lines, none, elsewhere);
            const double withPlain = RunSession(lines, plain, elsewhere);
            const double withMixed = RunSession(lines, mixed, elsewhere);
            std::printf("  run %d: no rules %7.0f lines/s | 200 plain %7.0f (%5.1f%% slower) | "
                        "190 plain + 10 regex %7.0f (%5.1f%% slower)\n",
                        run, base, withPlain, 100.0 * (1 - withPlain / base), withMixed,
                        100.0 * (1 - withMixed / base));
        }
    }
    // Takes 200,000 lines whatever the arguments say. Each call builds its own highlighter, so the
    // order in which the calls are evaluated does not matter.
    std::printf("matcher alone per line: no rules %.0f ns, the name alone %.0f ns, 200 plain %.0f ns, "
                "190 plain + 10 regex %.0f ns\n",
                MatchNanosPerLine(none, 200000), MatchNanosPerLine(none, 200000, QStringLiteral("Lina")),
                MatchNanosPerLine(plain, 200000), MatchNanosPerLine(mixed, 200000));
    return 0;
}
