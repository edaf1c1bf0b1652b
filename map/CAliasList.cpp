/*
 * Builds a lower-cased lookup table from figure or sprite keys to picture names. LoadAliases
 * splits each readable file into lines and passes them to AddLine, which fills the table that
 * Translate searches. Because files come in name order and a key already present is kept, an
 * earlier file outranks a later one.
 */
#include "CAliasList.h"

#include "core/BoundedFile.h"
#include "core/Sjis.h"

#include <QDir>
#include <QBuffer>

void CAliasList::LoadAliases(const QString& folder)
{
    const QDir dir(folder);
    // The pattern matches "*.ALI" too; the order ignores case, as the original platform's file search.
    const QStringList files =
        dir.entryList({QStringLiteral("*.ali")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        const BoundedFile::Result read = BoundedFile::Read(dir.filePath(name), BoundedFile::kSettingsLimit);
        if (!read.ok())
            continue;
        QBuffer file;
        file.setData(read.bytes);
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            AddLine(line);
        }
    }
}

void CAliasList::AddLine(QByteArrayView line)
{
    const qsizetype blank = line.indexOf(' ');
    // A line with no blank, or with nothing after its first blank, has no key and is skipped.
    if (blank < 0 || blank == line.size() - 1)
        return;
    // Only the first blank separates, so "P01 Old Man" stores the key "old man" with the picture
    // "p01".
    const QByteArray key = Sjis::toLower(line.sliced(blank + 1));
    if (!m_pictures.contains(key))
        m_pictures.insert(key, Sjis::toLower(line.first(blank)));
}

QByteArray CAliasList::Translate(QByteArrayView name) const
{
    const QByteArray lowered = Sjis::toLower(name);
    const auto found = m_pictures.constFind(lowered);
    return found != m_pictures.constEnd() ? *found : lowered;
}
