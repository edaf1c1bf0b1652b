/*
 * Compiles highlight rules into two matchers and runs each line through both. Rebuild puts the
 * folded plain texts and the alert name into one automaton and compiles the regular expressions,
 * both holding indexes into m_rules, so new rules or a new name mean building again. Match sends
 * what either finds through one marking step, which sets the alert flag and notes the winning rule
 * for each source character, then cuts those notes into spans. Match is const, yet it can switch a
 * slow expression off.
 */
#include "CHighlighter.h"
#include "TextFold.h"

#include <QElapsedTimer>

#include <algorithm>
#include <climits>
#include <deque>

namespace {

// Not an index into m_rules, so a rule number has to be compared with this before it is used as
// one.
constexpr int kNameRule = -1;

// PCRE2's own bound on the backtracking of one match: the library's default (ten million steps) lets a
// catastrophic pattern such as "(a+)+$" run for tens of milliseconds on one short line; this many
// take a few milliseconds, which the per-line budget then sees.
constexpr auto kMatchLimit = "(*LIMIT_MATCH=500000)";

QRegularExpression RuleRegex(const QString& pattern)
{
    return QRegularExpression(QLatin1String(kMatchLimit) + TextFold::FoldPattern(pattern, false),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::UseUnicodePropertiesOption);
}

}

CHighlighter::CHighlighter() { Rebuild(); }

CHighlighter::~CHighlighter() = default;

void CHighlighter::SetRules(std::vector<HighlightRule> rules)
{
    m_rules = std::move(rules);
    Rebuild();
}

void CHighlighter::SwitchOff(const QString& pattern)
{
    if (m_off.contains(pattern))
        return;
    m_off.insert(pattern);
    for (const Regex& r : m_regexes)
        r.off = r.off || m_rules[size_t(r.rule)].text == pattern;
}

void CHighlighter::SetAlertName(const QString& name)
{
    if (name == m_alertName)
        return;
    m_alertName = name;
    Rebuild();
}

QString CHighlighter::RegexError(const QString& pattern)
{
    const QRegularExpression regex = RuleRegex(pattern);
    return regex.isValid() ? QString() : regex.errorString();
}

// Walks down from the root and adds the nodes that are missing, so patterns share their
// beginnings: "ab" and then "ac" in an empty automaton make node 1 for a, 2 for b and 3 for c.
// Child can return 0 for "none" because the root is nobody's child.
void CHighlighter::AddPattern(const QString& folded, int rule)
{
    if (folded.isEmpty())
        return;
    int node = 0;
    for (const QChar ch : folded) {
        const char16_t c = ch.unicode();
        int child = Child(node, c);
        if (child == 0) {
            child = int(m_nodes.size());
            m_nodes.emplace_back();
            // Taken after emplace_back, which may move the nodes and would leave an earlier
            // reference dangling.
            auto& next = m_nodes[size_t(node)].next;
            next.insert(std::lower_bound(next.begin(), next.end(), std::make_pair(c, 0)), {c, child});
        }
        node = child;
    }
    m_nodes[size_t(node)].outputs.push_back(int(m_patternRules.size()));
    m_patternRules.push_back(rule);
    m_patternLengths.push_back(int(folded.size()));
    // Doubling keeps the size a power of two for the mask in Match: a pattern of 20 units takes
    // the ring from 16 to 32.
    while (m_ringSize < size_t(folded.size()))
        m_ringSize *= 2;
}

int CHighlighter::Child(int node, char16_t c) const
{
    const auto& next = m_nodes[size_t(node)].next;
    const auto it = std::lower_bound(next.begin(), next.end(), std::make_pair(c, 0));
    return it != next.end() && it->first == c ? it->second : 0;
}

// Falls back to ever shorter endings of the text read until one can be continued with c. With "ab"
// and "bc" and the text "abc", the node of "ab" has no child for c, its failure link leads to "b",
// and that one goes on to "bc".
int CHighlighter::Step(int node, char16_t c) const
{
    while (node != 0) {
        if (const int child = Child(node, c))
            return child;
        node = m_nodes[size_t(node)].fail;
    }
    return m_rootNext[c];
}

