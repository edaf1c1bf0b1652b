#pragma once
// The session: which character is played (identity, name, profile file), which game server is used,
// the server links (the main link and, during a transfer, a pending link), the receive buffer and the
// directive dispatcher, and the game commands of the menus and keys. It reaches the screen only through
// ISessionScreen and is given the settings (read only), the program folder and the music player; what
// else it knows of the session (echoes, map style, area and land names, log folder) is its
// SessionState. What changes for the rest of the program (connected, caption, profile file, character
// folder) it says with signals.
//
// States: no character (identity "no-chara") -> idle -> connecting -> logged in <-> transferring; the
// main link tells which one holds, and the session counts as connected while there is one. A session
// ends on "#x", "#close", a server that closes the connection, or a failed connect.
#include "CCharacterProfile.h"
#include "CLineFramer.h"
#include "CServerLink.h"
#include "IInputProbe.h"
#include "ISessionCommands.h"
#include "SessionState.h"

#include "core/ICommandTarget.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class CSettings;
class IMusicPlayer;
class ISessionScreen;

class CVORNDoc : public QObject, public ISessionCommands, public ICommandTarget, private CServerLink::IOwner
{
    Q_OBJECT
public:
    // The settings and the screen must outlive the document; the screen may be given later with
    // SetScreen, before any other call. Profiles are filed in the program folder.
    CVORNDoc(const CSettings& settings, QString programFolder, ISessionScreen* screen = nullptr,
             QObject* parent = nullptr);
    ~CVORNDoc() override;
    void SetScreen(ISessionScreen* screen) { m_screen = screen; }
    // "#bgm" plays through it; the end of a session and the player's disconnect stop it, while
    // play_bgm is on. None: silence.
    void SetMusicPlayer(IMusicPlayer* music) { m_music = music; }

    // Session. ConnectToServer opens the main link (registration for "newuser", else login), which
    // counts as connected at once; StartNewCharacter runs the new-character dialog first.
    void ConnectToServer() override;
    // The player's disconnect: the music stops and "exit" goes out; the server's answer ends the session.
    void Disconnect() override;
    void StartNewCharacter();
    // detail: the server, the port and the system's reason, on a line of its own.
    void ReportConnectFailure(const QString& detail = QString());
    // dropped: the server closed the connection without "#x" or "#close".
    void EndSession(const QByteArray& message, bool dropped = false);

    // Framing: every complete line goes to DispatchDirective ("#" first) or to the log.
    void ReceiveChunk(QByteArrayView chunk);
    // The one door for commands: send echo, the main link's SendLine (adds LF), clears the choice prompt.
    void SendCommand(const QByteArray& text) override;
    void DispatchDirective(const QByteArray& line);

    // Game commands: the document's menu commands (game commands and new start, ids of
    // core/CommandIds.h) and the keys of the game log and status panel (virtual-key codes). False when
    // the id or key is not one of them.
    bool OnCommand(int commandId) override;
    bool KeyCommand(int virtualKey) override;

    // Character profiles. Failures are reported to the player with ShowMessage.
    void SaveProfile();
    bool OnOpenDocument(const QString& path) override;
    // The character menu entry's text, for example "03_Alice"; sets the caption.
    void SelectCharacter(const QByteArray& entryName) override;
    // The save command: the profile bytes written to path (replaced atomically).
    bool SaveDocument(const QString& path) override;
    // The file the open command read or the save command wrote last (profileChanged); the save
    // command writes there again. Empty before either.
    const QString& documentPath() const { return m_documentPath; }

    // State, read by the view, the frame and tests.
    enum class State { NoCharacter, Idle, Connecting, LoggedIn, Transferring };
    State state() const;
    const CCharacterProfile& profile() const { return m_profile; }
    void SetProfile(const CCharacterProfile& profile) { m_profile = profile; }
    const QByteArray& characterName() const { return m_characterName; }
    // Where SaveProfile writes; empty for a new or an imported character until its folder is made.
    const QString& profilePath() const { return m_profilePath; }
    bool hasPendingLink() const { return m_pendingLink != nullptr; }
    bool choicePrompt() const { return m_choicePrompt; }
    const CLineFramer& receiveBuffer() const { return m_framer; }

