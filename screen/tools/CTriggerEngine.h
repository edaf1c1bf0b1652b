#pragma once
// Triggers: a received game line that matches a trigger's pattern (plain or a regular expression,
// matched as the highlights match: folded text, ASCII case ignored) sends the trigger's lines, with
// $0 for the matched text, $1 ... $9 for a regular expression's groups and $$ for "$".
//
// The engine keeps the player safe from loops: each trigger fires at most once per line; a line that
// holds a text a trigger sent in the last second (the server's echo of it) is not looked at; and
// across all triggers at most kMaxSendsPerSecond lines go out in any second. A firing that would go
// beyond that sends nothing and pauses every trigger for kPauseMs.
#include <QString>

#include <deque>
#include <vector>

class QRegularExpression;

struct TriggerRule
{
    // Lines a trigger may send at once; more could never pass the rate limit.
    static constexpr int kMaxLines = 5;

    QString name;     // in the log line of each send
    QString pattern;  // plain text or a regular expression
    bool regex = false;
    bool quiet = false;  // no log line for its sends
    std::vector<QString> lines;

    bool operator==(const TriggerRule&) const = default;
};

class CTriggerEngine
{
public:
    static constexpr int kMaxSendsPerSecond = 5;
    static constexpr qint64 kWindowMs = 1000;
    static constexpr qint64 kPauseMs = 10000;

    struct Send
    {
        int rule;
        QString text;
        bool operator==(const Send&) const = default;
    };
    struct Outcome
    {
        std::vector<Send> sends;    // in order: triggers in list order, each trigger's lines in order
        bool limitReached = false;  // this line's firing started the pause
    };

    CTriggerEngine();
    ~CTriggerEngine();
    CTriggerEngine(const CTriggerEngine&) = delete;
    CTriggerEngine& operator=(const CTriggerEngine&) = delete;

    void SetRules(std::vector<TriggerRule> rules);
    const std::vector<TriggerRule>& Rules() const { return m_rules; }
    bool IsEmpty() const { return m_rules.empty(); }

    // The player's pause (the menu's check mark); the rate pause is apart from it.
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    bool IsRatePaused(qint64 nowMs) const { return nowMs < m_pausedUntil; }

    // What the triggers send for one received line (markup already removed) at the time nowMs of a
    // steady clock; the sends are counted against the limit.
    Outcome OnLine(QStringView line, qint64 nowMs);

    // The lines rule would send for line, with its substitutions; empty when it does not match.
    // Neither counted nor paused (the rules dialog's test field).
    std::vector<QString> Fire(int rule, QStringView line) const;

    // $0 ... $9 and $$ in text; a missing group is empty, any other "$" stays.
    static QString Substitute(const QString& text, const std::vector<QString>& groups);

private:
    struct Compiled;
    bool Match(int rule, QStringView line, std::vector<QString>& groups) const;
    bool IsOwnEcho(QStringView line, qint64 nowMs);

    std::vector<TriggerRule> m_rules;
    std::vector<Compiled> m_compiled;
    bool m_paused = false;
    qint64 m_pausedUntil = 0;
    std::deque<qint64> m_sendTimes;                   // the sends of the last window
    std::deque<std::pair<qint64, QString>> m_recent;  // texts sent in the last window
};
