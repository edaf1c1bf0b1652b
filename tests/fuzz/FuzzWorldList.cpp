// The world list worlds.ini as the world-selection dialog reads it: the section names, then each world.
#include "app/CWorldList.h"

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
    return 0;
}
