#pragma once
// What the shell's windows need from the main view; wired once at start-up.
#include <QByteArray>
#include <QColor>

#include <functional>

class CPlayerTools;

struct ViewHooks
{
    std::function<void(const QByteArray& text)> sendCommandLine;   // one command text to the server
    std::function<QByteArray(const QColor& colour)> colourName;    // "." when the colour has no name
    std::function<void(const QByteArray& line)> displayPlainLine;  // a line in the game log
    std::function<void()> settingsClosed;
    std::function<void()> focusLog;
    std::function<bool()> nameLineShown;
    std::function<CPlayerTools*()> playerTools;  // the character's highlights, aliases, alerts
};
