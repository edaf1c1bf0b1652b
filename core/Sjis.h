#pragma once
// Shift-JIS (code page 932) is the text of the protocol, the files and the markup. Text is converted
// to QString only where it reaches a control or a caption, and back where typed text leaves one.
#include <QByteArray>
#include <QString>

namespace Sjis {

// Lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
constexpr bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Bytes that may follow a lead byte: 0x40-0xFC but 0x7F (never "/", "*", CR or LF).
constexpr bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Invalid bytes and a lead byte cut off by the end become U+FFFD; nothing else is dropped.
QString toUnicode(QByteArrayView bytes);
// The same, appended to out (which grows once, by at most the bytes' count).
void appendUnicode(QString& out, QByteArrayView bytes);
// Characters without a code-page-932 form become "?"; ASCII, control codes included, is kept as it is.
// The JIS forms that input methods type (U+301C wave dash and its kin) get the code page's codes.
// With unmappable given, each character that became "?" is appended to it once.
QByteArray fromUnicode(QStringView text, QString* unmappable = nullptr);

// Lower-cases A-Z and the full-width Latin capitals (0x8260-0x8279), leaving trail bytes alone.
QByteArray toLower(QByteArrayView bytes);

}
