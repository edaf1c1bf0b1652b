#include "CWorldServer.h"

#include "CHelpHttpServer.h"
#include "CItemCatalog.h"
#include "CListenGuard.h"
#include "CWorldSession.h"
#include "WorldText.h"

#include <QDir>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace world {

using WorldText::Sjis;

namespace {

// Indexed by facing, 0 north to 3 west; y grows to the south, so north is -1.
const QPoint kStep[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr qint64 kReservationMs = 60000;
constexpr int kHandOverMs = 5000;

QString DataFile(const CWorldOptions& o, const char* name)
{
    return o.dataDir.isEmpty() ? QString() : QDir(o.dataDir).filePath(QString::fromLatin1(name));
}

// A diagonal step counts as one, so ranges are squares: from 0 0 to 3 4 is 4, not 7.
int Distance(QPoint a, QPoint b) { return qMax(qAbs(a.x() - b.x()), qAbs(a.y() - b.y())); }

}

CWorldServer::CWorldServer(const CWorldOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_characters(DataFile(options, "characters.txt"))
    , m_board(DataFile(options, "board.txt"))
    , m_random(options.seed ? options.seed : QRandomGenerator::system()->generate())
{
    m_clock.start();
}

CWorldServer::~CWorldServer()
{
    for (CWorldSession* s : m_sessions)
        if (s->InWorld())
            m_characters.Put(s->Character());
    QString ignored;
    m_characters.Save(&ignored);
    // The member list is emptied before the sessions are deleted, so a Finished signal raised
    // meanwhile cannot change the list that qDeleteAll walks.
    const QList<CWorldSession*> sessions = m_sessions;
    m_sessions.clear();
    qDeleteAll(sessions);
}

bool CWorldServer::Start(QString* error)
{
    if (!m_map.Load(m_options.worldFile, error))
        return false;
    if (!m_options.dataDir.isEmpty() && !QDir().mkpath(m_options.dataDir)) {
        *error = m_options.dataDir + ": cannot create the data folder";
        return false;
    }
    if (!m_characters.Load(error) || !m_board.Load(error))
        return false;
    if (!m_options.traceFile.isEmpty()) {
        m_trace.setFileName(m_options.traceFile);
        if (!m_trace.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *error = m_options.traceFile + ": " + m_trace.errorString();
            return false;
        }
    }
    m_server = new QTcpServer(this);
    if (!m_server->listen(m_options.listen, m_options.port)) {
        *error = QStringLiteral("port %1: %2").arg(m_options.port).arg(m_server->errorString());
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &CWorldServer::Accept);
    new CListenGuard(m_server);
    m_help = new CHelpHttpServer(this);
    if (!m_help->Listen(m_options.httpPort, error))
        return false;
    // The port is open by now, but newConnection is delivered by the event loop, so no player is
    // let in before the figures and the floor are in place.
    SpawnMobiles();
    for (const CFloorStart& f : m_map.FloorStarts()) {
        // Several entries may name one square: their gold adds up and their items pile up.
        // TidyFloor then works out the icon.
        Floor& floor = FloorAt(f.pos);
        floor.gold += f.gold;
        if (f.item)
            floor.items.append(f.item);
        TidyFloor(f.pos);
    }
    if (m_options.wanderMs > 0) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &CWorldServer::Wander);
        timer->start(m_options.wanderMs);
    }
    return true;
}

quint16 CWorldServer::Port() const { return m_server ? m_server->serverPort() : 0; }

quint16 CWorldServer::HttpPort() const { return m_help ? m_help->Port() : 0; }

QByteArray CWorldServer::Land() const { return m_options.land.isEmpty() ? m_map.Land() : m_options.land; }

void CWorldServer::SaveCharacter(const CCharacter& ch)
{
    m_characters.Put(ch);
    QString error;
    // A failed write is logged and play goes on; the caller is not told.
    if (!m_characters.Save(&error))
        qWarning("vorn-world: %s", qPrintable(error));
}

void CWorldServer::SaveBoard()
{
    QString error;
    if (!m_board.Save(&error))
        qWarning("vorn-world: %s", qPrintable(error));
}

