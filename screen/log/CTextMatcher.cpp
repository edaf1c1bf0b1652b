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
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    // Written in place: room for a unit per unit of text, more when a character folds to several
    // (there is always room for a unit per unit of text still to come).
    const qsizetype start = folded.size();
    const size_t originStart = origin ? origin->size() : 0;
    qsizetype at = start;
    qsizetype room = start + n;
    char16_t* out = nullptr;
    int* from = nullptr;  // from[k]: the origin of folded unit start + k
    const auto resize = [&] {
        folded.resize(room);
        out = reinterpret_cast<char16_t*>(folded.data());
        if (origin) {
            origin->resize(originStart + size_t(room - start));
            from = origin->data() + originStart;
        }
    };
    // Keeps room for the rest of the text from i on, a unit each, after the part.
    const auto put = [&](QStringView part, qsizetype i) {
        if (at + part.size() + (n - i) > room) {
            room = at + part.size() + (n - i) + (room - start) / 2 + 8;
            resize();
        }
        for (const QChar unit : part) {
            out[at] = unit.unicode();
            if (from)
                from[at - start] = int(i);
            ++at;
        }
    };
    resize();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = s[i];
        if (c < 0x80) {
            out[at] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            if (from)
                from[at - start] = int(i);
            ++at;
            ++i;
            continue;
        }
        const qsizetype width = QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]) ? 2 : 1;
        const char32_t code = width == 2 ? QChar::surrogateToUcs4(c, s[i + 1]) : c;
        const QStringView part = table.Of(code, text.sliced(i, width));
        put(part, i);
        qsizetype next = i + width;
        // A sound mark that composes with the kana before it is part of that character (ｶﾞ is one
        // ガ): no match ends between them or starts at the mark. (part is read before the table
        // grows again.)
        if (next < n && TextFoldDetail::IsSoundMark(s[next]) && !part.isEmpty()
            && TextFoldDetail::Compose(part.back().unicode(), s[next]) != 0) {
            put(table.Of(s[next], text.sliced(next, 1)), i);
            ++next;
        }
        i = next;
    }
    folded.resize(at);
    if (origin)
        origin->resize(originStart + size_t(at - start));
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
