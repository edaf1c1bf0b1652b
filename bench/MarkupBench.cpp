// MarkupBench: the time to read the markup of the worst lines up to the 1 MiB line cap: one tag full
// of keys, a line made of tags, stray marks. Each line is read by the run table and decoded for the
// control, then appended to a game log (offscreen) and put into its document.
// Usage: MarkupBench [filter]   only the lines whose name contains filter.
#include "CColorList.h"
#include "CMarkupEdit.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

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
    std::printf("log_wrap %s\n", wrap ? "on" : "off");
    std::printf("%-14s %10s %12s %12s\n", "line (1 MiB)", "runs", "read ms", "log ms");
    for (const auto& [name, line] : lines) {
        if (!filter.isEmpty() && !QByteArray(name).contains(filter))
            continue;
        QElapsedTimer timer;
        timer.start();
        const QByteArray plain = table.ParseMarkup(line);
        const MarkupLine decoded = MarkupLine::Decode(plain, table);
        const double readMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        log.AppendMarkupLine(line);
        log.Flush();
        const double logMs = timer.nsecsElapsed() / 1e6;
        std::printf("%-14s %10d %12.1f %12.1f\n", name, int(decoded.runs.size()), readMs, logMs);
        std::fflush(stdout);
    }
    return 0;
}