void CWorldServer::Accept()
{
    // One signal may stand for several connections, so take them until none is pending.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        Trace(m_nextNumber, '+', socket->peerAddress().toString().toLatin1());
        // Only players in the world hold a place; connections on their way in have one of their own,
        // each held for seconds at most.
        qsizetype waiting = 0;
        for (const CWorldSession* s : m_sessions)
            waiting += s->CurrentState() != CWorldSession::State::InWorld
                && s->CurrentState() != CWorldSession::State::Leaving;
        // With maxWaiting at 256, a connection that finds 256 others on their way in is turned
        // away even if there is room for players.
        if (!HasRoom() || waiting >= m_options.maxWaiting) {
            Trace(m_nextNumber, '!', "full");
            // After 9999 comes 1, since 9999 % 9999 + 1 is 1. The step never yields 0, which Trace
            // gets for events that belong to no session.
            m_nextNumber = m_nextNumber % 9999 + 1;
            // disconnectFromHost lets the message go out first, so the socket may be deleted only
            // once it reports the end of the connection.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(Sjis("/*color=red*/この世界はいま満員です。しばらくしてからお越しください。/*.*/\n"));
            socket->disconnectFromHost();
            continue;
        }
        auto* session = new CWorldSession(*this, socket, m_nextNumber);
        m_nextNumber = m_nextNumber % 9999 + 1;
        m_sessions.append(session);
        // The session is still inside its own signal here, so it is deleted later, from the event
        // loop.
        connect(session, &CWorldSession::Finished, this, [this](CWorldSession* s) {
            m_sessions.removeOne(s);
            s->deleteLater();
        });
    }
}

bool CWorldServer::HasRoom() const { return Players().size() < m_options.maxConnections; }

QList<CWorldSession*> CWorldServer::Players() const
{
    QList<CWorldSession*> players;
    for (CWorldSession* s : m_sessions)
        if (s->InWorld())
            players.append(s);
    return players;
}

CWorldSession* CWorldServer::PlayerByNumber(int number) const
{
    for (CWorldSession* s : Players())
        if (s->Number() == number)
            return s;
    return nullptr;
}

CWorldSession* CWorldServer::PlayerById(const QByteArray& id) const
{
    // Unlike PlayerByNumber, this also finds sessions that are past the greeting but not yet in
    // the world.
    for (CWorldSession* s : m_sessions)
        if (s->CurrentState() != CWorldSession::State::Leaving && s->CurrentState() != CWorldSession::State::Greeting
            && s->Character().id == id)
            return s;
    return nullptr;
}

void CWorldServer::Tell(QPoint centre, int range, const QByteArray& line, const CWorldSession* except)
{
    // Players() returns a list of its own, so a session that drops out of m_sessions during Send
    // does not upset the loop. A negative range reaches every player; 0 reaches those on the
    // centre square itself.
    for (CWorldSession* s : Players())
        if (s != except && (range < 0 || Distance(s->Character().pos, centre) <= range))
            s->Send(line);
}

QList<CViewFigure> CWorldServer::FiguresFor(const CWorldSession* viewer) const
{
    QList<CViewFigure> figures;
    for (const CMobile& m : m_mobiles)
        if (m.alive)
            figures.append(m.look);
    // The viewer is left out because CMapEncoder::Encode takes that figure separately, as self.
    for (const CWorldSession* s : Players())
        if (s != viewer)
            figures.append(s->Figure());
    return figures;
}

// The result points into m_mobiles, so it must not be kept across anything that adds to or removes
// from that list.
CMobile* CWorldServer::MobileAt(QPoint p)
{
    for (CMobile& m : m_mobiles)
        if (m.alive && m.look.pos == p)
            return &m;
    return nullptr;
}

QList<CWorldSession*> CWorldServer::PlayersAt(QPoint p) const
{
    QList<CWorldSession*> here;
    for (CWorldSession* s : Players())
        if (s->Character().pos == p)
            here.append(s);
    return here;
}

// Players do not block a square. Callers that want it free of them as well ask PlayersAt too.
bool CWorldServer::IsBlocked(QPoint p) const
{
    if (!m_map.IsWalkable(p))
        return true;
    for (const CMobile& m : m_mobiles)
        if (m.alive && m.look.pos == p)
            return true;
    return false;
}

void CWorldServer::Touch(const QList<QPoint>& squares)
{
    for (CWorldSession* s : Players())
        for (QPoint p : squares)
            if (Distance(s->Character().pos, p) <= 4)
                s->MarkMapDirty();
}

