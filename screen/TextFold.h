#pragma once
// Text folded for matching: each character in its compatibility form (NFKC), so full-width and
// half-width forms of the same letter or kana compare equal, with ASCII letters in lower case. A
// half-width kana followed by its sound mark folds to the one composed kana. Every folded unit
// remembers the stretch of the source it came from, so a match maps back onto the source text.
#include <QString>

#include <vector>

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

    // A pattern in the same form as a folded line (no index map kept).
    static QString FoldPattern(QStringView pattern, bool lowerAscii = true);

private:
    void Push(QChar c, int begin, int end);

    QString m_text;
    std::vector<int> m_begin;
    std::vector<int> m_end;
};
