#pragma once
// Formatted text back to markup: a tag before each character whose effects, size class, colour or
// face differ from the character before it, starting from the control's default format. Only the
// canonical settings are written ("style=bold", "size=large", "color=" + name, "font=" + face, and
// "." to return to the default), the face last.
#include <QByteArray>

class CColorList;
class QTextBlock;
class QTextCharFormat;

namespace CaretLineEncoder {

QByteArray EncodeBlock(const QTextBlock& block, const QTextCharFormat& defaultFormat,
                       const CColorList& colors);

}
