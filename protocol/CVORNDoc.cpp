#include "CVORNDoc.h"

#include "CGameCommands.h"
#include "CHandshakeBlocks.h"
#include "CProfileFolders.h"
#include "ISessionScreen.h"
#include "core/AtomicFile.h"
#include "core/CSettings.h"
#include "core/IMusicPlayer.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"

#include <QDateTime>
#include <QScopedValueRollback>

#include <string_view>

namespace {

// Two values of the user identity that stand for no real one: the first makes ConnectToServer
// register instead of logging in, the second makes it refuse.
const QByteArray kNewUser = "newuser";
const QByteArray kNoCharacter = "no-chara";
// Kept as text because the profile holds its ports as bytes; OpenLink turns them into numbers.
const QByteArray kDefaultPort = "20017";

QByteArray Text(const char16_t* text) { return Sjis::fromUnicode(QStringView(text)); }

const QByteArray& InterruptedMessage()
{
    static const QByteArray text = Text(u"サーバへの接続は中断されました。\n");
    return text;
}

const QByteArray& ClosedMessage()
{
    static const QByteArray text = Text(u"サーバへの接続が切断されました。\n");
    return text;
}

// The line from the byte position after its lead (a keyword and its blank, or a "key="); empty when
// the line is shorter. The position is fixed: the lead's bytes themselves are not compared.
QByteArray Payload(const QByteArray& line, std::string_view lead)
{
    // "#name Alice" with the 6-byte lead "#name " gives "Alice"; a bare "#name" has 5 bytes and
    // gives an empty result.
    const auto position = qsizetype(lead.size());
    return line.size() > position ? line.mid(position) : QByteArray();
}

}

// Keywords are compared whole, so "#map" does not catch "#mapset" and the order of the entries is
// free as long as no keyword appears twice. The OnIgnored entries matter: a keyword missing here
// is shown to the player as a plain line.
const CVORNDoc::Directive CVORNDoc::kDirectives[] = {
    {"#lag", &CVORNDoc::OnLag},
    {"#m57", &CVORNDoc::OnMap57},
    {"#map", &CVORNDoc::OnMap},
    {"#status", &CVORNDoc::OnStatus},
    {"#cond", &CVORNDoc::OnCond},
    {"#name", &CVORNDoc::OnName},
    {"#remap", &CVORNDoc::OnIgnored},
    {"#list", &CVORNDoc::OnList},
    {"#end-list", &CVORNDoc::OnEndList},
    {"#s-edit", &CVORNDoc::OnSEdit},
    {"#mapset", &CVORNDoc::OnMapSet},
    {"#bgm", &CVORNDoc::OnBgm},
    {"#version-srv", &CVORNDoc::OnIgnored},
    {"#x", &CVORNDoc::OnInterrupted},
    {"#close", &CVORNDoc::OnClose},
    {"#ch-srv", &CVORNDoc::OnChangeServer},
    {"#rsv-ok", &CVORNDoc::OnReserveOk},
    {"#trs-no", &CVORNDoc::OnTransferRefused},
    {"#trs-ok", &CVORNDoc::OnTransferOk},
    {"#set-user-id", &CVORNDoc::OnSetUserId},
    {"#ex-notice", &CVORNDoc::OnExNotice},
    {"#web", &CVORNDoc::OnWeb},
    {"#end-mg", &CVORNDoc::OnEndMg},
    {"#user", &CVORNDoc::OnUser},
    {"#more", &CVORNDoc::OnIgnored},
    {"#end-more", &CVORNDoc::OnIgnored},
    {"#attack", &CVORNDoc::OnIgnored},
    {"#end-at", &CVORNDoc::OnIgnored},
    {"#magic", &CVORNDoc::OnIgnored},
    {"#enter-win", &CVORNDoc::OnIgnored},
    {"#leave-win", &CVORNDoc::OnIgnored},
    {"#m-edit", &CVORNDoc::OnIgnored},
    {"#.", &CVORNDoc::OnIgnored},
    {"#$", &CVORNDoc::OnIgnored},
    {"#end-edit", &CVORNDoc::OnIgnored},
    {"#ex-switch", &CVORNDoc::OnIgnored},
    {"#ex-map", &CVORNDoc::OnExMap},
    {"#ex-eagleeye", &CVORNDoc::OnExEagleEye},
};