// Has to follow every change to a square's gold or items, since m_floorIcons is kept apart from
// m_floor. An emptied square is erased, so a Floor reference taken before the call may be dead
// after it. Gold hides the items; without gold the last item gives the icon.
void CWorldServer::TidyFloor(QPoint p)
{
    const auto it = m_floor.find(p);
    if (it == m_floor.end())
        return;
    if (it->items.isEmpty() && it->gold <= 0) {
        m_floor.erase(it);
        m_floorIcons.remove(p);
        return;
    }
    m_floorIcons.insert(p, it->gold > 0 ? 1 : CItemCatalog::Find(it->items.back())->icon);
}

QList<QPoint> CWorldServer::Marks() const
{
    // A world without a board has it at -1 -1, which lies outside the map and so gives no mark.
    return m_map.Contains(m_map.Board()) ? QList<QPoint>{m_map.Board()} : QList<QPoint>{};
}

void CWorldServer::SpawnMobiles()
{
    int id = 0;
    for (const CWorldNpc& npc : m_map.Npcs()) {
        CMobile m;
        m.id = ++id;
        m.look = {npc.pos, npc.facing, npc.name, npc.sprite, npc.kind, npc.large, true};
        m.baseKind = npc.kind;
        m.talk = npc.talk;
        // Both corners count, so this is 7 x 7 squares: a figure at 10 10 may roam from 7 to 13
        // each way. It may reach past the map edge, where IsBlocked stops the step.
        m.range = QRect(npc.pos - QPoint(3, 3), npc.pos + QPoint(3, 3));
        m.wanders = npc.wanders;
        m.merchant = npc.merchant;
        m_mobiles.append(m);
    }
    for (const CCreatureSpawn& spawn : m_map.Spawns()) {
        for (int i = 0; i < spawn.count; ++i) {
            CMobile m;
            // Creatures go on counting where the townsfolk stopped, so an id is unique among all
            // figures; Kill relies on that to find its creature again.
            m.id = ++id;
            m.look = {RandomOpenSquare(spawn.rect), int(m_random.bounded(4)), spawn.name, spawn.sprite, 0, false, true};
            m.range = spawn.rect;
            m.hp = m.hpMax = spawn.hp;
            m.gold = spawn.gold;
            m.poisons = spawn.poisons;
            m.wanders = true;
            // Added before the next square is drawn, so that IsBlocked sees this creature and the
            // next one looks for another square.
            m_mobiles.append(m);
        }
    }
}

QPoint CWorldServer::RandomOpenSquare(const QRect& rect)
{
    for (int tries = 0; tries < 200; ++tries) {
        // bounded(n) gives 0 to n - 1, so both edges can be drawn: left 5 and width 3 give 5, 6 or
        // 7.
        const QPoint p(rect.left() + int(m_random.bounded(rect.width())),
                       rect.top() + int(m_random.bounded(rect.height())));
        if (!IsBlocked(p) && PlayersAt(p).isEmpty() && p != m_map.Portal())
            return p;
    }
    // The tries are limited so that a crowded rectangle cannot hold up the server. The centre is
    // returned without the tests above.
    return rect.center();
}

void CWorldServer::Kill(CMobile& m)
{
    FloorAt(m.look.pos).gold += m.gold;
    TidyFloor(m.look.pos);
    Touch({m.look.pos});
    m.alive = false;
    const int id = m.id;
    // The dead creature stays in the list, hidden, and comes back after 20 seconds. The timer
    // keeps its id rather than a reference, which would not outlast a change to the list's
    // storage. With this as context, the timer does nothing once the server is gone.
    QTimer::singleShot(20000, this, [this, id] {
        for (CMobile& dead : m_mobiles) {
            if (dead.id == id) {
                dead.look.pos = RandomOpenSquare(dead.range);
                dead.hp = dead.hpMax;
                dead.look.kind = dead.baseKind;
                dead.alive = true;
                Touch({dead.look.pos});
            }
        }
    });
}

void CWorldServer::Wander()
{
    const qint64 now = Now();
    for (CMobile& m : m_mobiles) {
        if (!m.alive)
            continue;
        if (m.busyUntil > now)
            continue;
        // Comes after the busy test, so a figure keeps its fight mark until busyUntil has passed,
        // and before the wander test, so figures that stand still lose theirs too.
        m.look.kind = m.baseKind;
        // One chance in three per tick: at 2500 ms a figure tries a step about every 7.5 seconds.
        if (!m.wanders || m_random.bounded(3) != 0)
            continue;
        const int direction = int(m_random.bounded(4));
        const QPoint to = m.look.pos + kStep[direction];
        m.look.facing = direction;
        const QPoint from = m.look.pos;
        if (m.range.contains(to) && !IsBlocked(to) && PlayersAt(to).isEmpty() && to != m_map.Portal())
            m.look.pos = to;
        // Needed even when the step was refused, because the figure has turned. After a move both
        // squares count, as a player may be near just one of them.
        Touch({from, m.look.pos});
    }
}

