#include "Sjis.h"

#include <QStringDecoder>
#include <QStringEncoder>

// The converter behind "windows-31j" swaps the control codes 0x1A, 0x1C and 0x7F and substitutes
// unmappable text with codes of its own, so ASCII is converted here and only the rest goes through it.
namespace Sjis {

namespace {

constexpr bool isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Decodes a stretch without ASCII bytes: double-byte characters and single high bytes.
QString decodeHigh(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // Within such a stretch U+001A can only be the converter's substitute.
    text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

}

QString toUnicode(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && static_cast<unsigned char>(bytes[j]) < 0x80)
            ++j;
        if (j > i) {
            out.append(QLatin1StringView(bytes.data() + i, j - i));
            i = j;
            continue;
        }
        bool badLead = false;
        while (j < n) {
            const auto b = static_cast<unsigned char>(bytes[j]);
            if (b < 0x80)
                break;
            if (isLeadByte(b)) {
                if (j + 1 >= n || !isTrailByte(static_cast<unsigned char>(bytes[j + 1]))) {
                    badLead = true;
                    break;
                }
                j += 2;
            } else {
                ++j;
            }
        }
        if (j > i)
            out.append(decodeHigh(bytes.sliced(i, j - i)));
        i = j;
        if (badLead) {
            // A lead byte without its trail byte; what follows is read on its own.
            out.append(QChar::ReplacementCharacter);
            ++i;
        }
    }
    return out;
}

QByteArray fromUnicode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && text[j].unicode() < 0x80)
            ++j;
        for (qsizetype k = i; k < j; ++k)
            out.append(static_cast<char>(text[k].unicode()));
        if (j >= n)
            break;
        i = j;
        while (j < n && text[j].unicode() >= 0x80)
            ++j;
        QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
        const QByteArray high = encoder(text.sliced(i, j - i));
        // The converter writes 0xFC 0xFC, which code page 932 leaves undefined, for what it cannot map.
        for (qsizetype k = 0; k < high.size();) {
            const auto b = static_cast<unsigned char>(high[k]);
            const bool pair = isLeadByte(b) && k + 1 < high.size();
            if (pair && b == 0xFC && static_cast<unsigned char>(high[k + 1]) == 0xFC)
                out.append('?');
            else
                out.append(high.sliced(k, pair ? 2 : 1));
            k += pair ? 2 : 1;
        }
        i = j;
    }
    return out;
}

QByteArray toLower(QByteArrayView bytes)
{
    QByteArray out(bytes.data(), bytes.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (isLeadByte(b) && i + 1 < out.size()) {
            const auto t = static_cast<unsigned char>(out[i + 1]);
            if (b == 0x82 && t >= 0x60 && t <= 0x79)
                out[i + 1] = static_cast<char>(t + 0x21);
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + 32);
        }
    }
    return out;
}

}
