#include "CTextMatcher.h"

#include "TextFold.h"

#include <QStringView>

namespace {

bool IsAscii(QStringView text)
{
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

}

CTextMatcher::CTextMatcher(const QString& pattern)
{
    m_pattern = Fold(pattern, nullptr);
    m_asciiPattern = IsAscii(m_pattern);
}

QString CTextMatcher::Fold(QStringView text, QList<int>* origin) const
{
    QString folded;
    folded.reserve(text.size());
    if (origin) {
        origin->clear();
        origin->reserve(text.size());
    }
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            folded.append(c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c);
            if (origin)
                origin->append(int(i));
            ++i;
            continue;
        }
        const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t code = width == 2 ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        const QString part = Folded(code, text.mid(i, width));
        folded.append(part);
        qsizetype next = i + width;
        // A sound mark that composes with the kana before it is part of that character (ｶﾞ is one
        // ガ): no match ends between them or starts at the mark.
        if (next < text.size() && TextFoldDetail::IsSoundMark(text[next].unicode()) && !part.isEmpty()
            && TextFoldDetail::Compose(part.back().unicode(), text[next].unicode()) != 0) {
            folded.append(Folded(text[next].unicode(), text.mid(next, 1)));
            ++next;
        }
        if (origin) {
            while (origin->size() < folded.size())
                origin->append(int(i));
        }
        i = next;
    }
    return folded;
}

QString CTextMatcher::Folded(char32_t code, QStringView character) const
{
    auto it = m_cache.constFind(code);
    if (it == m_cache.constEnd()) {
        QString part = character.toString().normalized(QString::NormalizationForm_KD);
        for (QChar& p : part) {
            if (p.unicode() >= 'A' && p.unicode() <= 'Z')
                p = QChar(p.unicode() + 32);
        }
        it = m_cache.insert(code, part);
    }
    return *it;
}

QList<CTextMatcher::Match> CTextMatcher::FindAll(QStringView text) const
{
    QList<Match> matches;
    if (m_pattern.isEmpty() || text.isEmpty())
        return matches;
    // Most lines of a flood are ASCII: folded, such a line is itself in lower case, one character for
    // one, so the pattern is looked for in it as it stands.
    if (IsAscii(text)) {
        if (!m_asciiPattern)
            return matches;
        const qsizetype length = m_pattern.size();
        for (qsizetype at = text.indexOf(m_pattern, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(m_pattern, at + length, Qt::CaseInsensitive))
            matches.append({int(at), int(length)});
        return matches;
    }
    QList<int> origin;
    const QString folded = Fold(text, &origin);
    const qsizetype n = folded.size();
    for (qsizetype at = folded.indexOf(m_pattern); at >= 0;) {
        const qsizetype last = at + m_pattern.size() - 1;
        // Only whole source characters match: か is not found inside が.
        const bool wholeStart = at == 0 || origin[at - 1] != origin[at];
        const bool wholeEnd = last + 1 == n || origin[last + 1] != origin[last];
        if (!wholeStart || !wholeEnd) {
            at = folded.indexOf(m_pattern, at + 1);
            continue;
        }
        const int start = origin[at];
        int end = last + 1 == n ? int(text.size()) : origin[last + 1];
        matches.append({start, end - start});
        at = folded.indexOf(m_pattern, last + 1);
    }
    return matches;
}
