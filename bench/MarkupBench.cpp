// MarkupBench: the time to read the markup of the worst lines up to the 1 MiB line cap: one tag full
// of keys, a line made of tags, stray marks. Each line is read by the run table and decoded for the
// control (in two steps, then in the one pass the log uses), then appended to a game log (offscreen)
// and put into its document. First, the cost per line of FloodBench's lines: read and then decoded,
// read in one pass, appended to a log of 100 lines (and with the time prefix).
// Usage: MarkupBench [filter]   only the lines whose name contains filter ("flood": the flood's lines).
#include "CColorList.h"
#include "CMarkupEdit.h"
#include "FloodServer.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Nanoseconds per line of the best of five rounds over lines.
template <typename F>
double NsPerLine(const QList<QByteArray>& lines, F&& read)
{
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& line : lines)
            read(line);
        const double ns = double(timer.nsecsElapsed()) / double(lines.size());
        best = round == 0 ? ns : std::min(best, ns);
    }
    return best;
}

void FloodLines(MarkupRunTable& table, CMarkupEdit& log)
{
    QList<QByteArray> lines;
    for (long i = 0; i < 300000; ++i)
        lines << FloodServer::Line(i);
    qsizetype sink = 0;
    QByteArray plain;
    const double twoSteps = NsPerLine(lines, [&](const QByteArray& line) {
        table.ParseMarkup(line, plain);
        sink += MarkupLine::Decode(plain, table).text.size();
    });
    MarkupLine read;
    const double onePass = NsPerLine(lines, [&](const QByteArray& line) {
        read.Read(line, table, plain);
        sink += read.text.size();
    });
    log.SetLineLimit(100);
    const double append = NsPerLine(lines, [&](const QByteArray& line) { log.AppendMarkupLine(line); });
    log.SetTimePrefix(true);
    const double prefixed = NsPerLine(lines, [&](const QByteArray& line) { log.AppendMarkupLine(line); });
    log.SetTimePrefix(false);
    log.Flush();
    std::printf("flood lines (%lld, %.0f bytes each): ns per line, best of 5\n", qlonglong(lines.size()),
                double(std::accumulate(lines.begin(), lines.end(), qsizetype(0),
                                       [](qsizetype sum, const QByteArray& line) { return sum + line.size(); }))
                    / double(lines.size()));
    std::printf("  read, then decoded %8.1f\n  read in one pass   %8.1f\n  appended, log_cnt 100 %5.1f\n"
                "  the same, log_time on %5.1f\n",
                twoSteps, onePass, append, prefixed);
    if (sink == 42)
        std::printf("\n");
    std::fflush(stdout);
}

const qsizetype kLineCap =
    qEnvironmentVariableIsSet("MARKUP_BENCH_BYTES") ? qEnvironmentVariableIntValue("MARKUP_BENCH_BYTES") : 1024 * 1024;

QByteArray Repeat(const QByteArray& head, const QByteArray& piece, const QByteArray& tail)
{
    QByteArray line = head;
    line.reserve(kLineCap);
    while (line.size() + piece.size() + tail.size() <= kLineCap)
        line += piece;
    return line + tail;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray filter = argc > 1 ? QByteArray(argv[1]) : QByteArray();

    const std::pair<const char*, QByteArray> lines[] = {
        {"keys color=", Repeat("/*", "color=", "*/")},
        {"keys cl=", Repeat("/*", "cl=", "*/")},
        {"keys style=", Repeat("/*", "style=", "*/")},
        {"keys size=", Repeat("/*", "size=", "*/")},
        {"keys font=", Repeat("/*", "font=", "*/")},
        {"keys mixed", Repeat("/*", "color=red style=bold size=large font=Arial ", "*/")},
        {"tags colour", Repeat("", "/*color=red*/x", "")},
        {"tags reset", Repeat("", "/*.*/", "")},
        {"tags empty", Repeat("", "/**/", "")},
        {"marks /*", Repeat("", "/*", "")},
        {"marks */", Repeat("", "*/", "")},
        {"marks /*/", Repeat("", "/*/", "")},
        {"text font=", Repeat("", "font=", "")},
        {"text words", Repeat("", "a few words ", "")},
    };

    CColorList colors;
    MarkupRunTable table(colors);
    CMarkupEdit log(table);
    log.SetTimePrefix(false);

    const bool wrap = qEnvironmentVariableIntValue("MARKUP_BENCH_WRAP") != 0;
    log.SetLogWrap(wrap);
    log.resize(600, 400);
    if (qEnvironmentVariableIsSet("MARKUP_BENCH_ANYWHERE"))
        log.setWordWrapMode(QTextOption::WrapAnywhere);
    if (filter.isEmpty() || QByteArray("flood").contains(filter))
        FloodLines(table, log);
    std::printf("log_wrap %s\n", wrap ? "on" : "off");
    std::printf("%-14s %10s %12s %12s %12s\n", "line (1 MiB)", "runs", "read ms", "one pass ms", "log ms");
    for (const auto& [name, line] : lines) {
        if (!filter.isEmpty() && !QByteArray(name).contains(filter))
            continue;
        QElapsedTimer timer;
        timer.start();
        const QByteArray plain = table.ParseMarkup(line);
        const MarkupLine decoded = MarkupLine::Decode(plain, table);
        const double readMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        MarkupLine read;
        QByteArray readPlain;
        read.Read(line, table, readPlain);
        const double onePassMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        log.AppendMarkupLine(line);
        log.Flush();
        const double logMs = timer.nsecsElapsed() / 1e6;
        std::printf("%-14s %10d %12.1f %12.1f %12.1f\n", name, int(decoded.runs.size()), readMs, onePassMs, logMs);
        std::fflush(stdout);
    }
    return 0;
}
