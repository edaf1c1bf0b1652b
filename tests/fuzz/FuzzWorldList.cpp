// The world list worlds.ini as the world-selection dialog reads it (the section names, then each
// world) and as the world-list dialog keeps it: read and written back unchanged it is the same bytes,
// and what it writes for an edited world reads back as that world.
#include "app/CWorldList.h"
#include "app/CWorldListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("worlds.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    const CWorldList worlds(path);
    const QList<QByteArray> names = worlds.WorldNames();
    for (const QByteArray& name : names.mid(0, 16))
        worlds.ReadWorld(name);

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CWorldListFile list = CWorldListFile::FromBytes(bytes);
    if (list.ToBytes() != bytes)
        __builtin_trap();
    if (list.Count() > 0) {
        CWorldListFile::World world = list.At(0);
        world.description.append("added");
        world.port = "1";
        list.Replace(0, world);
        if (CWorldListFile::FromBytes(list.ToBytes()).At(0) != world)
            __builtin_trap();
    }
    return 0;
}
