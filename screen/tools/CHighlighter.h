#pragma once
// Marks the words a player asked for in received lines. A rule is a text, plain or a regular
// expression; it colours what it matches (optionally bold) and may ask for an alert. Matching runs on
// the folded text (TextFold): ASCII letters in either case and full-width and half-width forms compare
// equal. All plain rules are found in one pass over the line (an Aho-Corasick automaton), so many
// rules cost little more than one; each regular expression is a pass of its own.
//
// Where matches of several rules overlap, the rule earlier in the list wins for those characters.
//
// A regular expression looks at the first 16 Ki characters of a line only, and one that takes more
// than 2 ms on a line is switched off for as long as this highlighter lives (its rule then matches
// nothing, however often the rules are set again), so no rule can hold up the log.
#include "MarkupLine.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <vector>

struct HighlightRule
{
    QString text;
    bool regex = false;
    QColor colour;  // not valid: the rule colours nothing (an alert word)
    bool bold = false;
    bool alert = false;
    bool hide = false;    // matching lines are kept out of the log's display (a gag)
    bool silent = false;  // its lines are not read aloud

    bool operator==(const HighlightRule&) const = default;
};

// A stretch of the line, in its own (UTF-16) positions, drawn with the rule's colour.
using HighlightSpan = OverlaySpan;

class CHighlighter
{
public:
    static constexpr qsizetype kRegexSpan = 16 * 1024;
    static constexpr qint64 kRegexBudgetNs = 2'000'000;

    struct Result
    {
        std::vector<HighlightSpan> spans;  // in line order, not overlapping
        bool alert = false;
        QStringList switchedOff;  // the regular expressions this line switched off
    };

    CHighlighter();
    ~CHighlighter();
    CHighlighter(const CHighlighter&) = delete;
    CHighlighter& operator=(const CHighlighter&) = delete;

    // Rules whose regular expression does not compile, or whose text is empty, match nothing.
    void SetRules(std::vector<HighlightRule> rules);
    const std::vector<HighlightRule>& Rules() const { return m_rules; }
    // The character's name: a line holding it asks for an alert. Empty: none.
    void SetAlertName(const QString& name);

    bool IsEmpty() const { return m_patternRules.empty() && m_regexes.empty(); }
    Result Match(QStringView line) const;

    // Regular expressions (their rule texts) switched off for taking too long, and switching one off
    // from outside (one the alert matcher switched off, for instance).
    const QSet<QString>& SwitchedOff() const { return m_off; }
    void SwitchOff(const QString& pattern);
    // For tests: the time a regular expression may take on one line.
    void SetRegexBudget(qint64 ns) { m_regexBudgetNs = ns; }

    // Checks a regular expression the way rules use it; the error text when it does not compile.
    static QString RegexError(const QString& pattern);

private:
    struct Node
    {
        std::vector<std::pair<char16_t, int>> next;  // sorted by character
        int fail = 0;
        std::vector<int> outputs;  // patterns that end here
    };

    void Rebuild();
    void AddPattern(const QString& folded, int rule);
    int Child(int node, char16_t c) const;
    int Step(int node, char16_t c) const;

    std::vector<HighlightRule> m_rules;
    QString m_alertName;

    // The automaton over the folded plain patterns; rule -1 is the character's name.
    std::vector<Node> m_nodes;
    std::vector<int> m_rootNext;  // dense transitions of the root, one per UTF-16 unit
    std::vector<int> m_patternRules;
    std::vector<int> m_patternLengths;  // in folded units
    size_t m_ringSize = 16;             // a power of two, at least the longest pattern
    struct Regex
    {
        QRegularExpression regex;
        int rule = 0;
        mutable bool off = false;
    };
    std::vector<Regex> m_regexes;
    mutable QSet<QString> m_off;
    qint64 m_regexBudgetNs = kRegexBudgetNs;
};