void CHighlighter::Rebuild()
{
    m_nodes.assign(1, Node());
    m_ringSize = 16;
    m_patternRules.clear();
    m_patternLengths.clear();
    m_regexes.clear();
    for (int i = 0; i < int(m_rules.size()); ++i) {
        const HighlightRule& rule = m_rules[size_t(i)];
        // Such a rule could add nothing to a result. Leaving it out also lets IsEmpty be true for
        // a list of nothing but these.
        if (rule.text.isEmpty() || (!rule.colour.isValid() && !rule.alert))
            continue;
        if (rule.regex) {
            QRegularExpression regex = RuleRegex(rule.text);
            if (regex.isValid() && !m_off.contains(rule.text)) {
                regex.optimize();
                m_regexes.push_back({std::move(regex), i});
            }
        } else {
            AddPattern(TextFold::FoldPattern(rule.text), i);
        }
    }
    AddPattern(TextFold::FoldPattern(m_alertName), kNameRule);

    m_rootNext.assign(0x10000, 0);
    for (const auto& [c, child] : m_nodes[0].next)
        m_rootNext[c] = child;
    // Failure links, breadth first; each node also reports what its failure node reports.
    std::deque<int> queue;
    // The first level is set by hand: Step from the root would return the child itself, and a node
    // failing to itself would loop forever. The root table has to be filled by now, since Step
    // reads it below.
    for (const auto& [c, child] : m_nodes[0].next) {
        m_nodes[size_t(child)].fail = 0;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (const auto& [c, child] : m_nodes[size_t(node)].next) {
            const int fail = Step(m_nodes[size_t(node)].fail, c);
            Node& n = m_nodes[size_t(child)];
            n.fail = fail;
            // The failure node is nearer the root, so its own list is already complete. With "cat"
            // and "at", the node of "cat" takes over the output of "at" and reports both.
            const auto& inherited = m_nodes[size_t(fail)].outputs;
            n.outputs.insert(n.outputs.end(), inherited.begin(), inherited.end());
            queue.push_back(child);
        }
    }
}

CHighlighter::Result CHighlighter::Match(QStringView line) const
{
    Result result;
    if (IsEmpty() || line.isEmpty())
        return result;

    // Rule that owns each source character; the lower index wins. Filled on the first colouring match.
    thread_local std::vector<int> owner;
    bool coloured = false;
    const auto mark = [&](int rule, int sourceBegin, int sourceEnd) {
        if (rule == kNameRule || m_rules[size_t(rule)].alert)
            result.alert = true;
        if (rule == kNameRule || !m_rules[size_t(rule)].colour.isValid())
            return;
        if (!coloured) {
            owner.assign(size_t(line.size()), INT_MAX);
            coloured = true;
        }
        for (int i = sourceBegin; i < sourceEnd; ++i)
            owner[size_t(i)] = std::min(owner[size_t(i)], rule);
    };

    if (!m_patternRules.empty()) {
        // The automaton runs over the folded units as they are made; a ring of the last units'
        // source positions maps a match back.
        thread_local std::vector<int> ring;
        if (ring.size() < m_ringSize)
            ring.resize(m_ringSize);
        int* const positions = ring.data();
        const int* const rootNext = m_rootNext.data();
        const Node* const nodes = m_nodes.data();
        const size_t mask = m_ringSize - 1;
        size_t units = 0;
        int node = 0;
        TextFold::ForEach(line, true, [&](char16_t unit, int begin, int end) {
            positions[units & mask] = begin;
            ++units;
            node = node == 0 ? rootNext[unit] : Step(node, unit);
            if (node == 0 || nodes[node].outputs.empty())
                return;
            for (const int pattern : nodes[node].outputs) {
                const size_t length = size_t(m_patternLengths[size_t(pattern)]);
                // The ring index of the match's first unit. With a ring of 16, 20 units read and a
                // pattern of 3, it is (20 - 3) & 15 = 1, where unit 17, counted from 0, was
                // stored.
                mark(m_patternRules[size_t(pattern)], positions[(units - length) & mask], end);
            }
        });
    }
    if (!m_regexes.empty()) {
        qsizetype span = std::min(line.size(), kRegexSpan);
        if (span < line.size() && line[span - 1].isHighSurrogate())
            --span;
        const TextFold fold(line.first(span));
        QElapsedTimer clock;
        for (const Regex& r : m_regexes) {
            if (r.off)
                continue;
            clock.start();
            auto it = r.regex.globalMatch(fold.Text());
            bool slow = false;
            while (!slow && it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                if (m.capturedLength() > 0)
                    mark(r.rule, fold.SourceBegin(int(m.capturedStart())), fold.SourceEnd(int(m.capturedEnd())));
                slow = clock.nsecsElapsed() > m_regexBudgetNs;
            }
            // Asked again after the loop, because a search that finds nothing never reaches the
            // check inside it.
            if (slow || clock.nsecsElapsed() > m_regexBudgetNs) {
                // What it found on this line stays; from the next line on the rule matches nothing.
                const QString& pattern = m_rules[size_t(r.rule)].text;
                r.off = true;
                m_off.insert(pattern);
                result.switchedOff << pattern;
            }
        }
    }

    // Without a colouring match the owner buffer still holds an earlier line's values, so none of
    // it is read.
    const int owned = coloured ? int(line.size()) : 0;
    // Equal neighbours become one span: owners none, 2, 2, 0, none give a span at 1 of length 2
    // for rule 2 and one at 3 of length 1 for rule 0.
    for (int i = 0; i < owned;) {
        const int rule = owner[size_t(i)];
        int j = i + 1;
        while (j < owned && owner[size_t(j)] == rule)
            ++j;
        if (rule != INT_MAX) {
            const HighlightRule& r = m_rules[size_t(rule)];
            result.spans.push_back({i, j - i, r.colour, r.bold});
        }
        i = j;
    }
    return result;
}
