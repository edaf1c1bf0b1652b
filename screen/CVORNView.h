#pragma once
// The game screen: the map and the status panel in the left column, the game log over the command
// line on the right, and the selection list that shares the command line's place while a server list
// is answered. It routes keys and the screen's commands, and is the session's ISessionScreen.
#include "CColorList.h"
#include "CDailyLogFile.h"
#include "KeyRepeatGate.h"
#include "ListRows.h"
#include "MarkupRunTable.h"

#include "map/CSurroundMapDlg.h"
#include "protocol/ISessionScreen.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class CMapWnd;
class CMarkupEdit;
class CVORNDoc;
class CStatusPanel;
class IShellWindows;
class QKeyEvent;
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
    // The last row of a list that kept fewer rows than it was sent; %1 is the number left out.
    static constexpr auto kListDroppedRows = "（ほか %1 行は表示していません）";
    static constexpr int kListRefreshMs = 50;
    static constexpr int kMaxListRefreshMs = 1000;

    // What the view asks of the session document.
    struct Session
    {
        std::function<void(const QByteArray& text)> sendCommand;
        std::function<bool(int virtualKey)> keyCommand;   // true when the key is a game command
        std::function<void()> connectToServer;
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
    bool IsNameLineShown() const;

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

    CColorList m_colors;
    MarkupRunTable m_runs;
    bool m_listCapturing = false;
    bool m_listShown = false;
    int m_focusBeforeList = 0;   // 0: the command line had the focus when the list was shown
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
    QPointer<CSurroundMapDlg> m_surroundMap;   // the newest; it deletes itself when closed

    CMarkupEdit* m_log = nullptr;
    CMarkupEdit* m_commandLine = nullptr;
    CMapWnd* m_map = nullptr;
    CStatusPanel* m_statusPanel = nullptr;
    QListView* m_list = nullptr;
    SelectionListModel* m_listModel = nullptr;
};
