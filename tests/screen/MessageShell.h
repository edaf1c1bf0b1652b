#pragma once
// A shell for view tests: no windows, dialogs cancelled; messages and the folders asked for are recorded.
#include "NoShellWindows.h"

#include <QStringList>

class MessageShell : public NoShellWindows
{
public:
    QStringList messages;
    QStringList openedFolders;
    bool opensFolders = true;  // what OpenFolder answers
    bool OpenFolder(const QString& folder) override
    {
        openedFolders << folder;
        return opensFolders;
    }
    void ShowMessage(const QString& text) override { messages << text; }
};
