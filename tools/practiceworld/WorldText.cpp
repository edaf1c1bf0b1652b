/*
 * Converts text between the UTF-8 of the sources and the Shift-JIS of the wire, checks incoming
 * bytes, and lays out text and numbers in columns counted in bytes.
 */
#include "WorldText.h"

#include "core/Sjis.h"

#include <QFile>
#include <QString>

namespace world {

namespace WorldText {

QByteArray Sjis(const char* utf8) { return Sjis::fromUnicode(QString::fromUtf8(utf8)); }

QByteArray Sjis(const QByteArray& utf8) { return Sjis::fromUnicode(QString::fromUtf8(utf8)); }

bool IsValidSjis(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\t' || (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))
            continue;
        // A lead byte at the very end has no partner and fails the whole text.
        if (!Sjis::isLeadByte(b) || i + 1 >= bytes.size())
            return false;
        const auto t = static_cast<unsigned char>(bytes[++i]);
        if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
            return false;
    }
    return true;
}

QByteArray Fixed(QByteArrayView text, int width)
{
    QByteArray out;
    out.reserve(width);
    for (qsizetype i = 0; i < text.size() && out.size() < width; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (Sjis::isLeadByte(b) && i + 1 < text.size()) {
            // Three double-byte characters in width 5: two fit, the third would need six bytes,
            // and one blank fills the rest.
            if (out.size() + 2 > width)
                break;
            out.append(text[i]).append(text[i + 1]);
            ++i;
        } else {
            out.append(text[i]);
        }
    }
    return out.leftJustified(width, ' ');
}

QByteArray Number(qint64 value, int width)
{
    // Number(1234, 3) gives "999" and Number(-5, 3) gives "  0". Width must stay at 18 or below,
    // as 10^19 does not fit into qint64.
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    return QByteArray::number(qBound<qint64>(0, value, limit - 1)).rightJustified(width, ' ');
}

// Only the low byte counts: 300 gives "2C".
QByteArray Hex2(int value) { return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0'); }

bool ReadDataLines(const QString& path, QList<QByteArray>* lines, QString* error)
{
    lines->clear();
    if (path.isEmpty() || !QFile::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": " + file.errorString();
        return false;
    }
    // A file that ends with a line break yields an empty last entry.
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines->append(line);
    }
    return true;
}

}

}  // namespace world
