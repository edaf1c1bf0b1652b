#pragma once
// The Shift-JIS conversion through Qt's ICU converter ("windows-31j"), a converter per stretch of
// non-ASCII text, with the codec's corrections: ASCII (control codes included) stays itself, a lead
// byte without a trail byte and whatever the converter substitutes read as U+FFFD, an unmappable
// character is written as "?". The table-driven codec must give the same on every code.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace SjisReference {

inline bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

inline QString DecodeHigh(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

inline QString toUnicode(QByteArrayView bytes)
{
    QString out;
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
            if (IsLead(b)) {
                if (j + 1 >= n || !IsTrail(static_cast<unsigned char>(bytes[j + 1]))) {
                    badLead = true;
                    break;
                }
                j += 2;
            } else {
                ++j;
            }
        }
        if (j > i)
            out.append(DecodeHigh(bytes.sliced(i, j - i)));
        i = j;
        if (badLead) {
            out.append(QChar::ReplacementCharacter);
            ++i;
        }
    }
    return out;
}

inline QByteArray fromUnicode(QStringView text)
{
    QByteArray out;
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
        // 0xFC 0xFC, undefined in code page 932, is the converter's substitute.
        for (qsizetype k = 0; k < high.size();) {
            const auto b = static_cast<unsigned char>(high[k]);
            const bool pair = IsLead(b) && k + 1 < high.size();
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

}
