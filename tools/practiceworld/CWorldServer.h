#pragma once
// One instance of the practice world: listens for clients, owns the world's shared state (characters,
// townsfolk and creatures, things on the floor, the notice board) and hands players over to its peer.
#include "CCharacterStore.h"
#include "CMobile.h"
#include "CNoticeBoard.h"
#include "CWorldMap.h"
#include "CWorldOptions.h"

#include <QElapsedTimer>
#include <functional>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QRandomGenerator>

class QTcpServer;

namespace world {

class CHelpHttpServer;
class CWorldSession;

class CWorldServer : public QObject
{
    Q_OBJECT
public:
    explicit CWorldServer(const CWorldOptions& options, QObject* parent = nullptr);
    ~CWorldServer() override;

    bool Start(QString* error);
    quint16 Port() const;
    quint16 HttpPort() const;
    const CWorldOptions& Options() const { return m_options; }
    const CWorldMap& Map() const { return m_map; }
    QByteArray Land() const;
    CCharacterStore& Characters() { return m_characters; }
    void SaveCharacter(const CCharacter& ch);
    CNoticeBoard& Board() { return m_board; }
    void SaveBoard();
    QRandomGenerator& Random() { return m_random; }
    qint64 Now() const { return m_clock.elapsed(); }

    // Sessions of players who are in the world.
    QList<CWorldSession*> Players() const;
    CWorldSession* PlayerByNumber(int number) const;
    CWorldSession* PlayerById(const QByteArray& id) const;
    // Sends a text line to every player in the world within range squares of centre (range < 0: all).
    void Tell(QPoint centre, int range, const QByteArray& line, const CWorldSession* except = nullptr);

    // Figures a session sees, other than its own.
    QList<CViewFigure> FiguresFor(const CWorldSession* viewer) const;
    CMobile* MobileAt(QPoint p);
    QList<CWorldSession*> PlayersAt(QPoint p) const;
    bool IsBlocked(QPoint p) const;  // terrain or a figure that is not a player
    // Has every player who can see one of the squares update its map.
    void Touch(const QList<QPoint>& squares);

    // Things on the floor: items by number, and gold.
    struct Floor
    {
        QList<int> items;
        int gold = 0;
    };
    Floor& FloorAt(QPoint p) { return m_floor[p]; }
    void TidyFloor(QPoint p);
    const QHash<QPoint, int>& FloorIcons() const { return m_floorIcons; }
    QList<QPoint> Marks() const;

    void Kill(CMobile& mobile);

    // The portal: hands the character to the peer; done(true) once the peer holds a reservation. Without
    // a shared secret there is no portal.
    bool HasPeer() const
    {
        return !m_options.peerHost.isEmpty() && m_options.peerPort != 0 && !m_options.peerSecret.isEmpty();
    }
    // done runs only while context lives.
    void HandOver(const CCharacter& ch, QObject* context, const std::function<void(bool)>& done);
    // A hand-over from the peer (the line after "#peer-arrive "); true when it carries the shared secret.
    // An address that keeps guessing the secret is refused for a while, the right secret too.
    bool AcceptHandOver(const QByteArray& payload, const QHostAddress& from);
    // Whether one more player fits into the world.
    bool HasRoom() const;
    // The reserved character for a "#reserve" of this identity, taken out of the reservations.
    bool TakeReservation(const QByteArray& id, CCharacter* out);

    // One line of the trace file: session number, "<" received, ">" sent, "+" connected, "!" refused, text.
    void Trace(int session, char direction, const QByteArray& line);

private:
    void Accept();
    void SpawnMobiles();
    void Wander();
    QPoint RandomOpenSquare(const QRect& rect);

    CWorldOptions m_options;
    CWorldMap m_map;
    CCharacterStore m_characters;
    CNoticeBoard m_board;
    QRandomGenerator m_random;
    QElapsedTimer m_clock;
    QTcpServer* m_server = nullptr;
    CHelpHttpServer* m_help = nullptr;
    QList<CWorldSession*> m_sessions;
    int m_nextNumber = 1;
    QList<CMobile> m_mobiles;
    QHash<QPoint, Floor> m_floor;
    QHash<QPoint, int> m_floorIcons;
    struct Reservation
    {
        CCharacter ch;
        qint64 expires = 0;
    };
    QHash<QByteArray, Reservation> m_reservations;
    struct Guesses
    {
        QList<qint64> failures;  // within the window
        qint64 blockedUntil = -1;
    };
    QHash<QString, Guesses> m_guesses;  // by peer address
    QFile m_trace;
};

}  // namespace world
