#pragma once
// Enter in the command line: the caret's line with its formats as markup, turned into the lines that go
// out by the status panel's chat mode (aliases act only on lines typed in the normal mode); and the
// chat style the panel asks for, set on the command line's format.
#include <QByteArray>
#include <QObject>
#include <QString>

class CCommandLineLines;
class CMarkupEdit;
class CPlayerTools;
class CStatusPanel;
class IShellWindows;

class CCommandLineSender : public QObject
{
    Q_OBJECT
public:
    // All must outlive the sender.
    CCommandLineSender(CMarkupEdit& commandLine, CCommandLineLines& typedLines, CStatusPanel& panel,
                       CPlayerTools& tools, IShellWindows& shell, QObject* parent = nullptr);

    // Sends the caret's line for the character of this profile folder, then moves on to the next line.
    void SendTypedLine(const QString& characterFolder);
    // Style: a font the player picks, then the styled chat mode.
    void ChooseStyle();
    void SetNormalFormat();

signals:
    void lineWanted(const QByteArray& line);
    // A line for the log, in its plain style.
    void notice(const QByteArray& text);

private:
    CMarkupEdit& m_commandLine;
    CCommandLineLines& m_typedLines;
    CStatusPanel& m_panel;
    CPlayerTools& m_tools;
    IShellWindows& m_shell;
};
