// The Shift-JIS codec and the file-name guard: names from the server never leave their folder.
#include "core/FileNames.h"
#include "core/Sjis.h"

#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = Sjis::toUnicode(bytes);
    Sjis::toUnicode(Sjis::fromUnicode(text));
    if (Sjis::toLower(bytes).size() != bytes.size())
        std::abort();

    const QString folder = QStringLiteral("/fuzz/folder");
    const QString path = ChildFilePath(folder, bytes, QStringLiteral(".Chara"));
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (info.path() != folder || info.fileName() == QLatin1String("..") || info.fileName() == QLatin1String("."))
        std::abort();
    for (const QChar c : info.fileName())
        if (c.unicode() < 0x20)
            std::abort();
    return 0;
}
