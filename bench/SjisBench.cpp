// Shift-JIS throughput: game-log-like text (a third ASCII, a third Japanese, a third mixed with markup)
// through the table-driven codec and through the ICU converter with a converter per non-ASCII stretch
// (how the text was converted before). Prints MB/s of Shift-JIS bytes and the ratio.
//   SjisBench [MEGABYTES]
#include "SjisReference.h"
#include "core/Sjis.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray GameText(qsizetype size)
{
    const QByteArray lines[] = {
        "You see a small wooden chest here. The wind blows from the north-east.\n",
        Sjis::fromUnicode(u"城壁の町ヴォルンの広場に着いた。北には風の草原が広がっている。\n"),
        Sjis::fromUnicode(u"/*color=red*/Alice/*.*/は「こんにちは」と言った。HP 120/150 MP 30/40\n"),
    };
    QByteArray text;
    text.reserve(size + 200);
    for (int i = 0; text.size() < size; ++i)
        text += lines[i % 3];
    return text;
}

template <typename F>
double MegabytesPerSecond(qsizetype bytes, F&& run)
{
    QElapsedTimer timer;
    int rounds = 0;
    timer.start();
    do {
        run();
        ++rounds;
    } while (timer.elapsed() < 500);
    return double(bytes) * rounds / (timer.nsecsElapsed() / 1e9) / 1e6;
}

}

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 4.0;
    const QByteArray text = GameText(qsizetype(megabytes * 1e6));
    // Line by line, as the log decodes them.
    const QList<QByteArray> lines = text.split('\n');
    const QString unicode = Sjis::toUnicode(text);
    if (unicode != SjisReference::toUnicode(text)
        || Sjis::fromUnicode(unicode) != SjisReference::fromUnicode(unicode)) {
        std::fprintf(stderr, "SjisBench: the codec and ICU disagree\n");
        return 1;
    }
    qsizetype sink = 0;
    const double decodeTable = MegabytesPerSecond(text.size(), [&] {
        for (const QByteArray& line : lines)
            sink += Sjis::toUnicode(line).size();
    });
    const double decodeIcu = MegabytesPerSecond(text.size(), [&] {
        for (const QByteArray& line : lines)
            sink += SjisReference::toUnicode(line).size();
    });
    const QStringList unicodeLines = unicode.split(QLatin1Char('\n'));
    const double encodeTable = MegabytesPerSecond(text.size(), [&] {
        for (const QString& line : unicodeLines)
            sink += Sjis::fromUnicode(line).size();
    });
    const double encodeIcu = MegabytesPerSecond(text.size(), [&] {
        for (const QString& line : unicodeLines)
            sink += SjisReference::fromUnicode(line).size();
    });
    std::printf("Shift-JIS, %.1f MB of game-log lines (%lld lines)\n", text.size() / 1e6, qlonglong(lines.size()));
    std::printf("decode  table %8.1f MB/s   ICU per stretch %8.1f MB/s   x%.1f\n", decodeTable, decodeIcu,
                decodeTable / decodeIcu);
    std::printf("encode  table %8.1f MB/s   ICU per stretch %8.1f MB/s   x%.1f\n", encodeTable, encodeIcu,
                encodeTable / encodeIcu);
    return sink == 42 ? 2 : 0;
}
