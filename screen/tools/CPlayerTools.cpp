#include "CPlayerTools.h"

#include "core/Sjis.h"

void CPlayerTools::FollowFolder(const QString& folder)
{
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
        rule.colour = QColor();
        alerts.push_back(rule);
    }
    m_alerts.SetRules(alerts);
    m_expander.SetAliases(tools.aliases);
}

void CPlayerTools::Amend(const QString& text, std::vector<OverlaySpan>& overlays) const
{
    if (m_highlighter.IsEmpty())
        return;
    overlays = m_highlighter.Match(text).spans;
}

bool CPlayerTools::WantsAlert(const QString& text) const { return !m_alerts.IsEmpty() && m_alerts.Match(text).alert; }

QString CPlayerTools::StoppedText(const CAliasExpander::Result& result)
{
    const QString name = Sjis::toUnicode(result.stopped);
    if (result.depthLimit)
        return QStringLiteral("エイリアス %1 は %2 段より深く展開するので送りませんでした。")
            .arg(name)
            .arg(CAliasExpander::kMaxDepth);
    return QStringLiteral("エイリアス %1 は %2 行より多く展開するので送りませんでした。")
        .arg(name)
        .arg(CAliasExpander::kMaxLines);
}

std::vector<QByteArray> CPlayerTools::Expand(const QByteArray& typed) const
{
    if (m_expander.IsEmpty())
        return {typed};
    const CAliasExpander::Result result = m_expander.Expand(typed);
    if (!result.stopped.isEmpty())
        Report(StoppedText(result));
    return result.lines;
}

void CPlayerTools::Report(const QString& text) const
{
    if (m_reporter)
        m_reporter(text);
}
