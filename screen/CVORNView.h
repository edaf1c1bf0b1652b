#pragma once
// The game screen: the map and the status panel in the left column, the game log over the command
// line on the right, and the selection list that shares the command line's place while a server list
// is answered. It routes keys and the screen's commands, and is the session's ISessionScreen.
#include "CColorList.h"
#include "CDailyLogFile.h"
#include "CPlayerTools.h"
#include "CLogFollow.h"
#include "CLogHistory.h"
#include "CTextMatcher.h"
#include "KeyRepeatGate.h"
#include "ListRows.h"
#include "MarkupRunTable.h"

#include "map/CSurroundMapDlg.h"
#include "protocol/ISessionScreen.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class CFindBar;
class CLogReader;
class CMapWnd;
class CMarkupEdit;
class CVORNDoc;
class CStatusPanel;
class IShellWindows;
class QKeyEvent;
class QLabel;
class QListView;
class SelectionListModel;

class CVORNView : public QWidget, public ISessionScreen
{
    Q_OBJECT
public:
    enum ChildId : int { LogId = 101, CommandLineId = 102, MapId = 103, StatusPanelId = 104, SelectionListId = 106 };
    static constexpr auto kListStatusText = "キャンセルは[ESC] または [.] ボタン";
    static constexpr auto kLogOpenWarning = "*WARNING* ログファイルを開けません！";
    static constexpr auto kLogWriteWarning = "*WARNING* ログファイルに書き込めません！";
    // Shown in the log at start, before any connection; never written to the daily log file.
    static constexpr auto kStartHint = "F1: 選んであるキャラ (ﾌｧｲﾙ メニュー) で接続します。\n"
                                       "Ctrl+N: 新しいキャラを作って始めます。";
    // The same while no character is loaded, when F1 would only say so in a box.
    static constexpr auto kStartHintNoCharacter = "Ctrl+N: 新しいキャラを作って始めます。\n"
                                                  "作ったキャラは ﾌｧｲﾙ メニューから選べます。";
    static constexpr int kHeldSyncLines = 2000;
    static constexpr auto kNoLogFolder = "ログフォルダがありません: %1";
    static constexpr auto kTypedLinesWarning = "入力履歴を保存できません: %1";
    // The last row of a list that kept fewer rows than it was sent; %1 is the number left out.
    static constexpr auto kListDroppedRows = "（ほか %1 行は表示していません）";
    static constexpr int kListRefreshMs = 50;
    static constexpr int kMaxListRefreshMs = 1000;

    // What the view asks of the session document.
    struct Session
    {
        std::function<void(const QByteArray& text)> sendCommand;
        std::function<bool(int virtualKey)> keyCommand;  // true when the key is a game command
        std::function<void()> connectToServer;
        std::function<QString()> logFolder;  // the character's profile folder; empty before one is chosen
    };

    explicit CVORNView(IShellWindows* shell = nullptr, QWidget* parent = nullptr);
    ~CVORNView() override;

    void SetShell(IShellWindows* shell) { m_shell = shell; }
    void SetSession(Session session) { m_session = std::move(session); }
    // The document's SendCommand, KeyCommand and ConnectToServer, and this view as its screen.
    void AttachDocument(CVORNDoc& document);

    // Connect, disconnect, write board, settings, name line, copy, cut, paste; false for other ids.
    bool OnCommand(int id);
    // Closes a list that is being received, then sends the text as one line.
    void SendCommandLine(const QByteArray& text);
    // Enter in the command line: the caret's line with its formats as markup, by the chat mode.
    void SendTypedLine();
    void SendListChoice();
    // Tab and Enter; true when handled.
    bool HandleViewKey(int virtualKey);
    void PressKey(int virtualKey);
    // The settings dialog closed: the log follows log_wrap again.
    void SettingsDialogClosed();
    void FocusLog();
    // The hint of what to press first, in the log's plain style.
    void ShowStartHint(bool characterLoaded = true);
    bool IsNameLineShown() const;

    // The command line's lines, kept per character in its profile folder (CTypedLines).
    QStringList TypedLines() const;
    void SetTypedLines(const QStringList& lines);
    // Of the session's character (its log folder); saving warns through the shell when it fails.
    void LoadTypedLines();
    bool SaveTypedLines();
    // Opens the character's log folder in the desktop's file manager.
    void OpenLogFolder();
    // Shows a local folder in the desktop's file manager; false when it could not.
    void SetFolderOpener(std::function<bool(const QString& folder)> opener) { m_openFolder = std::move(opener); }

    // Reading back: the log splits into a held part and a live pane (CLogFollow).
    bool IsLogHeld() const { return m_follow.IsHolding(); }
    const CLogFollow& LogFollow() const { return m_follow; }
    const CLogHistory& LogHistory() const { return m_history; }
    void SetLogHistoryCapacity(int lines) { m_history.SetCapacity(lines); }
    CLogReader* LogReader() const { return m_reader; }
    QLabel* NewLinesMarker() const { return m_newLinesMarker; }
    // Holds the log with this history line at the top of the held part.
    void HoldLog(qint64 topSerial);
    void FollowLog(CLogFollow::Event why = CLogFollow::Event::EndKey);
    // The held part catches up with the history now. Otherwise it does on a timer, and only when the
    // player sees its end or the line read was dropped from the history (force false).
    void SyncHeldLog(bool force = true);

    // The find bar (Ctrl+F).
    void OpenFindBar();
    void CloseFindBar();
    CFindBar* FindBar() const { return m_findBar; }
    // The matches of the find bar's text in the history, as (serial, position, length).
    struct FindMatch
    {
        qint64 serial;
        CTextMatcher::Match match;
    };
    const QList<FindMatch>& FindMatches() const { return m_matches; }
    int CurrentFindMatch() const { return m_currentMatch; }
    // One match older (up the log) or newer, wrapping round; the first step goes to the newest match.
    void FindNext(bool older = true);

