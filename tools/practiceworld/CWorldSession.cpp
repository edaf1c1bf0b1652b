#include "CWorldSession.h"

#include "CGameCommands.h"
#include "CWorldServer.h"
#include "WorldText.h"

#include <QTcpSocket>

namespace world {

using WorldText::Sjis;

namespace {

// Intervals come in tenths of a second; very short ones would flood the client.
int IntervalMs(const QByteArray& value)
{
    // "5" gives 500 ms, "1" is raised to 3 and gives 300 ms, "9999" is cut to 600 and gives a
    // minute. Text that is not a number gives two seconds.
    bool ok = false;
    const int tenths = value.trimmed().toInt(&ok);
    return ok ? qBound(3, tenths, 600) * 100 : 2000;
}

// Only the form counts: "0a1b2c" passes, "0A1B2C" and "0a1b2" do not. Register neither keeps the
// code nor compares it with anything.
bool IsRegistrationCode(const QByteArray& code)
{
    if (code.size() != 6)
        return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

CLineSocket::Limits LinkLimits(const CWorldOptions& o) { return {o.maxPendingBytes, o.linesPerSecond, o.lineBurst}; }

}

CWorldSession::CWorldSession(CWorldServer& server, QTcpSocket* socket, int number)
    : QObject(&server)
    , m_server(server)
    , m_link(new CLineSocket(socket, LinkLimits(server.Options()), this))
    , m_commands(new CGameCommands(server, *this))
    , m_number(number)
    , m_peer(socket->peerAddress())
{
    connect(m_link, &CLineSocket::LineReceived, this, &CWorldSession::TakeLine);
    connect(m_link, &CLineSocket::BadLine, this, &CWorldSession::TakeBadLine);
    // LeaveWorld does nothing for a session that is not in the world, so one already closed by End
    // is not saved or announced a second time. Finished is emitted in either case.
    connect(m_link, &CLineSocket::Closed, this, [this] {
        LeaveWorld(Sjis("は去っていった。"));
        m_state = State::Leaving;
        emit Finished(this);
    });
    // A connection has a few seconds to open a character (or to hand one over).
    m_greetingTimer.setSingleShot(true);
    connect(&m_greetingTimer, &QTimer::timeout, this, [this] {
        // The timer still runs after a hand-over or a refused reservation, whose state is Leaving;
        // without this test they would get an error line as well. Registering does not restart the
        // timer, so all four registration lines must fit into the one greeting period.
        if (m_state != State::Greeting && m_state != State::Registering)
            return;
        m_server.Trace(m_number, '!', "no greeting");
        Error("この世界に入るには #open で名乗ってください。");
    });
    m_greetingTimer.start(server.Options().greetingMs);
    // Then a little longer to enter the world, and once in it a player who sends no command is closed.
    m_lobbyTimer.setSingleShot(true);
    connect(&m_lobbyTimer, &QTimer::timeout, this, [this] {
        // A session that ended in the lobby leaves this timer running, so the state is tested
        // before anything is sent.
        if (m_state != State::LoggedIn && m_state != State::Reserved)
            return;
        m_server.Trace(m_number, '!', "did not enter");
        Error("世界に入らないまま時間が過ぎたので接続を閉じます。");
    });
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(server.Options().idleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::InWorld)
            return;
        m_server.Trace(m_number, '!', "idle");
        Error("しばらく何もなかったので接続を閉じます。");
    });
    // These are only the starting intervals: the client may change the first two at any time after
    // the greeting, and EnterWorld starts all three.
    m_mapTimer.setInterval(2000);
    m_statusTimer.setInterval(2000);
    m_lagTimer.setInterval(60000);
    // Changes only mark the map as dirty, so several within one interval cost a single map.
    connect(&m_mapTimer, &QTimer::timeout, this, [this] {
        if (m_mapDirty)
            SendMap();
    });
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        // Rest brings back a little strength at every status interval, poison stops it.
        if (!m_ch.Has(CCharacter::Poison))
            m_ch.hp = qMin(m_ch.hpMax, m_ch.hp + 1);
        // Poison holds back hp only; mp still gains a point, up to its maximum. SendStatus then
        // drops lines that did not change, so a fully rested player causes no traffic.
        m_ch.mp = qMin(m_ch.mpMax, m_ch.mp + 1);
        SendStatus();
    });
    // The time is noted but m_lagAsked stays false, so the client's answer to this regular check
    // is not shown to the player.
    connect(&m_lagTimer, &QTimer::timeout, this, [this] {
        m_lagSent = m_server.Now();
        Send("#lag");
    });
}

