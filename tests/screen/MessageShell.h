#pragma once
// A shell for view tests: every dialog is cancelled, every window a no-op; messages are recorded.
#include "IShellWindows.h"

#include <QStringList>

class MessageShell : public IShellWindows
{
public:
    QStringList messages;
    QStringList openedFolders;
    bool opensFolders = true;  // what OpenFolder answers
    void OpenSettingsDialog() override { }
    void OpenBoardEditor() override { }
    void OpenWebPage(const QByteArray&) override { }
    std::optional<QByteArray> RunPaymentDialog() override { return std::nullopt; }
    std::optional<NewCharacter> RunNewCharacterDialog() override { return std::nullopt; }
    bool ChooseCharFormat(QTextCharFormat&) override { return false; }
    void SetStatusText(const QString&) override { }
    bool OpenFolder(const QString& folder) override
    {
        openedFolders << folder;
        return opensFolders;
    }
    void ShowMessage(const QString& text) override { messages << text; }
};
