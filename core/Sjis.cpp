#include "Sjis.h"

#include "SjisTables.h"

// Table-driven: the tables come from the converter behind "windows-31j" (tools/sjisgen), with ASCII,
// control codes included, kept as it is (the converter swaps 0x1A, 0x1C and 0x7F).
namespace Sjis {

namespace {

// Default-ignorable characters outside the basic plane (shorthand format controls, musical symbol
// formatting, tags and variation selectors).
constexpr bool IsIgnorableAstral(char32_t c)
{
    return (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

}

QString toUnicode(QByteArrayView bytes)
{
    QString out;
    appendUnicode(out, bytes);
    return out;
}

void appendUnicode(QString& out, QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return;
    // Never more characters than bytes: one growth, cut to size at the end.
    const qsizetype had = out.size();
    out.resize(had + n);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data()) + had;
    char16_t* d = begin;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = s + n;
    while (s < end) {
        const unsigned char b = *s;
        if (b < 0x80) {
            *d++ = b;
            ++s;
        } else if (!isLeadByte(b)) {
            *d++ = Tables::kSingle[b - 0x80];
            ++s;
        } else if (s + 1 < end && isTrailByte(s[1])) {
            const char16_t c = Tables::kPairs[Tables::LeadRow(b) * Tables::kTrailCount + (s[1] - 0x40)];
            if (c) {
                *d++ = c;
                s += 2;
            } else {
                *d++ = QChar::ReplacementCharacter;
                ++s;
            }
        } else {
            // A lead byte without its trail byte; what follows is read on its own.
            *d++ = QChar::ReplacementCharacter;
            ++s;
        }
    }
    out.truncate(had + (d - begin));
}

QByteArray fromUnicode(QStringView text, QString* unmappable)
{
    const qsizetype n = text.size();
    if (n == 0)
        return QByteArray();
    QByteArray out(n * 2, Qt::Uninitialized);
    char* d = out.data();
    const char16_t* s = text.utf16();
    const char16_t* const end = s + n;
    auto unmapped = [&](QStringView c) {
        *d++ = '?';
        if (unmappable && !unmappable->contains(c))
            unmappable->append(c);
    };
    while (s < end) {
        const char16_t c = *s;
        if (c < 0x80) {
            *d++ = static_cast<char>(c);
            ++s;
            continue;
        }
        if (QChar::isHighSurrogate(c) && s + 1 < end && QChar::isLowSurrogate(s[1])) {
            // No code outside the basic plane; its default-ignorable characters are left out, as the
            // converter does.
            if (!IsIgnorableAstral(QChar::surrogateToUcs4(c, s[1])))
                unmapped(QStringView(s, 2));
            s += 2;
            continue;
        }
        const std::uint16_t code = Tables::kEncode[c];
        if (code == 0)
            unmapped(QStringView(s, 1));
        else if (code == Tables::kDropped)
            ;
        else if (code < 0x100)
            *d++ = static_cast<char>(code);
        else {
            *d++ = static_cast<char>(code >> 8);
            *d++ = static_cast<char>(code & 0xFF);
        }
        ++s;
    }
    out.truncate(d - out.data());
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
