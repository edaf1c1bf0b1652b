#pragma once
// One client connection: the opening blocks (login, registration, reserve), the switches and intervals
// the client asks for, the hand-over of a transfer, and the regular map and status updates. Game
// commands go to CGameCommands.
#include "CCharacter.h"
#include "CLineSocket.h"
#include "CMapEncoder.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace world {

class CGameCommands;
class CWorldServer;

class CWorldSession : public QObject
{
    Q_OBJECT
public:
    enum class State { Greeting, Registering, LoggedIn, InWorld, Reserved, Leaving };

    CWorldSession(CWorldServer& server, QTcpSocket* socket, int number);
    ~CWorldSession() override;

    int Number() const { return m_number; }
    State CurrentState() const { return m_state; }
    bool InWorld() const { return m_state == State::InWorld; }
    CCharacter& Character() { return m_ch; }
    const CCharacter& Character() const { return m_ch; }
    CViewFigure Figure() const;
    CViewOptions View() const;
    bool ShowsItems() const { return m_showItems; }
    bool ShowsMarks() const { return m_showMarks; }
    void SetShowItems(bool on) { m_showItems = on; }
    void SetShowMarks(bool on) { m_showMarks = on; }
    bool AttendsPriv() const { return m_attendPriv; }

    void Send(const QByteArray& line);
    void Send(const QList<QByteArray>& lines);
    void SendMap();
    void SendStatus();
    void MarkMapDirty() { m_mapDirty = true; }
    // Area name, song and tile set of the square the player stands on, when they changed.
    void SendAreaNotices();
    // Closes with "#close" (or "#x" when interrupted).
    void End(bool interrupted);
    // The portal was entered: hand the character over and ask the client to move.
    void StartTransfer();
    // A lag check asked for by the player.
    void CheckLag();

signals:
    void Finished(CWorldSession* session);

private:
    void TakeLine(const QByteArray& line);
    void TakeBadLine(CLineSocket::Fault fault);
    void Greet(const QByteArray& line);
    void Register(const QByteArray& line);
    bool TakeSessionDirective(const QByteArray& line);  // true when the line was one
    void Login(const QByteArray& id);
    void EnterLobby(State state);
    void EnterWorld();
    void LeaveWorld(const QByteArray& farewell);
    void SetInterval(QTimer& timer, const QByteArray& value);
    void Error(const char* utf8);

    CWorldServer& m_server;
    CLineSocket* m_link;
    CGameCommands* m_commands;
    int m_number;
    State m_state = State::Greeting;
    CCharacter m_ch;
    QList<QByteArray> m_registration;
    bool m_size57 = false;
    bool m_northUp = false;
    bool m_showItems = true;
    bool m_showMarks = true;
    bool m_attendPriv = true;
    QByteArray m_transferTarget;  // "host port" while a transfer is offered
    bool m_lagAsked = false;
    qint64 m_lagSent = -1;
    QHostAddress m_peer;
    QTimer m_greetingTimer;
    QTimer m_lobbyTimer;
    QTimer m_idleTimer;
    QTimer m_mapTimer;
    QTimer m_statusTimer;
    QTimer m_lagTimer;
    bool m_mapDirty = false;
    QByteArray m_lastStatus, m_lastCond;
    QByteArray m_area, m_song, m_tileSet;
};

}  // namespace world
