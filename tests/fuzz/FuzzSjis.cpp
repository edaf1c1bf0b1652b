// The Shift-JIS codec (against the ICU converter) and the file-name guard: names from the server never leave their folder.
#include "core/FileNames.h"
#include "core/Sjis.h"
#include "../core/SjisReference.h"

#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = Sjis::toUnicode(bytes);
    // The tables agree with the ICU converter both ways (decoded text holds no JIS forms or surrogates).
    if (text != SjisReference::toUnicode(bytes))
        std::abort();
    QString unmappable;
    const QByteArray encoded = Sjis::fromUnicode(text, &unmappable);
    if (encoded != SjisReference::fromUnicode(text))
        std::abort();
    Sjis::toUnicode(encoded);
    // Any UTF-16, lone surrogates included: every unit is written or named as unmappable.
    const QString units(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    unmappable.clear();
    if (Sjis::fromUnicode(units, &unmappable).size() > units.size() * 2 || unmappable.size() > units.size())
        std::abort();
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
