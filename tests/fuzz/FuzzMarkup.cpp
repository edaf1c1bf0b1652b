// Game text with inline markup, line by line: ParseMarkup with the colour table, the runs mapped to
// the control's positions, and the log's line splitting and trimming. The runs that reach the
// control stay inside their line (a tag that eats the "/" before it may leave a byte position past
// the end; the mapping must not pass that on). Reading in one pass with the text gives what reading
// and then decoding gives; stripping the tags alone gives the same bytes.
#include "CColorList.h"
#include "CLogBuffer.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CColorList colors;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CLogBuffer log;
    log.Start(3);
    for (const QByteArray& line : input.split('\n')) {
        MarkupRunTable table(colors);
        const QByteArray plain = table.ParseMarkup(line);
        if (table.Count() < 0 || table.Count() > MarkupRunTable::kCapacity)
            std::abort();
        MarkupLine decoded = MarkupLine::Decode(plain, table);
        for (const MarkupRun& run : decoded.runs)
            if (run.position < 0 || run.position > decoded.text.size())
                std::abort();
        static MarkupRunTable onePass(colors);
        static MarkupLine read;
        static QByteArray readPlain;
        read.Read(line, onePass, readPlain);
        static QByteArray stripped;
        MarkupRunTable::StripMarkup(line, stripped);
        if (stripped != plain || readPlain != plain || read.text != decoded.text
            || read.runs.size() != decoded.runs.size())
            std::abort();
        for (size_t i = 0; i < read.runs.size(); ++i) {
            const MarkupRun& a = read.runs[i];
            const MarkupRun& b = decoded.runs[i];
            if (a.kind != b.kind || a.position != b.position || a.value1 != b.value1 || a.value2 != b.value2
                || a.value3 != b.value3 || a.face != b.face
                || table.Run(int(i)).position != onePass.Run(int(i)).position)
                std::abort();
        }
        log.AppendMarkup(std::move(decoded), 4);
        log.AppendPlain(MarkupLine::Plain(line));
    }
    return 0;
}
