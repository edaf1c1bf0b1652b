#include "CTextMatcher.h"

#include "TextFold.h"

#include <QHash>
#include <QStringView>

#include <memory>

namespace {

// The folded form of each character met so far, shared by every matcher: a new pattern (one per key in
// the find bar) does not normalize the same few hundred characters again.
class FoldTable
{
public:
    QStringView Of(char32_t code, QStringView character)
    {
        if (code < 0x10000) {
            Entry& e = m_bmp[code];
            if (e.length < 0) {
                const QString folded = Normalized(character);
                e.offset = int(m_store.size());
                e.length = int(folded.size());
                m_store.append(folded);
            }
            return QStringView(m_store).sliced(e.offset, e.length);
        }
        auto it = m_wide.constFind(code);
        if (it == m_wide.constEnd())
            it = m_wide.insert(code, Normalized(character));
        return *it;
    }

private:
    static QString Normalized(QStringView character)
    {
        QString part = character.toString().normalized(QString::NormalizationForm_KD);
        for (QChar& p : part) {
            if (p.unicode() >= 'A' && p.unicode() <= 'Z')
                p = QChar(p.unicode() + 32);
        }
        return part;
    }

    struct Entry
    {
        int offset = 0;
        int length = -1;  // not folded yet
    };
    Entry m_bmp[0x10000];
    QString m_store;  // the folded forms one after another
    QHash<char32_t, QString> m_wide;
};

FoldTable& Table()
{
    static const auto table = std::make_unique<FoldTable>();
    return *table;
}

}

bool CTextMatcher::IsAscii(QStringView text)
{
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

CTextMatcher::CTextMatcher(const QString& pattern)
{
    FoldInto(pattern, m_pattern, nullptr);
    m_asciiPattern = IsAscii(m_pattern);
}

void CTextMatcher::FoldInto(QStringView text, QString& folded, std::vector<int>* origin)
{
    FoldTable& table = Table();
    folded.reserve(folded.size() + text.size());
    if (origin)
        origin->reserve(origin->size() + size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            folded.append(c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c);
            if (origin)
                origin->push_back(int(i));
            ++i;
            continue;
        }
        const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t code = width == 2 ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        const qsizetype before = folded.size();
        const QStringView part = table.Of(code, text.sliced(i, width));
        folded.append(part);
        qsizetype next = i + width;
        // A sound mark that composes with the kana before it is part of that character (ｶﾞ is one
        // ガ): no match ends between them or starts at the mark.
        if (next < text.size() && TextFoldDetail::IsSoundMark(text[next].unicode()) && !part.isEmpty()
            && TextFoldDetail::Compose(part.back().unicode(), text[next].unicode()) != 0) {
            folded.append(table.Of(text[next].unicode(), text.sliced(next, 1)));
            ++next;
        }
        if (origin)
            origin->insert(origin->end(), size_t(folded.size() - before), int(i));
        i = next;
    }
}

QList<CTextMatcher::Match> CTextMatcher::FindAll(QStringView text) const
{
    if (m_pattern.isEmpty() || text.isEmpty())
        return {};
    if (IsAscii(text))
        return FindAll(text, {});
    QString folded;
    std::vector<int> origin;
    FoldInto(text, folded, &origin);
    return FindAll(text, {folded, origin.data()});
}

QList<CTextMatcher::Match> CTextMatcher::FindAll(QStringView text, const FoldedLine& line) const
{
    QList<Match> matches;
    if (m_pattern.isEmpty() || text.isEmpty())
        return matches;
    // Most lines of a flood are ASCII: folded, such a line is itself in lower case, one character for
    // one, so the pattern is looked for in it as it stands.
    if (line.text.isEmpty()) {
        if (!m_asciiPattern)
            return matches;
        const qsizetype length = m_pattern.size();
        for (qsizetype at = text.indexOf(m_pattern, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(m_pattern, at + length, Qt::CaseInsensitive))
            matches.append({int(at), int(length)});
        return matches;
    }
    const QStringView folded = line.text;
    const auto origin = [&line](qsizetype i) { return line.origin ? line.origin[i] : int(i); };
    const qsizetype n = folded.size();
    for (qsizetype at = folded.indexOf(m_pattern); at >= 0;) {
        const qsizetype last = at + m_pattern.size() - 1;
        // Only whole source characters match: か is not found inside が.
        const bool wholeStart = at == 0 || origin(at - 1) != origin(at);
        const bool wholeEnd = last + 1 == n || origin(last + 1) != origin(last);
        if (!wholeStart || !wholeEnd) {
            at = folded.indexOf(m_pattern, at + 1);
            continue;
        }
        const int start = origin(at);
        const int end = last + 1 == n ? int(text.size()) : origin(last + 1);
        matches.append({start, end - start});
        at = folded.indexOf(m_pattern, last + 1);
    }
    return matches;
}
