#include "PreparedSong.h"

#include "core/BoundedFile.h"

PreparedSong PreparedSong::Read(const QString& path)
{
    PreparedSong song;
    song.path = path;
    const BoundedFile::Result read = BoundedFile::Read(path, BoundedFile::kSongLimit);
    if (read.outcome == BoundedFile::Outcome::Missing)
        song.error = QStringLiteral("ファイル %1 が見つかりません。").arg(path);
    else if (!read.ok())
        song.error = read.error;
    else if (!read.bytes.startsWith("MThd"))
        song.error = QStringLiteral("%1 は MIDI ファイルではありません。").arg(path);
    else
        song.bytes = read.bytes;
    return song;
}
