#include "FileNames.h"

#include "Sjis.h"

#include <QDir>
#include <QFileInfo>

bool IsSafeFileNameComponent(QByteArrayView name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        // 0x95 0x5C passes as one character. In 0x95 0x2F the second byte is below 0x40, so it is
        // tested by itself and refused as "/".
        if (Sjis::isLeadByte(b) && next >= 0x40 && next != 0x7F && next <= 0xFC) {
            ++i;  // a trail byte may be "\\" (0x5C); a control byte or "/" after a lead byte is no trail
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
    // The byte check did not see the suffix, so the joined name is checked again.
    if (leaf.contains(QLatin1Char('/')) || leaf == QLatin1String("..") || leaf == QLatin1String("."))
        return QString();
    return QDir(folder).filePath(leaf);
}

QString FindChildFile(const QString& folder, QByteArrayView name, const QString& suffix)
{
    QString path = ChildFilePath(folder, name, suffix);
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QDir dir(folder);
    const QString leaf = QFileInfo(path).fileName();
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(leaf, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}
