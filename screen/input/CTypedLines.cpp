/*
 * Converts a list of lines to file bytes and back. Save looks at the folder and at the file
 * already there before it encodes and writes; Load reads within a size limit and hands the bytes
 * to Decode. A failure while loading gives an empty list, so a caller cannot tell it from a file
 * without lines.
 */
#include "CTypedLines.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/Sjis.h"

#include <QDir>
#include <QFileInfo>

namespace CTypedLines {

QString FilePath(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(kFileName)); }

QByteArray Encode(const QStringList& lines)
{
    QByteArray bytes;
    // With 503 lines the loop starts at index 3; with 500 or fewer, qMax turns a negative
    // difference into 0.
    for (qsizetype i = qMax<qsizetype>(0, lines.size() - kMaxLines); i < lines.size(); ++i)
        bytes += Sjis::fromUnicode(lines[i]) + "\r\n";
    return bytes;
}

QStringList Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !bytes.endsWith("\r\n"))
        return {};
    // The second byte of a Shift-JIS character is 0x40 or higher, so splitting the raw bytes at LF
    // cannot cut a character.
    QList<QByteArray> parts = bytes.split('\n');
    parts.removeLast();  // after the final line end
    QStringList lines;
    lines.reserve(parts.size());
    for (QByteArray& part : parts) {
        if (!part.endsWith('\r'))
            return {};
        part.chop(1);
        if (part.contains('\r'))
            return {};
        lines.append(Sjis::toUnicode(part));
    }
    if (lines.size() > kMaxLines)
        lines = lines.mid(lines.size() - kMaxLines);
    return lines;
}

QStringList Load(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const BoundedFile::Result read = BoundedFile::Read(FilePath(folder), BoundedFile::kTypedLimit);
    if (!read.ok())
        return {};
    return Decode(read.bytes);
}

bool Save(const QString& folder, const QStringList& lines, QString* error)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    // A file refused when it was read (named in the log then) is left as it stands.
    const QString path = FilePath(folder);
    if (BoundedFile::Check(path, BoundedFile::kTypedLimit) == BoundedFile::Outcome::Refused)
        return true;
    return WriteFileAtomically(path, Encode(lines), error);
}

}
