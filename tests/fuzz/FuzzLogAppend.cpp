// Server lines appended to the game log as the view appends them: markup read, the time prefix, the
// CR/LF rule, trimming to log_cnt, the batch put into the document, the line handed to the log file.
// The settings come from the first byte. What reaches the log file is the line without its markup.
#include "CColorList.h"
#include "CMarkupEdit.h"
#include "MarkupRunTable.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace {

QApplication* g_app = nullptr;

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CColorList colors;
    static MarkupRunTable runs(colors);
    static MarkupRunTable check(colors);
    static CMarkupEdit log(runs);
    if (size == 0)
        return 0;
    log.SetLineLimit(data[0] & 7);
    log.SetTimePrefix(false);
    log.SetLogWrap(data[0] & 8);

    struct Writer final : ILogLineHandler
    {
        QByteArray written;
        int writes = 0;
        void WriteLine(QByteArrayView line) override
        {
            written = line.toByteArray();
            ++writes;
        }
    } writer;
    log.SetLineHandler(&writer);
    const QByteArray& written = writer.written;
    const int& writes = writer.writes;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    int lines = 0;
    for (const QByteArray& line : input.split('\n')) {
        if (data[0] & 16) {
            log.AppendPlainLine(line);
            continue;
        }
        log.AppendMarkupLine(line);
        ++lines;
        QByteArray plain = check.ParseMarkup(line);
        if (plain.endsWith('\r'))
            plain.chop(1);
        if (written != plain + '\n' || writes != lines)
            std::abort();
    }
    log.Flush();
    // Plain lines never trim; take them out again so the control stays small between inputs.
    if (data[0] & 16)
        log.clear();
    log.SetLineHandler(nullptr);
    return 0;
}
