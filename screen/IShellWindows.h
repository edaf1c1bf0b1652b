#pragma once
// What the view asks of the application shell: the dialogs and windows that live in app/, and the
// main frame's caption and status bar. The main frame implements it.
#include "protocol/SessionState.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QTextCharFormat;

class IShellWindows
{
public:
    virtual ~IShellWindows() = default;

    // Modeless windows; each settings and board-editor command opens a new one, the web page window is
    // reused while open. The shell tells the view when the settings dialog closes.
    virtual void OpenSettingsDialog() = 0;
    virtual void OpenBoardEditor() = 0;
    virtual void OpenWebPage(const QByteArray& address) = 0;

    // Modal dialogs; nothing when cancelled.
    virtual std::optional<QByteArray> RunPaymentDialog() = 0;  // the amount typed
    virtual std::optional<NewCharacter> RunNewCharacterDialog() = 0;
    // The font-and-colour dialog; true when the player confirmed, with the choice in format.
    virtual bool ChooseCharFormat(QTextCharFormat& format) = 0;

    virtual void SetStatusText(const QString& text) = 0;  // the status bar's message pane
    // Shows a local folder in the desktop's file manager; false when it could not.
    virtual bool OpenFolder(const QString& folder) = 0;
    // A box with OK, modal to the main window; returns at once, the player closes it later.
    virtual void ShowMessage(const QString& text) = 0;
};
