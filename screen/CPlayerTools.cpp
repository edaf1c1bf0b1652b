/*
 * Holds the player's highlight rules and aliases for the current folder and applies them to lines
 * coming in and going out. FollowFolder loads them, SetTools hands them to the matcher and the
 * expander, and Amend and Expand then use those; troubles go to the reporter as text.
 */
#include "CPlayerTools.h"

#include "core/Sjis.h"

void CPlayerTools::FollowFolder(const QString& folder)
{
    // m_followed lets the very first call load even when its folder equals the still empty
    // m_folder.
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
    m_highlighter.SetRules(tools.MatchRules());
    m_expander.SetAliases(tools.aliases);
}

bool CPlayerTools::Amend(MarkupLine& line) const
{
    if (m_highlighter.IsEmpty())
        return false;
    CHighlighter::Result result = m_highlighter.Match(line.text);
    line.overlays = std::move(result.spans);
    return result.alert;
}

QString CPlayerTools::StoppedText(const CAliasExpander::Result& result)
{
    const QString name = Sjis::toUnicode(result.stopped);
    if (result.depthLimit)
        return QStringLiteral("エイリアス %1 は %2 段より深く展開するので送りませんでした。")
            .arg(name).arg(CAliasExpander::kMaxDepth);
    return QStringLiteral("エイリアス %1 は %2 行より多く展開するので送りませんでした。")
        .arg(name).arg(CAliasExpander::kMaxLines);
}

std::vector<QByteArray> CPlayerTools::Expand(const QByteArray& typed) const
{
    if (m_expander.IsEmpty())
        return {typed};
    const CAliasExpander::Result result = m_expander.Expand(typed);
    if (!result.stopped.isEmpty())
        Report(StoppedText(result));
    // After a stop the report has gone out, and the caller still gets whatever lines the result
    // holds.
    return result.lines;
}

void CPlayerTools::Report(const QString& text) const
{
    if (m_reporter)
        m_reporter(text);
}
