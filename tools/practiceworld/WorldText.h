#pragma once
// Small byte-text helpers of the practice world: the wire is Shift-JIS, the sources and the world file
// are UTF-8.
#include <QByteArray>
#include <QList>
#include <QString>

namespace world {

namespace WorldText {

// UTF-8 text (a literal of ours or a line of the world file) as Shift-JIS bytes.
QByteArray Sjis(const char* utf8);
QByteArray Sjis(const QByteArray& utf8);

// True when every byte forms a Shift-JIS character: ASCII without control bytes (tab allowed),
// half-width katakana, or a lead byte followed by a valid trail byte.
bool IsValidSjis(QByteArrayView bytes);

// The text cut or padded with blanks to exactly width bytes; a double-byte character that would be cut
// in half is replaced by a blank.
QByteArray Fixed(QByteArrayView text, int width);

// A number right-aligned in width columns with blanks, limited to 0 .. 10^width - 1.
QByteArray Number(qint64 value, int width);

// Two upper-case hexadecimal digits.
QByteArray Hex2(int value);

// The lines of a data file of the world (CR LF or LF). A missing file gives no lines; false with the
// reason in *error when the file exists but cannot be read.
bool ReadDataLines(const QString& path, QList<QByteArray>* lines, QString* error);

}

}  // namespace world
