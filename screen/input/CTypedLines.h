#pragma once
// The command line's lines kept between runs: "typed.txt" in the character's profile folder, the
// last kMaxLines lines in Shift-JIS, each ended with CR LF, replaced in one step when written. A file
// that does not end with a line end, or holds a line end other than CR LF, was not written by us
// whole: it is read as no lines at all.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace CTypedLines {

constexpr int kMaxLines = 500;
constexpr auto kFileName = "typed.txt";

QString FilePath(const QString& folder);

// The last kMaxLines lines, each followed by CR LF.
QByteArray Encode(const QStringList& lines);
// Empty for a torn file (see above).
QStringList Decode(const QByteArray& bytes);

// Empty when the folder is empty or the file is missing, unreadable or torn, or not a regular file
// or larger than 1 MiB (then named in the log).
QStringList Load(const QString& folder);
// Writes nothing (and succeeds) when the folder is empty or does not exist, or when the file there is
// one that Load refuses.
bool Save(const QString& folder, const QStringList& lines, QString* error = nullptr);

}
