#include "MarkupLine.h"

#include "core/Sjis.h"

void AppendDecoded(QString& out, QByteArrayView bytes) { Sjis::appendUnicode(out, bytes); }

MarkupLine MarkupLine::Decode(QByteArrayView plain, const MarkupRunTable& table)
{
    MarkupLine line;
    line.text.reserve(plain.size());
    line.runs.reserve(table.Count());
    qsizetype done = 0;
    for (int i = 0; i < table.Count(); ++i) {
        MarkupRun run = table.Run(i);
        // The lower bound keeps the slice length from going negative when a run lies before its
        // predecessor.
        const qsizetype at = qBound<qsizetype>(done, run.position, plain.size());
        AppendDecoded(line.text, plain.sliced(done, at - done));
        done = at;
        // Two double-byte characters ahead of a run turn byte position 4 into 2.
        run.position = int(line.text.size());
        line.runs.push_back(std::move(run));
    }
    AppendDecoded(line.text, plain.sliced(done));
    return line;
}

void MarkupLine::Read(QByteArrayView markup, MarkupRunTable& table, QByteArray& plain)
{
    table.ParseMarkup(markup, plain, text);
    runs.resize(size_t(table.Count()));
    for (int i = 0; i < table.Count(); ++i) {
        runs[size_t(i)] = table.Run(i);
        runs[size_t(i)].position = table.TextPosition(i);
    }
}

void MarkupLine::EndWithLineBreak(QByteArray& plain, const MarkupRunTable& table)
{
    // A CR or LF byte is that character, never part of a pair.
    if (plain.endsWith('\r')) {
        plain.chop(1);
        text.chop(1);
    }
    if (plain.endsWith('\n')) {
        plain.chop(1);
        text.chop(1);
    }
    // Decode places a run at the furthest byte position so far, cut to the line: a run at or past the
    // bytes kept sits at their end, or after the line break when it was past them.
    const qsizetype kept = plain.size();
    const int end = int(text.size());
    int reached = 0;
    for (int i = 0; i < table.Count(); ++i) {
        reached = qMax(reached, table.Run(i).position);
        if (reached >= kept)
            runs[size_t(i)].position = end + (reached > kept ? 1 : 0);
    }
    plain.append('\n');
    text.append(u'\n');
}

MarkupLine MarkupLine::Plain(QByteArrayView text)
{
    MarkupLine line;
    AppendDecoded(line.text, text);
    return line;
}