    // Connected from ConnectToServer until the session ends: while there is a main link.
    bool IsConnected() const { return m_mainLink != nullptr; }
    const SessionState& session() const override { return m_session; }
    void ToggleEcho(SessionState::EchoBits echo) override;
    // The character menu's entry count, which numbers the folder of the next new character.
    void SetCharacterMenuCount(int count) { m_session.characterMenuCount = count; }
    // True when a key or click of the player waits to be handled: the links then stop reading and
    // hand the event loop back, so the key goes first (its command before the rest of a flood).
    // Not owned; none: never.
    void SetInputProbe(IInputProbe* probe) { m_inputProbe = probe; }
    bool InputWaiting() const override { return m_inputProbe && m_inputProbe->InputWaiting(); }
    void ChunkReceived(QByteArrayView chunk) override { ReceiveChunk(chunk); }
    // The main window's caption (captionChanged).
    QString caption() const;
    // The server let the character in ("#name" or "#set-user-id") since the main link was opened.
    bool IsLoggedIn() const { return m_loggedIn; }

signals:
    // ConnectToServer opened the main link.
    void connecting();
    // The connect attempt of the main link failed.
    void connectFailed();
    // The server let the character in.
    void loggedIn();
    // The session ended; dropped: without "#x" or "#close"; loggedIn: the server had let the character in.
    void sessionEnded(bool dropped, bool loggedIn);
    // The character's profile folder (its daily logs, typed lines and rules); empty before one is chosen.
    void characterFolderChanged(const QString& folder);
    // IsConnected changed.
    void connectedChanged(bool connected);
    // The main window's caption changed.
    void captionChanged(const QString& caption);
    // documentPath changed.
    void profileChanged(const QString& path);
    // The character menu entry ("03_Alice") to start with next time (use_chara): one was chosen, or a
    // new character's profile was filed under it.
    void characterRemembered(const QByteArray& entry);
    // A profile is about to be opened or a character selected (OnOpenDocument, SelectCharacter), and
    // the switch is done (whether or not the profile could be read).
    void characterSwitching();
    void characterSwitched();

private:
    // CServerLink::IOwner. The login block opens the daily log file first.
    QByteArray OpeningBlock(CServerLink::Mode mode) override;
    void LinkFailed(CServerLink* link);
    void LinkClosed(CServerLink* link);

    CServerLink* OpenLink(const QByteArray& address, const QByteArray& port, CServerLink::Mode mode);
    void DiscardLink(CServerLink*& link);
    // Sets the main link, saying so when the session becomes connected or ends.
    void SetMainLink(CServerLink* link);
    void DiscardMainLink();
    ISessionScreen& screen() const;
    void SetCaption(const QByteArray& caption);
    // The session's daily log file in the character's folder (the screen's log keeps it, by log_save).
    void OpenDailyLog();
    void SetDocumentPath(const QString& path);
    // The one place the session's music stops: the session ends, or the player disconnects.
    void StopMusic();
    void LetIn();
    // Says so when the profile folder is another than before.
    void FolderMayHaveChanged(const QString& before);

    // Directive handlers, each given the whole line.
    void OnLag(const QByteArray& line);
    void OnMap57(const QByteArray& line);
    void OnMap(const QByteArray& line);
    void OnStatus(const QByteArray& line);
    void OnCond(const QByteArray& line);
    void OnName(const QByteArray& line);
    void OnList(const QByteArray& line);
    void OnEndList(const QByteArray& line);
    void OnSEdit(const QByteArray& line);
    void OnMapSet(const QByteArray& line);
    void OnBgm(const QByteArray& line);
    void OnInterrupted(const QByteArray& line);
    void OnClose(const QByteArray& line);
    void OnChangeServer(const QByteArray& line);
    void OnReserveOk(const QByteArray& line);
    void OnTransferRefused(const QByteArray& line);
    void OnTransferOk(const QByteArray& line);
    void OnSetUserId(const QByteArray& line);
    void OnExNotice(const QByteArray& line);
    void OnWeb(const QByteArray& line);
    void OnEndMg(const QByteArray& line);
    void OnUser(const QByteArray& line);
    void OnExMap(const QByteArray& line);
    void OnExEagleEye(const QByteArray& line);
    void OnIgnored(const QByteArray& line);

    using Handler = void (CVORNDoc::*)(const QByteArray& line);
    struct Directive
    {
        QByteArrayView keyword;
        Handler handler;
    };
    static const Directive kDirectives[];

    const CSettings& m_settings;
    QString m_programFolder;
    IMusicPlayer* m_music = nullptr;
    CServerLink* m_mainLink = nullptr;
    CServerLink* m_pendingLink = nullptr;
    QString m_profilePath;
    QString m_documentPath;
    ISessionScreen* m_screen;
    CCharacterProfile m_profile;  // user identity, server and transfer addresses and ports
    QByteArray m_characterName;
    // The main window's caption, Shift-JIS; the name it shows (the chosen folder's, then the server's),
    // and whether it says the session ended: a new connection then shows the waiting caption again.
    QByteArray m_caption;
    QByteArray m_captionName;
    bool m_captionDisconnected = false;
    CLineFramer m_framer;
    // The game line being handled, a view into the framer's buffer until a chunk read meanwhile
    // copies it; outer: the one whose handler read that chunk.
    struct HeldLine
    {
        QByteArrayView view;
        QByteArray copy;
        bool copied = false;
        HeldLine* outer = nullptr;
    };
    HeldLine* m_heldLine = nullptr;
    IInputProbe* m_inputProbe = nullptr;
    SessionState m_session;
    bool m_choicePrompt = false;
    bool m_loggedIn = false;
};