// The link is a child object and is deleted with the session; m_commands has no such parent and is
// deleted by hand.
CWorldSession::~CWorldSession() { delete m_commands; }

CViewFigure CWorldSession::Figure() const
{
    CViewFigure f;
    f.pos = m_ch.pos;
    f.facing = m_ch.facing;
    f.name = m_ch.name;
    f.sprite = "PLAYER";
    return f;
}

CViewOptions CWorldSession::View() const
{
    CViewOptions v;
    v.pos = m_ch.pos;
    v.facing = m_ch.facing;
    v.northUp = m_northUp;
    v.size57 = m_size57;
    v.showItems = m_showItems;
    v.showMarks = m_showMarks;
    return v;
}

void CWorldSession::Send(const QByteArray& line)
{
    m_server.Trace(m_number, '>', line);
    m_link->SendLine(line);
}

void CWorldSession::Send(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines)
        m_server.Trace(m_number, '>', line);
    m_link->SendLines(lines);
}

void CWorldSession::SendMap()
{
    // Cleared here and not in the timer, so a map sent directly also saves the next tick from
    // repeating it.
    m_mapDirty = false;
    const QList<QPoint> marks = m_server.Marks();
    const CMapEncoder encoder(m_server.Map(), m_server.FloorIcons(), marks);
    Send(encoder.Encode(View(), Figure(), m_server.FiguresFor(this)));
}

// The two lines are compared separately with what was last sent, so a change in one does not
// resend the other. EnterWorld empties the remembered lines to force both out.
void CWorldSession::SendStatus()
{
    if (m_state != State::InWorld)
        return;
    const QByteArray status = m_ch.StatusLine();
    const QByteArray cond = m_ch.ConditionLine();
    if (status != m_lastStatus)
        Send(status);
    if (cond != m_lastCond)
        Send(cond);
    m_lastStatus = status;
    m_lastCond = cond;
}

// A square outside every area takes the land's name, and a missing song or tile set becomes
// "default". Walking from an area with its own song into one without therefore sends "#bgm
// default" rather than leaving the old song playing.
void CWorldSession::SendAreaNotices()
{
    const CWorldArea* area = m_server.Map().AreaAt(m_ch.pos);
    const QByteArray name = area ? area->name : m_server.Land();
    const QByteArray song = area && !area->song.isEmpty() ? area->song : QByteArray("default");
    const QByteArray tileSet = area && !area->tileSet.isEmpty() ? area->tileSet : QByteArray("default");
    if (name != m_area)
        Send("#ex-notice area=" + name);
    if (song != m_song)
        Send("#bgm " + song);
    if (tileSet != m_tileSet)
        Send("#mapset " + tileSet);
    m_area = name;
    m_song = song;
    m_tileSet = tileSet;
}

