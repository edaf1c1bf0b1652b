#pragma once
// Formatted text back to markup: a tag before each character whose effects, size class, colour or
// face differ from the character before it, starting from the control's default format. Only the
// canonical settings are written ("style=bold", "size=large", "color=" + name, "font=" + face, and
// "." to return to the default), the face last.
#include <QByteArray>
#include <QString>

class CColorList;
class QTextBlock;
class QTextCharFormat;

namespace CaretLineEncoder {

// Characters without a Shift-JIS code go out as "?" and, with unmappable given, are appended to it once.
QByteArray EncodeBlock(const QTextBlock& block, const QTextCharFormat& defaultFormat, const CColorList& colors,
                       QString* unmappable = nullptr);

}
