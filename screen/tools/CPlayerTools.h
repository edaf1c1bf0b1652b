#pragma once
// The character's highlights, aliases and alerts in use: read from the profile folder when the
// character changes, applied to received lines and to typed lines. Nothing of it acts while the
// character has no rules, so a player who uses none of this sees and sends what the game gives.
#include "CAliasExpander.h"
#include "CHighlighter.h"
#include "CTriggerEngine.h"
#include "PlayerTools.h"

#include <QObject>

class CPlayerTools : public QObject
{
    Q_OBJECT
public:
    // Reads the rules of the character whose profile folder this is, when it is another folder
    // than the last one.
    void FollowFolder(const QString& folder);
    const QString& Folder() const { return m_folder; }
    const PlayerTools& Tools() const { return m_tools; }
    void SetTools(const PlayerTools& tools);
    // The character's name from "#name": lines holding it ask for an alert.
    void SetCharacterName(const QString& name) { m_alerts.SetAlertName(name.trimmed()); }

    // The stretches of a shown line that rules colour.
    void Amend(const QString& text, std::vector<OverlaySpan>& overlays);
    // The line holds the character's name or matches an alert rule.
    bool WantsAlert(const QString& text);
    // The line matches a highlight rule marked not to be read aloud.
    bool IsSilenced(const QString& text);
    // Regular expressions switched off for the rest of the run for taking too long on a line.
    const QSet<QString>& SwitchedOff() const { return m_highlighter.SwitchedOff(); }
    // For tests: the time a regular expression may take on one line.
    void SetRegexBudget(qint64 ns)
    {
        m_highlighter.SetRegexBudget(ns);
        m_alerts.SetRegexBudget(ns);
    }
    // What a typed line sends in the normal chat mode (the reason in the log when an alias stops).
    std::vector<QByteArray> Expand(const QByteArray& typed) const;
    // A received game line (markup removed) at the time nowMs of a steady clock: the triggers send
    // their lines, each named in the log unless the trigger is quiet.
    void OnGameLine(const QString& text, qint64 nowMs);
    bool HasTriggers() const { return !m_triggers.IsEmpty(); }
    // The player's pause of every trigger.
    void SetTriggersPaused(bool paused) { m_triggers.SetPaused(paused); }
    bool TriggersPaused() const { return m_triggers.IsPaused(); }
    // A rule marked "hide" matches the line: it stays out of the log's display.
    bool Hides(const QString& text) const;
    bool HasHideRules() const { return !m_gags.IsEmpty(); }
    // Alert rules or the character's name: WantsAlert may say yes.
    bool HasAlerts() const { return !m_alerts.IsEmpty(); }

    const CHighlighter& Highlighter() const { return m_highlighter; }
    const CAliasExpander& Aliases() const { return m_expander; }
    const CTriggerEngine& Triggers() const { return m_triggers; }

    static QString StoppedText(const CAliasExpander::Result& result);
    static QString SwitchedOffText(const QString& pattern);

signals:
    // A text for the game log (a skipped line of the file, a stopped alias, a trigger that fired).
    void notice(const QString& text) const;
    // A trigger's line for the game server (the session's SendCommand).
    void commandWanted(const QByteArray& text);

private:
    void Report(const QString& text) const;
    // Named once in the log, and off in both matchers.
    void SwitchOff(const QStringList& patterns);

    QString m_folder;
    bool m_followed = false;
    PlayerTools m_tools;
    CHighlighter m_highlighter;
    CHighlighter m_alerts;  // the alert rules alone (colouring nothing) and the character's name
    CHighlighter m_silent;  // the rules not read aloud, each counting as an alert
    CAliasExpander m_expander;
    CTriggerEngine m_triggers;
    CHighlighter m_gags;    // the rules marked hide
    QSet<QString> m_named;  // switched-off regular expressions already named in the log
};