void CWorldServer::HandOver(const CCharacter& ch, QObject* context, const std::function<void(bool)>& done)
{
    auto* socket = new QTcpSocket(this);
    QPointer<QObject> alive(context);
    auto finish = [socket, alive, done](bool ok) {
        if (socket->property("finished").toBool())
            return;
        socket->setProperty("finished", true);
        socket->abort();
        socket->deleteLater();
        if (alive)
            done(ok);
    };
    connect(socket, &QTcpSocket::connected, socket,
            [this, socket, ch] { socket->write("#peer-arrive " + m_options.peerSecret + ' ' + ch.Record() + '\n'); });
    connect(socket, &QTcpSocket::readyRead, socket, [socket, finish] {
        if (socket->canReadLine())
            finish(socket->readLine().trimmed() == "#peer-ok");
    });
    connect(socket, &QTcpSocket::errorOccurred, socket, [finish] { finish(false); });
    QTimer::singleShot(kHandOverMs, socket, [finish] { finish(false); });
    socket->connectToHost(QString::fromLatin1(m_options.peerHost), m_options.peerPort);
}

bool CWorldServer::AcceptHandOver(const QByteArray& payload, const QHostAddress& from)
{
    const qint64 now = Now();
    Guesses& guesses = m_guesses[from.toString()];
    // Tested before the secret, so during a block even the right one is refused.
    if (now < guesses.blockedUntil)
        return false;
    const int blank = payload.indexOf(' ');
    const QByteArray secret = payload.left(blank);
    CCharacter ch;
    if (blank < 0 || !CCharacter::FromRecord(payload.mid(blank + 1), &ch))
        return false;
    // Every player is on this machine too: only a peer that knows the shared secret hands players over.
    if (m_options.peerSecret.isEmpty() || secret != m_options.peerSecret) {
        guesses.failures.append(now);
        // Failures are in time order, so old ones leave from the front. With 5 failures in 60000
        // ms, wrong secrets at 0, 10, 20, 30 and 59 seconds block the address until 119. Had the
        // fifth come at 60, the first would have dropped out and left four.
        while (!guesses.failures.isEmpty() && guesses.failures.first() <= now - m_options.handOverWindowMs)
            guesses.failures.removeFirst();
        if (guesses.failures.size() >= m_options.handOverFailures) {
            guesses.failures.clear();
            guesses.blockedUntil = now + m_options.handOverBlockMs;
            Trace(0, '!', "hand-over secrets guessed from " + from.toString().toLatin1());
        }
        return false;
    }
    // The right secret wipes the count. The reference guesses points into this entry and must not
    // be used from here on.
    m_guesses.remove(from.toString());
    // The position in the record belongs to the other world, so it is replaced by this world's
    // arrival square.
    ch.pos = m_map.Arrival();
    ch.facing = m_map.ArrivalFacing();
    for (auto it = m_reservations.begin(); it != m_reservations.end();)
        it = it->expires < now ? m_reservations.erase(it) : std::next(it);
    // A second hand-over of the same id replaces the first and starts its time anew.
    m_reservations.insert(ch.id, {ch, now + kReservationMs});
    return true;
}

bool CWorldServer::TakeReservation(const QByteArray& id, CCharacter* out)
{
    const auto it = m_reservations.find(id);
    // Expired entries are swept only when another hand-over arrives, so the time is tested here as
    // well. Erasing on success makes a reservation good for one use.
    if (it == m_reservations.end() || it->expires < Now())
        return false;
    *out = it->ch;
    m_reservations.erase(it);
    return true;
}

void CWorldServer::Trace(int session, char direction, const QByteArray& line)
{
    if (!m_trace.isOpen())
        return;
    QByteArray text = QByteArray::number(session) + ' ' + direction + ' ';
    for (char c : line) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that one in the file always starts an escape. This also
        // hits Shift-JIS characters whose second byte is 0x5C; other high bytes pass unchanged.
        if (b < 0x20 || b == 0x7F || b == '\\')
            text += "\\x" + WorldText::Hex2(b);
        else
            text += c;
    }
    m_trace.write(text + '\n');
    // Flushed line by line, so the file can be followed while the server runs.
    m_trace.flush();
}

}  // namespace world
