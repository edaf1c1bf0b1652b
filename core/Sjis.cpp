#include "Sjis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Sjis {

QString toUnicode(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // The converter substitutes U+001A for bytes it cannot map; show those as U+FFFD unless the input
    // really holds SUB bytes.
    if (!bytes.contains('\x1a'))
        text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    // A lead byte at the very end has no trail byte; the converter drops it silently.
    qsizetype i = 0;
    bool danglingLead = false;
    while (i < bytes.size()) {
        if (isLeadByte(static_cast<unsigned char>(bytes[i]))) {
            if (i + 1 >= bytes.size()) { danglingLead = true; break; }
            i += 2;
        } else {
            ++i;
        }
    }
    if (danglingLead && (text.isEmpty() || text.back() != QChar::ReplacementCharacter))
        text.append(QChar::ReplacementCharacter);
    return text;
}

QByteArray fromUnicode(QStringView text)
{
    QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    return bytes;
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