    const CColorList& Colors() const { return m_colors; }
    CMarkupEdit* Log() const { return m_log; }
    CMarkupEdit* CommandLine() const { return m_commandLine; }
    CMapWnd* MapWindow() const { return m_map; }
    CSurroundMapDlg* SurroundMap() const { return m_surroundMap; }
    CStatusPanel* StatusPanel() const { return m_statusPanel; }
    QListView* SelectionList() const { return m_list; }
    bool IsListCapturing() const { return m_listCapturing; }
    bool IsListShown() const { return m_listShown; }
    int ListPageOffset() const { return m_listPageOffset; }
    const CDailyLogFile& LogFile() const { return m_logFile; }
    // The highlights, aliases and alerts of the character in use (read from its profile folder).
    CPlayerTools& Tools();

    // ISessionScreen
    void DisplayLine(const QByteArray& markupText) override;
    void DisplayPlainLine(const QByteArray& text) override;
    void OpenLogFile(const QString& logFolder) override;
    void CloseLogFile() override;
    void SetListCapturing(bool on) override { m_listCapturing = on; }
    void ClearSelectionList() override;
    int SelectionListCount() const override;
    void SelectFirstListRow() override;
    void ShowSelectionList(bool show) override;
    void FocusSelectionList() override;
    void MapLine(const QByteArray& line) override;
    void Map57Line(const QByteArray& line) override;
    void SetPlayerCondition(const QByteArray& line) override;
    void ClearPlayerCondition() override;
    void SetMapCaption(const QByteArray& text) override;
    void SetTileSet(const QByteArray& line) override;
    void SetPlayerName(const QByteArray& name) override;
    void StepAnimation() override;
    void SetStatus(const QByteArray& line) override;
    void SetConditions(const QByteArray& line) override;
    void AddUser(const QByteArray& entry) override;
    void OpenSurroundMap(const QByteArray& areaName, const QByteArray& landName) override;
    void RepaintSurroundMap() override;
    void AddSurroundMapRow(const QByteArray& payload) override;
    void OpenWebPage(const QByteArray& address) override;
    void WriteBoard() override;
    void SetCaption(const QByteArray& caption) override;
    void ShowMessage(const QByteArray& text) override;
    std::optional<QByteArray> RunPaymentDialog() override;
    std::optional<NewCharacter> RunNewCharacterDialog() override;

signals:
    // A received line asks for the player's attention (the character's name, an alert rule).
    void attentionWanted(const QString& line);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FilterKey(CMarkupEdit& source, QKeyEvent& event);
    // Whether a key-down counts as a press (see KeyRepeatGate); starts the next turn when needed.
    bool IsPress(const QKeyEvent& event);
    bool ListKey(int virtualKey);
    // Shows the rows received so far in list order.
    void RefreshSelectionList();
    bool CommandLineHasFocus() const;
    void Relayout();
    void SelectTab();
    void ChooseStyle();
    void SetNormalFormat();
    void WriteLogLine(QByteArrayView line);
    void FlushLogFile();
    void Warn(const char* text);
    QString CharacterFolder() const;
    void BoundCommandLine();
    bool LogScrollKey(CMarkupEdit& source, QKeyEvent& event);
    void LogScrolledBack();
    void HeldScrolled();
    void LogLinesFlushed();
    void ShowNewLines();
    qint64 LogTopSerial() const;
    void FindTextChanged(const QString& text);
    void MatchLines(qint64 from);
    void ShowFindMatches();
    CColorList m_colors;
    MarkupRunTable m_runs;
    bool m_listCapturing = false;
    bool m_listShown = false;
    int m_focusBeforeList = 0;  // 0: the command line had the focus when the list was shown
    int m_listPageOffset = 0;
    ListRows m_listRows;
    QTimer m_listTimer;
    int m_listRefreshMs = kListRefreshMs;
    qsizetype m_listShownDropped = 0;
    IShellWindows* m_shell = nullptr;
    Session m_session;
    KeyRepeatGate m_repeatGate;
    bool m_repeatTurnPending = false;
    CDailyLogFile m_logFile;
    QPointer<CSurroundMapDlg> m_surroundMap;  // the newest; it deletes itself when closed
    CPlayerTools m_playerTools;

    CMarkupEdit* m_log = nullptr;
    CMarkupEdit* m_commandLine = nullptr;
    CMapWnd* m_map = nullptr;
    CStatusPanel* m_statusPanel = nullptr;
    QListView* m_list = nullptr;
    SelectionListModel* m_listModel = nullptr;

    std::function<bool(const QString&)> m_openFolder;
    QString m_typedFolder;  // the folder the command line's lines belong to
    CLogHistory m_history;
    CLogFollow m_follow;
    CLogReader* m_reader = nullptr;
    QWidget* m_splitHandle = nullptr;
    QLabel* m_newLinesMarker = nullptr;
    double m_liveShare = 1.0 / 3;
    QTimer m_heldSyncTimer;
    int m_heldSyncDelayMs = 50;
    bool m_heldBehind = false;  // the history has lines the held part has not taken yet
    qint64 m_seenEnd = 0;       // history end at the last flush
    CFindBar* m_findBar = nullptr;
    QPointer<QWidget> m_focusBeforeFind;
    CTextMatcher m_matcher;
    QList<FindMatch> m_matches;
    qint64 m_matchedEnd = 0;  // history lines before this serial are searched
    int m_currentMatch = -1;
};
