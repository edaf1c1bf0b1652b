// The rules file tools.txt, then its rules on received text: the input's first line is the file's
// bytes (tabs as they come, "|" for a line end), the rest is game text matched by the highlights and
// alerts, and typed text expanded by the aliases.
#include "CHighlighter.h"
#include "MarkupLine.h"
#include "PlayerTools.h"

#include "core/Sjis.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\n');
    QByteArray file = split < 0 ? input : input.left(split);
    file.replace('|', "\r\n");
    const QByteArray text = split < 0 ? QByteArray() : input.mid(split + 1);

    const PlayerTools::ReadResult read = PlayerTools::Parse(file);
    // Once written (bytes that are not Shift-JIS become "?"), a file reads back as it was written.
    const PlayerTools written = PlayerTools::Parse(read.tools.Serialize()).tools;
    if (PlayerTools::Parse(written.Serialize()).tools != written)
        __builtin_trap();

    CHighlighter highlighter;
    highlighter.SetRules(read.tools.MatchRules());
    highlighter.SetAlertName(Sjis::toUnicode(text.left(8)));
    const QString line = Sjis::toUnicode(text);
    int end = 0;
    for (const HighlightSpan& span : highlighter.Match(line).spans) {
        if (span.start < end || span.length <= 0 || span.start + span.length > line.size())
            __builtin_trap();  // spans in order, apart, inside the line
        end = span.start + span.length;
    }

    CAliasExpander expander;
    expander.SetAliases(read.tools.aliases);
    const CAliasExpander::Result expanded = expander.Expand(text.left(200));
    if (int(expanded.lines.size()) > CAliasExpander::kMaxLines)
        __builtin_trap();
    return 0;
}
