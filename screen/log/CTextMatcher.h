#pragma once
// Finds a pattern in lines of the log the way a player reads them: ASCII letters match in either
// case, and the full-width and half-width forms of a letter, digit, sign or kana are the same (both
// sides are compared in compatibility-decomposed form, so ｶﾞ and ガ match too). A match covers whole
// characters only, a kana with the sound mark after it counting as one. Positions are given in the
// searched text's own units.
#include <QHash>
#include <QList>
#include <QString>

class CTextMatcher
{
public:
    struct Match
    {
        int position = 0;
        int length = 0;
        bool operator==(const Match&) const = default;
    };

    explicit CTextMatcher(const QString& pattern = QString());

    bool IsEmpty() const { return m_pattern.isEmpty(); }
    // Every match, left to right, not overlapping.
    QList<Match> FindAll(QStringView text) const;

    // The folded form of text; (*origin)[i] is the index in text of the character that gave folded
    // character i.
    QString Fold(QStringView text, QList<int>* origin) const;

private:
    // The folded form of one character (cached by its code).
    QString Folded(char32_t code, QStringView character) const;

    QString m_pattern;  // folded
    bool m_asciiPattern = true;
    mutable QHash<char32_t, QString> m_cache;
};
