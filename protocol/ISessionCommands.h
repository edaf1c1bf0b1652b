#pragma once
// What the screen asks of the session: the lines and keys the player sends, and the connection. The
// session document implements it.
#include <QByteArray>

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
};