CVORNDoc::CVORNDoc(const CSettings& settings, QString programFolder, ISessionScreen* screen, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_programFolder(std::move(programFolder))
    , m_screen(screen)
    , m_caption(Text(u"VORN (新規接続)"))  // a start without a character
{
}

// Flips just the given bits, so the other echo keeps its setting and a second call restores the
// first state.
void CVORNDoc::ToggleEcho(SessionState::EchoBits echo) { m_session.echoFlags ^= echo; }

QString CVORNDoc::caption() const { return Sjis::toUnicode(m_caption); }

void CVORNDoc::SetCaption(const QByteArray& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(Sjis::toUnicode(caption));
}

// Closing the links here, while the document is still whole, ends their notifications before
// QObject's destructor deletes them as children; the Close in their own destructor then returns at
// once.
CVORNDoc::~CVORNDoc()
{
    // The links are children of the document and end with it.
    if (m_mainLink)
        m_mainLink->Close();
    if (m_pendingLink)
        m_pendingLink->Close();
}

CVORNDoc::State CVORNDoc::state() const
{
    // Without a main link the identity alone decides, so a pending link plays no part here.
    if (!m_mainLink)
        return m_profile.userId == kNoCharacter ? State::NoCharacter : State::Idle;
    // This is the link's own isConnected, which waits for the opening block to go out; the
    // document's IsConnected is already true once the link exists.
    if (!m_mainLink->isConnected())
        return State::Connecting;
    return m_pendingLink ? State::Transferring : State::LoggedIn;
}

ISessionScreen& CVORNDoc::screen() const
{
    Q_ASSERT(m_screen);
    return *m_screen;
}

// --- Session -------------------------------------------------------------------------------------

void CVORNDoc::ConnectToServer()
{
    if (m_mainLink) {
        screen().DisplayLine(Text(u"すでに接続されています。\n"));
        return;
    }
    if (m_profile.userId == kNoCharacter) {
        screen().ShowMessage(
            Text(u" キャラが読み込まれていません。　新規接続か、もしくはキャラをインポートしてください。"));
        return;
    }
    const auto mode = m_profile.userId == kNewUser ? CServerLink::Registration : CServerLink::Login;
    m_loggedIn = false;
    SetMainLink(OpenLink(m_profile.serverAddress, m_profile.serverPort, mode));
    if (m_captionDisconnected) {
        m_captionDisconnected = false;
        SetCaption(CProfileFolders::WaitingCaptionFor(m_captionName));
    }
    emit connecting();
}

void CVORNDoc::Disconnect()
{
    StopMusic();
    SendCommand("exit");
}

void CVORNDoc::StopMusic()
{
    if (m_music && m_settings.Values().play_bgm)
        m_music->Stop();
}

void CVORNDoc::StartNewCharacter()
{
    // A new character would replace the identity of the one being played.
    if (m_mainLink) {
        screen().DisplayLine(Text(u"すでに接続されています。\n"));
        return;
    }
    const std::optional<NewCharacter> answer = screen().RunNewCharacterDialog();
    if (!answer)
        return;
    // The old path belongs to the previous character and must not reach SaveProfile together with
    // the new identity.
    m_profilePath.clear();
    m_characterName = answer->name;
    // Makes ConnectToServer choose registration; it stays until "#set-user-id" brings the real
    // identity.
    m_profile.userId = kNewUser;
    m_profile.serverAddress = m_profile.transferAddress = answer->address;
    m_profile.serverPort = m_profile.transferPort = answer->port;
    m_captionName = answer->name;  // the session the caption will speak of is the new character's
    ConnectToServer();
}

void CVORNDoc::ReportConnectFailure(const QString& detail)
{
    screen().DisplayLine(Text(u"/*color=-hp*/接続に失敗しました。/*.*/\n"));
    // Plain: a host name or a system text is never read as markup.
    if (!detail.isEmpty())
        screen().DisplayPlainLine(Sjis::fromUnicode(detail));
    DiscardMainLink();
    SaveProfile();
    emit connectFailed();
}

void CVORNDoc::EndSession(const QByteArray& message, bool dropped)
{
    screen().DisplayLine(message);
    // The caption no longer names a session in play.
    SetCaption(Text(u"VORN (切断) : ") + m_captionName);
    m_captionDisconnected = true;
    StopMusic();
    // A transfer under way ends with the session: its link must not fail or log in later.
    DiscardLink(m_pendingLink);
    DiscardMainLink();
    SaveProfile();
    screen().CloseLogFile();
    const bool wasLoggedIn = m_loggedIn;
    m_loggedIn = false;
    emit sessionEnded(dropped, wasLoggedIn);
}

CServerLink* CVORNDoc::OpenLink(const QByteArray& address, const QByteArray& port, CServerLink::Mode mode)
{
    auto* link = new CServerLink(*this, mode, this);
    connect(link, &CServerLink::caughtUp, this, [this] { screen().ReceivedAll(); });
    connect(link, &CServerLink::connectFailed, this, [this, link] { LinkFailed(link); });
    connect(link, &CServerLink::closedByPeer, this, [this, link] { LinkClosed(link); });
    link->Connect(address, CServerLink::ParsePort(port));
    return link;
}

void CVORNDoc::SetMainLink(CServerLink* link)
{
    const bool was = IsConnected();
    m_mainLink = link;
    if (IsConnected() != was)
        emit connectedChanged(IsConnected());
}

void CVORNDoc::DiscardMainLink()
{
    CServerLink* link = m_mainLink;
    DiscardLink(link);
    SetMainLink(nullptr);
}

// Takes the member itself by reference, both to tell the pending link from the main one and to
// clear it.
void CVORNDoc::DiscardLink(CServerLink*& link)
{
    if (!link)
        return;
    // A transfer target gets nothing more: its connection goes at once, so that a burst of "#ch-srv"
    // never holds more than the one being made.
    if (link == m_pendingLink)
        link->Abort();
    else
        link->Close();
    // Later: the link may be the one whose notification is running.
    link->deleteLater();
    // Cleared at once although the object lives on until the event loop runs: state, IsConnected
    // and SendCommand go by this pointer.
    link = nullptr;
}

QByteArray CVORNDoc::OpeningBlock(CServerLink::Mode mode)
{
    const SettingValues& settings = m_settings.Values();
    switch (mode) {
    case CServerLink::Login: OpenDailyLog(); return CHandshakeBlocks::Login(m_profile.userId, settings);
    case CServerLink::Registration:
        return CHandshakeBlocks::Registration(m_profile.userId, m_characterName,
                                              CHandshakeBlocks::RegistrationCode(QDateTime::currentSecsSinceEpoch()),
                                              settings);
    case CServerLink::Reserve: return CHandshakeBlocks::Reserve(m_profile.userId);
    }
    return {};
}

void CVORNDoc::LinkFailed(CServerLink* link)
{
    // A failed transfer target is dropped too, so a later "#ch-srv" starts afresh.
    const QString detail = link->FailureDetail();
    // Must come before the report, which clears the main link only and would leave this one set.
    if (link == m_pendingLink)
        DiscardLink(m_pendingLink);
    ReportConnectFailure(detail);
}

void CVORNDoc::LinkClosed(CServerLink* link)
{
    // A server that hangs up without "#x" or "#close" ends the session all the same.
    if (link == m_pendingLink)
        DiscardLink(m_pendingLink);
    else if (link == m_mainLink)
        EndSession(ClosedMessage(), true);
}

// --- Framing and sending -------------------------------------------------------------------------

void CVORNDoc::ReceiveChunk(QByteArrayView chunk)
{
    // A chunk read while a game line is being handled (in an event loop a handler runs, a message
    // box) moves the framer's buffer: the lines being handled are copied out of it first.
    for (HeldLine* held = m_heldLine; held && !held->copied; held = held->outer) {
        held->copy = held->view.toByteArray();
        held->view = held->copy;
        held->copied = true;
    }
    m_framer.Append(chunk);
    for (QByteArrayView line = m_framer.TakeLineView(); !line.isNull(); line = m_framer.TakeLineView()) {
        if (line.startsWith('#')) {
            DispatchDirective(line.toByteArray());
            continue;
        }
        // Game lines go on as views into the framer's buffer.
        HeldLine held{line, {}, false, m_heldLine};
        const QScopedValueRollback holding(m_heldLine, &held);
        if (m_session.echoFlags & SessionState::ReceiveEcho)
            screen().DisplayPlainLine(QByteArray("<RESV> [").append(held.view).append(']'));
        screen().DisplayLine(held.view);
        screen().GameLineReceived(held.view);
    }
}

void CVORNDoc::SendCommand(const QByteArray& text)
{
    if (m_session.echoFlags & SessionState::SendEcho)
        screen().DisplayPlainLine("<SEND> [" + text + "]");
    // Without a main link the text is dropped, though the echo above has shown it and the prompt
    // below is still cleared. The pending link never gets a command from here.
    if (m_mainLink)
        m_mainLink->SendLine(text);
    // The prompt set by OnSEdit lasts until the next command of any kind, an automatic answer such
    // as "#end-lag" included.
    m_choicePrompt = false;
}

void CVORNDoc::DispatchDirective(const QByteArray& line)
{
    const qsizetype blank = line.indexOf(' ');
    // "#map 12" gives "#map"; a line without a blank is its own keyword.
    const QByteArrayView keyword = QByteArrayView(line).first(blank < 0 ? line.size() : blank);
    const Directive* found = nullptr;
    for (const Directive& directive : kDirectives) {
        if (directive.keyword == keyword) {
            found = &directive;
            break;
        }
    }
    // The handler gets the whole line and cuts off the keyword itself, since some screen calls
    // expect it to be there.
    if (found)
        (this->*found->handler)(line);
    else
        screen().DisplayPlainLine(line);
    if (m_session.echoFlags & SessionState::ReceiveEcho) {
        // For "#ch-srv" the echo leaves out the keyword: "#ch-srv host 20018" appears as "host
        // 20018".
        const bool changeServer = found && found->handler == &CVORNDoc::OnChangeServer;
        screen().DisplayPlainLine("<RESV> [" + (changeServer ? Payload(line, "#ch-srv ") : line) + "]");
    }
}

// --- Directives ----------------------------------------------------------------------------------

void CVORNDoc::OnLag(const QByteArray&) { SendCommand("#end-lag"); }

void CVORNDoc::OnMap57(const QByteArray& line) { screen().Map57Line(line); }

void CVORNDoc::OnMap(const QByteArray& line) { screen().MapLine(line); }

void CVORNDoc::OnStatus(const QByteArray& line) { screen().SetStatus(line); }

void CVORNDoc::OnCond(const QByteArray& line)
{
    screen().SetPlayerCondition(line);
    screen().SetConditions(line);
}

void CVORNDoc::OnName(const QByteArray& line)
{
    m_characterName = Payload(line, "#name ");
    screen().SetPlayerName(line);
    m_captionName = m_characterName;
    m_captionDisconnected = false;
    SetCaption("VORN : " + m_characterName);
    SaveProfile();
    LetIn();
}

void CVORNDoc::OnList(const QByteArray&)
{
    if (!m_settings.Values().list_sel)
        return;
    screen().SetListCapturing(true);
    screen().ClearSelectionList();
    screen().ShowSelectionList(true);
}

void CVORNDoc::OnEndList(const QByteArray&)
{
    if (!m_settings.Values().list_sel)
        return;
    screen().SetListCapturing(false);
    if (screen().SelectionListCount() > 0)
        screen().SelectFirstListRow();
    else
        screen().ShowSelectionList(false);
}

void CVORNDoc::OnSEdit(const QByteArray&)
{
    if (m_settings.Values().list_sel)
        screen().FocusSelectionList();
    else
        m_choicePrompt = true;
}

void CVORNDoc::OnMapSet(const QByteArray& line) { screen().SetTileSet(line); }

void CVORNDoc::OnBgm(const QByteArray& line)
{
    if (m_music && m_settings.Values().play_bgm)
        m_music->Play(Payload(line, "#bgm "));
}

void CVORNDoc::OnInterrupted(const QByteArray&) { EndSession(InterruptedMessage()); }

void CVORNDoc::OnClose(const QByteArray&) { EndSession(ClosedMessage()); }

void CVORNDoc::OnChangeServer(const QByteArray& line)
{
    const QByteArray payload = Payload(line, "#ch-srv ");
    const qsizetype blank = payload.indexOf(' ');
    // "host 20018" splits into "host" and "20018"; "host" alone, or with a blank and nothing after
    // it, gets port 20017. Only the transfer pair changes, so the server pair still names the
    // current server if the transfer comes to nothing.
    m_profile.transferAddress = blank < 0 ? payload : payload.left(blank);
    m_profile.transferPort = blank < 0 ? QByteArray() : payload.mid(blank + 1);
    if (m_profile.transferPort.isEmpty())
        m_profile.transferPort = kDefaultPort;
    // Only the newest target counts; an earlier pending link is dropped.
    DiscardLink(m_pendingLink);
    m_pendingLink = OpenLink(m_profile.transferAddress, m_profile.transferPort, CServerLink::Reserve);
}

void CVORNDoc::OnReserveOk(const QByteArray&)
{
    // Goes to the current server, because SendCommand writes to the main link, and names the
    // target whose link is pending.
    SendCommand("#trans " + m_profile.transferAddress + ' ' + m_profile.transferPort);
}

void CVORNDoc::OnTransferRefused(const QByteArray&)
{
    if (!m_pendingLink)
        return;  // out of turn: there is no transfer to refuse
    // Tells the current server, where the session simply goes on; only the pending link is given
    // up.
    SendCommand("#ch-srv-no");
    DiscardLink(m_pendingLink);
}

void CVORNDoc::OnTransferOk(const QByteArray&)
{
    if (!m_pendingLink)
        return;  // out of turn: keep the session where it is
    const SettingValues& settings = m_settings.Values();
    SendCommand("#ch-srv-ok");
    // The session stays connected: the pending link takes the main link's place.
    DiscardLink(m_mainLink);
    m_mainLink = m_pendingLink;
    m_pendingLink = nullptr;
    m_profile.serverAddress = m_profile.transferAddress;
    m_profile.serverPort = m_profile.transferPort;
    SendCommand(CHandshakeBlocks::TransferCompletion(settings));
    SaveProfile();
    m_session.mapStyle = 0;
    screen().ClearPlayerCondition();
    SendCommand(CHandshakeBlocks::Extension(settings));
}

void CVORNDoc::OnSetUserId(const QByteArray& line)
{
    m_profile.userId = Payload(line, "#set-user-id ");
    screen().SetPlayerName("#name " + m_characterName);
    SaveProfile();
    SendCommand(CHandshakeBlocks::Extension(m_settings.Values()));
    OpenDailyLog();
    LetIn();
}

void CVORNDoc::LetIn()
{
    if (m_loggedIn || !m_mainLink)
        return;
    m_loggedIn = true;
    emit loggedIn();
}

void CVORNDoc::OnExNotice(const QByteArray& line)
{
    const QByteArray payload = Payload(line, "#ex-notice ");
    // The payload is cut twice: "#ex-notice area=Town" gives "area=Town" and then "Town". Both
    // names are kept because OnExEagleEye needs them later; other keys are passed over.
    if (payload.startsWith("area=")) {
        m_session.areaName = Payload(payload, "area=");
        screen().SetMapCaption(m_session.areaName);
    } else if (payload.startsWith("land=")) {
        m_session.landName = Payload(payload, "land=");
        screen().SetLandName(m_session.landName);
    }
}

void CVORNDoc::OnWeb(const QByteArray& line) { screen().OpenWebPage(Payload(line, "#web ")); }

void CVORNDoc::OnEndMg(const QByteArray&)
{
    if (m_settings.Values().list_sel)
        screen().ShowSelectionList(false);
}

void CVORNDoc::OnUser(const QByteArray& line) { screen().AddUser(Payload(line, "#user ")); }

void CVORNDoc::OnExMap(const QByteArray& line)
{
    const QByteArray payload = Payload(line, "#ex-map ");
    if (payload.startsWith("size=")) {
        // Compared whole: only "40" has an effect, other sizes are ignored.
        if (Payload(payload, "size=") == "40")
            screen().ClearPlayerCondition();
    } else if (payload.startsWith("style=")) {
        // "solid" gives 1 and "turn" gives 0; an unknown word leaves the style as it was.
        // KeyCommand hands this value on with each key.
        const QByteArray style = Payload(payload, "style=");
        if (style == "solid")
            m_session.mapStyle = 1;
        else if (style == "turn")
            m_session.mapStyle = 0;
    }
}

void CVORNDoc::OnExEagleEye(const QByteArray& line)
{
    const QByteArray payload = Payload(line, "#ex-eagleeye ");
    // "start" opens the map, each further line adds a row and "end" repaints it; whatever begins
    // with neither word is taken as a row, even an empty payload.
    if (payload.startsWith("start"))
        screen().OpenSurroundMap(m_session.areaName, m_session.landName);
    else if (payload.startsWith("end"))
        screen().RepaintSurroundMap();
    else
        screen().AddSurroundMapRow(payload);
}

// Being found in the table is the whole effect: the line is not shown as an unknown one, though
// the receive echo still prints it.
void CVORNDoc::OnIgnored(const QByteArray&) { }

// --- Game commands -------------------------------------------------------------------------------

bool CVORNDoc::OnCommand(int commandId)
{
    if (commandId == CommandId::NewStart) {
        StartNewCharacter();
        return true;
    }
    return CGameCommands::OnCommand(commandId, screen(), *this);
}

bool CVORNDoc::KeyCommand(int virtualKey)
{
    return CGameCommands::KeyCommand(virtualKey, m_settings.Values(), m_session.mapStyle, m_choicePrompt, screen(),
                                     *this);
}

// --- Character profiles --------------------------------------------------------------------------

void CVORNDoc::SaveProfile()
{
    const QString before = m_session.logFolder;
    const auto result =
        CProfileFolders::SaveProfile(m_profile, m_profilePath, m_characterName, m_programFolder, m_session);
    if (!result.entry.isEmpty())
        emit characterRemembered(result.entry);
    FolderMayHaveChanged(before);
    if (result.folderCreated)
        OpenDailyLog();
    if (!result.written && !result.error.isEmpty())
        screen().ShowMessage(Sjis::fromUnicode(result.error));
}

bool CVORNDoc::OnOpenDocument(const QString& path)
{
    emit characterSwitching();
    const QString before = m_session.logFolder;
    const auto result = CProfileFolders::OpenProfile(path, m_profile, m_profilePath, m_session);
    FolderMayHaveChanged(before);
    if (result.read)
        SetDocumentPath(path);
    else
        screen().ShowMessage(Sjis::fromUnicode(result.error));
    emit characterSwitched();
    return result.read;
}

void CVORNDoc::SelectCharacter(const QByteArray& entryName)
{
    emit characterSwitching();
    const QString before = m_session.logFolder;
    emit characterRemembered(entryName);
    const auto result =
        CProfileFolders::SelectCharacter(entryName, m_profile, m_profilePath, m_programFolder, m_session);
    FolderMayHaveChanged(before);
    if (!result.read)
        screen().ShowMessage(Sjis::fromUnicode(result.error));
    m_captionName = entryName.mid(3);
    m_captionDisconnected = false;
    SetCaption(CProfileFolders::WaitingCaption(entryName));
    emit characterSwitched();
}

void CVORNDoc::FolderMayHaveChanged(const QString& before)
{
    // Listeners hear of real changes only, so the frequent saves within one folder stay silent.
    if (m_session.logFolder != before)
        emit characterFolderChanged(m_session.logFolder);
}

bool CVORNDoc::SaveDocument(const QString& path)
{
    QString error;
    if (!m_profile.Save(path, &error)) {
        screen().ShowMessage(Sjis::fromUnicode(error));
        return false;
    }
    SetDocumentPath(path);
    return true;
}

void CVORNDoc::SetDocumentPath(const QString& path)
{
    if (path == m_documentPath)
        return;
    m_documentPath = path;
    emit profileChanged(path);
}

void CVORNDoc::OpenDailyLog() { screen().OpenLogFile(m_session.logFolder); }