void CWorldSession::TakeLine(const QByteArray& line)
{
    // A hand-over carries the peers' shared secret, which stays out of the trace.
    m_server.Trace(m_number, '<', line.startsWith("#peer-arrive ") ? QByteArray("#peer-arrive") : line);
    switch (m_state) {
    case State::Greeting: Greet(line); break;
    case State::Registering:
        // Directives are taken out first, so one sent in the middle of a registration is not
        // counted as one of its four lines.
        if (!TakeSessionDirective(line))
            Register(line);
        break;
    case State::Reserved:
        // This session saves the handed-over character only when the client confirms the move;
        // until then other lines are ignored. Entering the lobby again restarts its deadline, so
        // the wait for "see" gets the full time.
        if (line == "#ch-srv-ok") {
            EnterLobby(State::LoggedIn);
            m_server.SaveCharacter(m_ch);
        }
        break;
    case State::LoggedIn:
        if (!TakeSessionDirective(line) && line == "see")
            EnterWorld();
        break;
    case State::InWorld:
        // Only commands count as the player being there: the client answers "#lag" by itself.
        if (!TakeSessionDirective(line)) {
            m_idleTimer.start();
            m_commands->Take(line);
        }
        break;
    case State::Leaving: break;
    }
}

void CWorldSession::TakeBadLine(CLineSocket::Fault fault)
{
    // Nothing is sent back here, because the client is not reading and a message would only add to
    // the waiting output. The other two faults drop the line and keep the connection, and the
    // player is told only once logged in, so the opening exchange stays undisturbed.
    if (fault == CLineSocket::Fault::Unread) {
        m_server.Trace(m_number, '!', "output not read");
        return;
    }
    m_server.Trace(m_number, '!', fault == CLineSocket::Fault::TooLong ? "line too long" : "not Shift-JIS");
    if (m_state == State::InWorld || m_state == State::LoggedIn)
        Send(Sjis(fault == CLineSocket::Fault::TooLong ? "/*color=gray*/（長すぎる行は読み捨てました）/*.*/"
                                                       : "/*color=gray*/（読めない文字の行は読み捨てました）/*.*/"));
}

// The message goes out before the "#close" that End sends. The state is Leaving afterwards, so
// callers return at once.
void CWorldSession::Error(const char* utf8)
{
    Send(Sjis(QByteArray("/*color=red*/") + utf8 + "/*.*/"));
    End(false);
}

void CWorldSession::Greet(const QByteArray& line)
{
    // Empty lines before the greeting are skipped and leave the state and the deadline as they
    // are.
    if (line.isEmpty())
        return;
    if (line == "#open newuser") {
        m_state = State::Registering;
        return;
    }
    if (line.startsWith("#open ")) {
        Login(line.mid(6));
        return;
    }
    if (line.startsWith("#reserve ")) {
        if (!m_server.TakeReservation(line.mid(9), &m_ch)) {
            Send(Sjis("/*color=red*/転送の予約が見つかりません。/*.*/"));
            m_state = State::Leaving;
            m_link->CloseAfterSending();
            return;
        }
        // Ending the older session first makes its save come before the one for the arriving
        // character at "#ch-srv-ok".
        if (CWorldSession* old = m_server.PlayerById(m_ch.id))
            old->End(true);
        EnterLobby(State::Reserved);
        Send("#rsv-ok");
        return;
    }
    if (line.startsWith("#peer-arrive ")) {
        // One hand-over is taken per connection: in this state TakeLine ignores what follows. The
        // answer goes straight to the link and so does not appear in the trace.
        m_state = State::Leaving;
        m_link->SendLine(m_server.AcceptHandOver(line.mid(13), m_peer) ? "#peer-ok" : "#peer-no");
        m_link->CloseAfterSending();
        return;
    }
    Error("この世界に入るには #open で名乗ってください。");
}

void CWorldSession::Login(const QByteArray& id)
{
    // A second login of the same character takes over from the first, which is saved as it leaves.
    if (CWorldSession* old = m_server.PlayerById(id))
        old->End(true);
    // The lookup must follow End, which saves the old session's character before it returns; the
    // other way round this login could start from an outdated record.
    const CCharacter* known = m_server.Characters().Find(id);
    if (!known) {
        Error("この世界にその冒険者の記録はありません。");
        return;
    }
    m_ch = *known;
    EnterLobby(State::LoggedIn);
    Send("#version-srv 100");
    Send("#name " + m_ch.name);
}

