/*
 * Checks received lines against the trigger rules and works out what to send in answer. SetRules
 * prepares one compiled entry per rule; for each line OnLine asks Fire, which has Match collect
 * the groups and Substitute put them into the rule's lines. Nothing is sent from here: the lines
 * go back to the caller in the outcome. Two queues of times guard against loops, one counting
 * recent sends and one recognising their echo. Both are emptied from the front, so the times
 * passed in must not run backwards.
 */
#include "CTriggerEngine.h"

#include "CHighlighter.h"
#include "TextFold.h"

#include <QRegularExpression>

struct CTriggerEngine::Compiled
{
    QString folded;  // plain pattern, folded
    QRegularExpression regex;
};

namespace {

QRegularExpression TriggerRegex(const QString& pattern)
{
    // As the highlights read a rule: over the folded line, ignoring case.
    QRegularExpression regex(TextFold::FoldPattern(pattern, false),
                             QRegularExpression::CaseInsensitiveOption
                                 | QRegularExpression::UseUnicodePropertiesOption);
    regex.optimize();
    return regex;
}

// The source text behind the folded stretch [begin, end).
QString SourceOf(QStringView line, const TextFold& fold, qsizetype begin, qsizetype end)
{
    // A group that took no part in the match has the position -1 and gives an empty text, as does
    // a group that matched nothing.
    if (begin < 0 || end <= begin)
        return QString();
    const int from = fold.SourceBegin(int(begin));
    return line.sliced(from, fold.SourceEnd(int(end)) - from).toString();
}

}

CTriggerEngine::CTriggerEngine() = default;

CTriggerEngine::~CTriggerEngine() = default;

void CTriggerEngine::SetRules(std::vector<TriggerRule> rules)
{
    m_rules = std::move(rules);
    m_compiled.clear();
    for (const TriggerRule& rule : m_rules) {
        Compiled c;
        if (rule.regex)
            c.regex = TriggerRegex(rule.pattern);
        else
            c.folded = TextFold::FoldPattern(rule.pattern);
        // Added even when the expression does not compile, because m_compiled and m_rules share
        // their indexes; Match turns such a rule away.
        m_compiled.push_back(std::move(c));
    }
}

bool CTriggerEngine::Match(int rule, QStringView line, std::vector<QString>& groups) const
{
    const Compiled& c = m_compiled[size_t(rule)];
    groups.clear();
    // As far into a long line as the highlights look.
    qsizetype span = std::min(line.size(), CHighlighter::kRegexSpan);
    // Steps back one unit when the cut would fall inside a surrogate pair.
    if (span < line.size() && line[span - 1].isHighSurrogate())
        --span;
    line = line.first(span);
    const TextFold fold(line);
    if (!m_rules[size_t(rule)].regex) {
        if (c.folded.isEmpty())
            return false;
        const qsizetype at = fold.Text().indexOf(c.folded);
        if (at < 0)
            return false;
        groups.push_back(SourceOf(line, fold, at, at + c.folded.size()));
        return true;
    }
    if (!c.regex.isValid() || m_rules[size_t(rule)].pattern.isEmpty())
        return false;
    const QRegularExpressionMatch m = c.regex.match(fold.Text());
    if (!m.hasMatch())
        return false;
    // Group 0 is the whole match. Nine more are enough, since Substitute reads a single digit
    // after the dollar sign.
    for (int i = 0; i <= std::min(9, c.regex.captureCount()); ++i)
        groups.push_back(SourceOf(line, fold, m.capturedStart(i), m.capturedEnd(i)));
    return true;
}

// Copies the text and fills in the groups: "say $1 $$5" with group 1 "Bob" becomes "say Bob $5".
// In "$12" only the 1 is the group number and the 2 stays as text. A number without a group gives
// nothing, and a dollar sign at the end or before another character is kept.
QString CTriggerEngine::Substitute(const QString& text, const std::vector<QString>& groups)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'$' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next >= u'0' && next <= u'9') {
            const size_t group = size_t(next.unicode() - u'0');
            if (group < groups.size())
                out += groups[group];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<QString> CTriggerEngine::Fire(int rule, QStringView line) const
{
    std::vector<QString> groups;
    std::vector<QString> lines;
    if (rule < 0 || rule >= int(m_rules.size()) || !Match(rule, line, groups))
        return lines;
    for (const QString& text : m_rules[size_t(rule)].lines)
        lines.push_back(Substitute(text, groups));
    return lines;
}

bool CTriggerEngine::IsOwnEcho(QStringView line, qint64 nowMs)
{
    while (!m_recent.empty() && nowMs - m_recent.front().first >= kWindowMs)
        m_recent.pop_front();
    for (const auto& [when, text] : m_recent) {
        // An empty text is passed over because every line contains it, which would silence all
        // triggers for the whole window.
        if (!text.isEmpty() && line.contains(text))
            return true;
    }
    return false;
}

CTriggerEngine::Outcome CTriggerEngine::OnLine(QStringView line, qint64 nowMs)
{
    Outcome outcome;
    if (m_rules.empty() || m_paused || IsRatePaused(nowMs) || IsOwnEcho(line, nowMs))
        return outcome;
    while (!m_sendTimes.empty() && nowMs - m_sendTimes.front() >= kWindowMs)
        m_sendTimes.pop_front();
    for (int rule = 0; rule < int(m_rules.size()); ++rule) {
        const std::vector<QString> lines = Fire(rule, line);
        if (lines.empty())
            continue;
        // Counts lines, not firings. What earlier rules already put into the outcome for this line
        // is still sent.
        if (m_sendTimes.size() + lines.size() > size_t(kMaxSendsPerSecond)) {
            // The whole firing or nothing of it; then every trigger rests.
            m_pausedUntil = nowMs + kPauseMs;
            // After the pause the count starts again from zero.
            m_sendTimes.clear();
            outcome.limitReached = true;
            break;
        }
        for (const QString& text : lines) {
            m_sendTimes.push_back(nowMs);
            m_recent.emplace_back(nowMs, text);
            outcome.sends.push_back({rule, text});
        }
    }
    return outcome;
}
