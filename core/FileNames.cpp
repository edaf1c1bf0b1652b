#include "FileNames.h"

#include "Sjis.h"

#include <QDir>

bool IsSafeFileNameComponent(QByteArrayView name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (Sjis::isLeadByte(b) && i + 1 < name.size()) {
            ++i; // trail bytes may take any value, "\\" (0x5C) included
            continue;
        }
        if (b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == ':')
            return false;
    }
    return true;
}

QString ChildFilePath(const QString& folder, QByteArrayView name, const QString& suffix)
{
    if (!IsSafeFileNameComponent(name))
        return QString();
    const QString leaf = Sjis::toUnicode(name) + suffix;
    if (leaf.contains(QLatin1Char('/')) || leaf == QLatin1String("..") || leaf == QLatin1String("."))
        return QString();
    return QDir(folder).filePath(leaf);
}
