#pragma once
// Text folded for matching: each character in its compatibility form (NFKC), so full-width and
// half-width forms of the same letter or kana compare equal, with ASCII letters in lower case. A kana
// followed by a sound mark (half-width or combining) folds to the one composed kana. Every folded unit
// remembers the stretch of the source it came from, so a match maps back onto the source text.
#include <QString>

#include <vector>

namespace TextFoldDetail {

// The folded form of a UTF-16 unit that is not ASCII; empty when it stays as it is.
QStringView Fold(char16_t c);
// The kana composed with a sound mark, or 0 when they do not compose.
char16_t Compose(char16_t kana, char16_t mark);

constexpr bool IsSoundMark(char16_t c) { return c == 0x3099 || c == 0x309A || c == 0xFF9E || c == 0xFF9F; }
constexpr char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
// Kana and the common ideographs are their own compatibility form.
constexpr bool Unchanged(char16_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x4E00 && c <= 0x9FFF);
}

}

class TextFold
{
public:
    TextFold() = default;
    explicit TextFold(QStringView source, bool lowerAscii = true) { Fold(source, lowerAscii); }

    void Fold(QStringView source, bool lowerAscii = true);

    const QString& Text() const { return m_text; }
    // Source position where folded unit i begins, and where the stretch that ends at folded unit
    // end (exclusive) ends.
    int SourceBegin(int i) const { return m_begin[size_t(i)]; }
    int SourceEnd(int end) const { return end <= 0 ? 0 : m_end[size_t(end - 1)]; }

    // A pattern in the same form as a folded line.
    static QString FoldPattern(QStringView pattern, bool lowerAscii = true);

    // Calls sink(unit, sourceBegin, sourceEnd) for each folded unit of source, in order, without
    // building the folded text.
    template <typename Emit>
    static void ForEach(QStringView source, bool lowerAscii, Emit&& sink);

private:
    QString m_text;
    std::vector<int> m_begin;
    std::vector<int> m_end;
};

template <typename Emit>
void TextFold::ForEach(QStringView source, bool lowerAscii, Emit&& sink)
{
    using namespace TextFoldDetail;
    const int n = int(source.size());
    const char16_t* s = reinterpret_cast<const char16_t*>(source.data());
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[i];
        const bool markNext = i + 1 < n && s[i + 1] >= 0x3099 && IsSoundMark(s[i + 1]);
        if (c < 0x80 && !markNext) {
            sink(lowerAscii ? LowerAscii(c) : c, i, i + 1);
            continue;
        }
        if ((Unchanged(c) || QChar::isSurrogate(c)) && !markNext) {
            sink(c, i, i + 1);
            continue;
        }
        const QStringView folded =
            c < 0x80 || Unchanged(c) || QChar::isSurrogate(c) ? QStringView() : TextFoldDetail::Fold(c);
        const char16_t one = folded.isEmpty() ? c : folded.size() == 1 ? folded[0].unicode() : 0;
        if (markNext && one != 0) {
            if (const char16_t composed = Compose(one, s[i + 1])) {
                sink(composed, i, i + 2);
                ++i;
                continue;
            }
        }
        if (folded.isEmpty()) {
            sink(lowerAscii ? LowerAscii(c) : c, i, i + 1);
            continue;
        }
        for (const QChar f : folded)
            sink(lowerAscii ? LowerAscii(f.unicode()) : f.unicode(), i, i + 1);
    }
}
