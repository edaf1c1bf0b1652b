/*
 * Converts a markup-free line and its runs to UTF-16 in one walk, with done holding the byte
 * offset decoded so far.
 */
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

MarkupLine MarkupLine::Plain(QByteArrayView text)
{
    MarkupLine line;
    AppendDecoded(line.text, text);
    return line;
}
