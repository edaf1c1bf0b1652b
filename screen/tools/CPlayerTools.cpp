#include "CPlayerTools.h"

#include "core/Sjis.h"

void CPlayerTools::FollowFolder(const QString& folder)
{
    // m_folder starts out empty, so the flag is what lets a first call with an empty folder name
    // still load.
    if (m_followed && folder == m_folder)
        return;
    m_followed = true;
    m_folder = folder;
    const PlayerTools::ReadResult read = PlayerTools::Load(folder);
    SetTools(read.tools);
    for (const QString& problem : read.problems)
        Report(QStringLiteral("%1 の %2").arg(QString::fromLatin1(PlayerTools::kFileName), problem));
}

void CPlayerTools::SetTools(const PlayerTools& tools)
{
    m_tools = tools;
    m_highlighter.SetRules(tools.highlights);
    std::vector<HighlightRule> alerts;
    for (HighlightRule rule : tools.MatchRules()) {
        if (!rule.alert)
            continue;
        // Without a colour the matcher skips its work per character and returns no spans; only the
        // alert flag is read.
        rule.colour = QColor();
        alerts.push_back(rule);
    }
    m_alerts.SetRules(alerts);
    std::vector<HighlightRule> silent;
    for (HighlightRule rule : tools.highlights) {
        if (!rule.silent)
            continue;
        rule.colour = QColor();
        // The alert flag carries the answer here. Without it, a rule that has lost its colour
        // would be left out when the matcher is built.
        rule.alert = true;
        silent.push_back(rule);
    }
    m_silent.SetRules(silent);
    m_expander.SetAliases(tools.aliases);
    m_triggers.SetRules(tools.triggers);
    std::vector<HighlightRule> gags;
    for (HighlightRule rule : tools.highlights) {
        if (!rule.hide)
            continue;
        rule.alert = true;  // only whether it matches counts
        rule.colour = QColor();
        gags.push_back(rule);
    }
    m_gags.SetRules(gags);
}

bool CPlayerTools::Hides(const QString& text) const { return !m_gags.IsEmpty() && m_gags.Match(text).alert; }

void CPlayerTools::OnGameLine(const QString& text, qint64 nowMs)
{
    if (m_triggers.IsEmpty())
        return;
    const CTriggerEngine::Outcome outcome = m_triggers.OnLine(text, nowMs);
    for (const CTriggerEngine::Send& send : outcome.sends) {
        const TriggerRule& rule = m_triggers.Rules()[size_t(send.rule)];
        if (!rule.quiet)
            Report(QStringLiteral("トリガー「%1」: %2").arg(rule.name, send.text));
        emit commandWanted(Sjis::fromUnicode(send.text));
    }
    if (outcome.limitReached)
        Report(QStringLiteral("トリガーが 1 秒に %1 行より多く送ろうとしたので、すべてのトリガーを %2 秒止めます。")
                   .arg(CTriggerEngine::kMaxSendsPerSecond)
                   .arg(CTriggerEngine::kPauseMs / 1000));
}

// With no rules in use the caller's overlays stay as they are; otherwise they are replaced, even
// by an empty list.
void CPlayerTools::Amend(const QString& text, std::vector<OverlaySpan>& overlays)
{
    if (m_highlighter.IsEmpty())
        return;
    CHighlighter::Result result = m_highlighter.Match(text);
    overlays = std::move(result.spans);
    SwitchOff(result.switchedOff);
}

bool CPlayerTools::WantsAlert(const QString& text)
{
    if (m_alerts.IsEmpty())
        return false;
    const CHighlighter::Result result = m_alerts.Match(text);
    SwitchOff(result.switchedOff);
    return result.alert;
}

bool CPlayerTools::IsSilenced(const QString& text)
{
    if (m_silent.IsEmpty())
        return false;
    const CHighlighter::Result result = m_silent.Match(text);
    SwitchOff(result.switchedOff);
    return result.alert;
}

void CPlayerTools::SwitchOff(const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        m_highlighter.SwitchOff(pattern);
        m_alerts.SwitchOff(pattern);
        m_silent.SwitchOff(pattern);
        // Several matchers can hold the same expression and each may find it slow, so the set
        // keeps the message to one per pattern.
        if (!m_named.contains(pattern)) {
            m_named.insert(pattern);
            Report(SwitchedOffText(pattern));
        }
    }
}

QString CPlayerTools::SwitchedOffText(const QString& pattern)
{
    return QStringLiteral(
               "ハイライトの正規表現 %1 は 1 行に %2 ミリ秒より長くかかったので、この実行のあいだ止めました。")
        .arg(pattern)
        .arg(CHighlighter::kRegexBudgetNs / 1'000'000);
}

QString CPlayerTools::StoppedText(const CAliasExpander::Result& result)
{
    const QString name = Sjis::toUnicode(result.stopped);
    if (result.depthLimit)
        return QStringLiteral("エイリアス %1 は %2 段より深く展開するので送りませんでした。")
            .arg(name)
            .arg(CAliasExpander::kMaxDepth);
    if (result.byteLimit)
        return QStringLiteral("エイリアス %1 は %2 KiB より多く展開するので送りませんでした。")
            .arg(name)
            .arg(CAliasExpander::kMaxBytes / 1024);
    // The line limit has no test of its own: it is what remains when neither depth nor bytes
    // stopped the alias.
    return QStringLiteral("エイリアス %1 は %2 行より多く展開するので送りませんでした。")
        .arg(name)
        .arg(CAliasExpander::kMaxLines);
}

std::vector<QByteArray> CPlayerTools::Expand(const QByteArray& typed) const
{
    // Without aliases the typed bytes go back untouched as the only line.
    if (m_expander.IsEmpty())
        return {typed};
    const CAliasExpander::Result result = m_expander.Expand(typed);
    if (!result.stopped.isEmpty())
        Report(StoppedText(result));
    return result.lines;
}

void CPlayerTools::Report(const QString& text) const { emit notice(text); }