// Collects four lines before judging any of them: a name, the six-digit code, "@" and "y", for
// example "Rin", "0a1b2c", "@", "y". Each failed check closes the connection, so a new attempt
// needs a new one.
void CWorldSession::Register(const QByteArray& line)
{
    m_registration.append(line);
    if (m_registration.size() < 4)
        return;
    const QByteArray name = m_registration[0];
    if (!IsRegistrationCode(m_registration[1]) || m_registration[2] != "@" || m_registration[3] != "y") {
        Error("登録の手順が正しくありません。");
        return;
    }
    if (!CCharacter::IsValidName(name)) {
        Error("名前は半角英数字で31文字までです。");
        return;
    }
    if (m_server.Characters().NameTaken(name)) {
        Error("その名前はすでに使われています。別の名前で始めてください。");
        return;
    }
    m_ch = CCharacter();
    m_ch.id = m_server.Characters().NewId();
    m_ch.name = name;
    m_ch.pos = m_server.Map().Start();
    m_ch.facing = m_server.Map().StartFacing();
    m_ch.items = {1, 2};
    // Saved before the identity is sent, since LeaveWorld saves nothing for a player who
    // disconnects in the lobby.
    m_server.SaveCharacter(m_ch);
    EnterLobby(State::LoggedIn);
    Send("#version-srv 100");
    Send("#set-user-id " + m_ch.id);
    Send("#name " + m_ch.name);
    Send(Sjis("/*color=dark green*/新しい冒険者の記録を作りました。/*.*/"));
}

bool CWorldSession::TakeSessionDirective(const QByteArray& line)
{
    if (!line.startsWith('#'))
        return false;
    const int blank = line.indexOf(' ');
    const QByteArray keyword = blank < 0 ? line : line.left(blank);
    const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
    if (keyword == "#map-iv") {
        SetInterval(m_mapTimer, value);
    } else if (keyword == "#status-iv") {
        SetInterval(m_statusTimer, value);
    } else if (keyword == "#ex-map") {
        if (value == "size=57" || value == "size=40")
            m_size57 = value == "size=57";
        else if (value == "style=solid" || value == "style=turn")
            m_northUp = value == "style=solid";
        Send(value.startsWith("style=") ? QByteArray(m_northUp ? "#ex-map style=solid" : "#ex-map style=turn")
                                        : QByteArray(m_size57 ? "#ex-map size=57" : "#ex-map size=40"));
        if (InWorld())
            SendMap();
    } else if (keyword == "#ex-switch") {
        if (value.startsWith("priv="))
            m_attendPriv = value == "priv=on";
        Send("#ex-switch " + value);
    } else if (keyword == "#end-lag") {
        if (m_lagAsked && m_lagSent >= 0)
            Send(Sjis("/*color=gray*/ラグ: ") + QByteArray::number(m_server.Now() - m_lagSent) + Sjis(" ミリ秒/*.*/"));
        m_lagAsked = false;
        m_lagSent = -1;
    } else if (keyword == "#trans") {
        const bool ok = InWorld() && !m_transferTarget.isEmpty() && value == m_transferTarget;
        Send(ok ? "#trs-ok" : "#trs-no");
    } else if (keyword == "#ch-srv-ok") {
        if (InWorld() && !m_transferTarget.isEmpty()) {
            LeaveWorld(Sjis("は魔法陣の光の中に消えた。"));
            m_state = State::Leaving;
            m_link->CloseAfterSending();
        }
    } else if (keyword == "#ch-srv-no") {
        if (!m_transferTarget.isEmpty())
            Send(Sjis("転送は取りやめになった。"));
        m_transferTarget.clear();
    } else if (keyword == "#ulist") {
        if (InWorld())
            m_commands->Take(line);
    } else {
        // #version-cli has nothing to compare (every version is welcome here); other directives of a
        // client are not ours to answer
    }
    return true;
}

