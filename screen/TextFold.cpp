/*
 * Turns a string into folded units plus two index vectors that run parallel to the text. Fold
 * passes ASCII straight through, copies surrogates, and asks one shared table, filled on demand,
 * for the rest; a sound mark is merged into the unit before it where the two compose. Push appends
 * to the three containers together and a merge rewrites the last unit in place, so their lengths
 * stay equal.
 */
#include "TextFold.h"

#include <QHash>

#include <array>
#include <memory>

namespace {

// NFKC of one UTF-16 unit, cached: most lines repeat the same few hundred characters.
class FoldTable
{
public:
    // The folded form of c; an empty view means "unchanged".
    QStringView Of(char16_t c)
    {
        Entry& e = m_entries[c];
        if (!e.known) {
            e.known = true;
            const QString one(QChar{c});
            const QString folded = one.normalized(QString::NormalizationForm_KC);
            if (folded != one) {
                e.folded = int(m_store.size());
                m_store.push_back(folded);
            }
        }
        return e.folded < 0 ? QStringView() : QStringView(m_store[size_t(e.folded)]);
    }

private:
    struct Entry
    {
        // Needed beside folded, since -1 stands both for an unchanged character and for one not
        // looked up yet.
        bool known = false;
        int folded = -1;
    };
    std::array<Entry, 0x10000> m_entries{};
    std::vector<QString> m_store;
};

FoldTable& Table()
{
    static auto table = std::make_unique<FoldTable>();
    return *table;
}

constexpr bool IsSoundMark(char16_t c) { return c == 0x3099 || c == 0x309A; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

}

void TextFold::Push(QChar c, int begin, int end)
{
    m_text.append(c);
    m_begin.push_back(begin);
    m_end.push_back(end);
}

void TextFold::Fold(QStringView source, bool lowerAscii)
{
    m_text.clear();
    m_begin.clear();
    m_end.clear();
    m_text.reserve(source.size());
    m_begin.reserve(size_t(source.size()));
    m_end.reserve(size_t(source.size()));
    FoldTable& table = Table();
    const int n = int(source.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = source[i].unicode();
        if (c < 0x80) {
            Push(QChar(lowerAscii ? LowerAscii(c) : c), i, i + 1);
            continue;
        }
        // Surrogate pairs and unpaired surrogates are kept as they are.
        if (QChar::isSurrogate(c)) {
            Push(QChar(c), i, i + 1);
            continue;
        }
        const QStringView folded = table.Of(c);
        if (folded.isEmpty()) {
            Push(QChar(c), i, i + 1);
            continue;
        }
        // A sound mark after a kana composes with it ("ｶﾞ" -> "ガ").
        if (folded.size() == 1 && IsSoundMark(folded[0].unicode()) && !m_text.isEmpty()) {
            // For "ｶﾞ" the last unit is "カ" from 0 to 1; the pair composes to "ガ" and its end
            // moves to 2. After a unit such as "a" the pair stays two long, and the mark becomes a
            // unit of its own.
            const QString pair = QString(m_text.back()) + folded[0];
            const QString composed = pair.normalized(QString::NormalizationForm_C);
            if (composed.size() == 1) {
                m_text.back() = composed[0];
                m_end.back() = i + 1;
                continue;
            }
        }
        // "㈱" gives "(", "株" and ")", all three mapped to the same source character.
        for (const QChar f : folded)
            Push(lowerAscii ? QChar(LowerAscii(f.unicode())) : f, i, i + 1);
    }
}

QString TextFold::FoldPattern(QStringView pattern, bool lowerAscii)
{
    return TextFold(pattern, lowerAscii).Text();
}
