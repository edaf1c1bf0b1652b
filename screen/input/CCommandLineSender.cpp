#include "CCommandLineSender.h"
#include "CCommandLineLines.h"
#include "CMarkupEdit.h"
#include "CPlayerTools.h"
#include "CStatusPanel.h"
#include "IShellWindows.h"
#include "MarkupFormat.h"

CCommandLineSender::CCommandLineSender(CMarkupEdit& commandLine, CCommandLineLines& typedLines, CStatusPanel& panel,
                                       CPlayerTools& tools, IShellWindows& shell, QObject* parent)
    : QObject(parent)
    , m_commandLine(commandLine)
    , m_typedLines(typedLines)
    , m_panel(panel)
    , m_tools(tools)
    , m_shell(shell)
{
}

void CCommandLineSender::SendTypedLine(const QString& characterFolder)
{
    QString unmappable;
    const QByteArray text = m_typedLines.TakeCaretLine(characterFolder, &unmappable);
    if (!unmappable.isEmpty())
        emit notice(CCommandLineLines::UnmappableNotice(unmappable));
    const int mode = m_panel.ChatMode();
    if (mode == CStatusPanel::ChatNormal) {
        // Aliases act only on lines typed in the normal chat mode.
        for (const QByteArray& line : m_tools.Expand(text))
            emit lineWanted(line);
    } else {
        for (const QByteArray& line : CStatusPanel::ChatLines(mode, text, m_panel.SelectedUsers()))
            emit lineWanted(line);
    }
    m_typedLines.MoveToNextLine();
}

void CCommandLineSender::ChooseStyle()
{
    QTextCharFormat format = m_commandLine.currentCharFormat();
    if (!m_shell.ChooseCharFormat(format))
        return;
    format.setFontPointSize(CStatusPanel::StyleHeightTwips(MarkupFormat::HeightTwips(format)) / 20.0);
    m_commandLine.setCurrentCharFormat(format);
    m_panel.SetChatMode(CStatusPanel::ChatStyled);
}

void CCommandLineSender::SetNormalFormat() { m_commandLine.setCurrentCharFormat(MarkupFormat::BaseFormat()); }
