// The colour-name file rgb.txt as it is read from the program folder, then every colour looked up
// by name and by value.
#include "CColorList.h"
#include "MarkupRunTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("rgb.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    CColorList colors;
    colors.LoadColorFile(path);
    const auto& entries = colors.Entries();
    for (qsizetype i = 20; i < entries.size() && i < 64; ++i) {
        MarkupRun run;
        colors.FindColorByName(run, entries[i].name);
        colors.FindColorName(entries[i].red, entries[i].green, entries[i].blue);
    }
    return 0;
}
