// ".ali" files of the CHARA folder as they are read from disk, then names translated with them.
#include "CAliasList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("fuzz.ali")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    CAliasList aliases;
    aliases.LoadAliases(folder.path());
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : input.split('\n').mid(0, 16)) {
        const qsizetype blank = line.indexOf(' ');
        aliases.Translate(blank < 0 ? line : line.mid(blank + 1));
    }
    aliases.Translate("Red Dragon");
    return 0;
}
