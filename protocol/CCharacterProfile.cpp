/*
 * Converts a character profile between its fields and its three-line text, and moves that text to
 * and from disk. ToBytes and FromBytes do the conversion without touching files; Load and Save
 * wrap them with a bounded read and an atomic write, and turn a failure into a message if the
 * caller passed a place for it.
 */
#include "CCharacterProfile.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"

#include <cerrno>
#include <cstring>

namespace {

void SplitAddress(QByteArrayView line, QByteArray& address, QByteArray& port)
{
    // Only the first blank separates, so any further blanks stay in the port.
    const qsizetype blank = line.indexOf(' ');
    address = (blank < 0 ? line : line.first(blank)).toByteArray();
    port = blank < 0 ? QByteArray() : line.sliced(blank + 1).toByteArray();
}

}

QByteArray CCharacterProfile::ToBytes() const
{
    return userId + "\r\n" + serverAddress + ' ' + serverPort + "\r\n" + transferAddress + ' ' + transferPort + "\r\n";
}

CCharacterProfile CCharacterProfile::FromBytes(QByteArrayView bytes)
{
    QByteArrayView lines[3];
    // Lines that are not reached stay empty views, so a short file yields empty fields and not the
    // class defaults. A last line without LF is taken whole, and text after the third line is
    // ignored.
    for (QByteArrayView& line : lines) {
        if (bytes.isEmpty())
            break;
        const qsizetype end = bytes.indexOf('\n');
        line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    CCharacterProfile profile;
    profile.userId = lines[0].toByteArray();
    SplitAddress(lines[1], profile.serverAddress, profile.serverPort);
    SplitAddress(lines[2], profile.transferAddress, profile.transferPort);
    return profile;
}

bool CCharacterProfile::Load(const QString& path, QString* error)
{
    const BoundedFile::Result read = BoundedFile::Read(path, BoundedFile::kSettingsLimit);
    if (!read.ok()) {
        // A missing file is described with the system's own wording, which strerror gives in the
        // local 8-bit encoding.
        const QString reason =
            read.outcome == BoundedFile::Outcome::Missing ? QString::fromLocal8Bit(std::strerror(ENOENT)) : read.error;
        if (error)
            *error = QStringLiteral("プロファイルを読み込めません: %1\n%2").arg(path, reason);
        return false;
    }
    *this = FromBytes(read.bytes);
    return true;
}

bool CCharacterProfile::Save(const QString& path, QString* error) const
{
    QString reason;
    if (WriteFileAtomically(path, ToBytes(), &reason))
        return true;
    if (error)
        *error = QStringLiteral("プロファイルを保存できません: %1\n%2").arg(path, reason);
    return false;
}
