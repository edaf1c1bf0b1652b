#pragma once
// Finds a pattern in lines of the log the way a player reads them: ASCII letters match in either
// case, and the full-width and half-width forms of a letter, digit, sign or kana are the same (both
// sides are compared in compatibility-decomposed form, so ｶﾞ and ガ match too). A match covers whole
// characters only, a kana with the sound mark after it counting as one. Positions are given in the
// searched text's own units.
#include <QList>
#include <QString>

#include <vector>

class CTextMatcher
{
public:
    struct Match
    {
        int position = 0;
        int length = 0;
        bool operator==(const Match&) const = default;
    };
    // A line folded beforehand (FoldInto), so that searching it again does not fold it again: origin[i]
    // is the index in the line of the character that gave folded unit i; no origin when each unit
    // comes from the line's unit at the same index.
    struct FoldedLine
    {
        QStringView text;
        const int* origin = nullptr;
    };

    explicit CTextMatcher(const QString& pattern = QString());

    bool IsEmpty() const { return m_pattern.isEmpty(); }
    // Every match, left to right, not overlapping.
    QList<Match> FindAll(QStringView text) const;
    // The same for a line that is not all ASCII, with its folded form.
    QList<Match> FindAll(QStringView text, const FoldedLine& folded) const;

    // ASCII lines are searched as they stand, without folding.
    static bool IsAscii(QStringView text);
    // Appends the folded form of text to folded and, when origin is given, the index in text of the
    // character that gave each folded unit.
    static void FoldInto(QStringView text, QString& folded, std::vector<int>* origin);

private:
    QString m_pattern;  // folded
    bool m_asciiPattern = true;
};