void CWorldSession::SetInterval(QTimer& timer, const QByteArray& value) { timer.setInterval(IntervalMs(value)); }

void CWorldSession::EnterLobby(State state)
{
    m_state = state;
    m_greetingTimer.stop();
    m_lobbyTimer.start(m_server.Options().lobbyMs);
}

void CWorldSession::EnterWorld()
{
    m_lobbyTimer.stop();
    // Asked while the state is still LoggedIn, so this session is not yet a player in the world
    // itself.
    if (!m_server.HasRoom()) {
        m_server.Trace(m_number, '!', "full");
        Error("この世界はいま満員です。しばらくしてからお越しください。");
        return;
    }
    m_state = State::InWorld;
    m_idleTimer.start();
    const QByteArray land = m_server.Land();
    Send(Sjis("/*color=navy blue style=bold*/") + land + Sjis("へようこそ、") + m_ch.name + Sjis("！/*.*/"));
    Send(Sjis("「help」と打てば遊び方のページが開きます。テンキーで歩き、0で周りを調べます。"));
    Send("#ex-notice land=" + land);
    SendAreaNotices();
    // The state must already be InWorld here, or SendStatus would return without sending.
    m_lastStatus.clear();
    m_lastCond.clear();
    SendStatus();
    SendMap();
    m_server.Tell(m_ch.pos, -1, m_ch.name + Sjis("がやって来た。"), this);
    m_server.Touch({m_ch.pos});
    m_mapTimer.start();
    m_statusTimer.start();
    m_lagTimer.start();
}

void CWorldSession::LeaveWorld(const QByteArray& farewell)
{
    if (m_state != State::InWorld)
        return;
    // The state changes before anything is saved or told, so a further call during these steps
    // returns at the top and the farewell is given once.
    m_state = State::Leaving;
    m_mapTimer.stop();
    m_statusTimer.stop();
    m_lagTimer.stop();
    m_idleTimer.stop();
    m_server.SaveCharacter(m_ch);
    m_server.Tell(m_ch.pos, -1, m_ch.name + farewell, this);
    m_server.Touch({m_ch.pos});
}

// Works in any state: outside the world LeaveWorld does nothing and only the closing line is sent.
// The link closes after its waiting output, so an error message sent just before still goes out.
void CWorldSession::End(bool interrupted)
{
    LeaveWorld(Sjis("は去っていった。"));
    m_state = State::Leaving;
    Send(interrupted ? "#x" : "#close");
    m_link->CloseAfterSending();
}

void CWorldSession::StartTransfer()
{
    if (!m_server.HasPeer()) {
        Send(Sjis("魔法陣は静まりかえっている。"));
        return;
    }
    if (!m_transferTarget.isEmpty())
        return;
    Send(Sjis("/*color=violet*/魔法陣が輝きだした…/*.*/"));
    const QByteArray target = m_server.Options().peerHost + ' ' + QByteArray::number(m_server.Options().peerPort);
    // Set before the peer answers, so stepping on the portal again meanwhile does not start a
    // second hand-over.
    m_transferTarget = target;
    m_server.HandOver(m_ch, this, [this, target](bool ok) {
        // The player may have left while the peer was being asked; the session then still exists
        // but must not offer a move.
        if (m_state != State::InWorld)
            return;
        if (!ok) {
            m_transferTarget.clear();
            Send(Sjis("魔法陣の光は消えた。向こうの世界に届かないようだ。"));
            return;
        }
        Send("#ch-srv " + target);
    });
}

void CWorldSession::CheckLag()
{
    // Marks the next "#end-lag" as one the player wants to see.
    m_lagAsked = true;
    m_lagSent = m_server.Now();
    Send("#lag");
}

}  // namespace world
