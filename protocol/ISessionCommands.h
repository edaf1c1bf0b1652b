#pragma once
// What the screen and the shell ask of the session: the lines and keys the player sends, the
// connection, and the character's profile. The session document implements it.
#include "SessionState.h"

#include <QByteArray>
#include <QString>

class ISessionCommands
{
public:
    virtual ~ISessionCommands() = default;

    // One line to the game server (the chosen list row, a typed line, a panel's command).
    virtual void SendCommand(const QByteArray& text) = 0;
    // True when the key is a game command; it has been sent then.
    virtual bool KeyCommand(int virtualKey) = 0;
    virtual void ConnectToServer() = 0;
    // The player's disconnect command; the session ends when the server answers.
    virtual void Disconnect() = 0;

    // The echo flags.
    virtual const SessionState& session() const = 0;
    virtual void ToggleEcho(SessionState::EchoBits echo) = 0;

    // A profile file read (Ctrl+O, a drop, the command line); false, and a notice, when it was not.
    virtual bool OnOpenDocument(const QString& path) = 0;
    // The profile written to that path; false, and a notice, when it was not.
    virtual bool SaveDocument(const QString& path) = 0;
    // The character menu entry's text, for example "03_Alice".
    virtual void SelectCharacter(const QByteArray& entryName) = 0;
};
