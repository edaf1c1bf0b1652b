#pragma once
// The game screen: the map and the status panel in the left column, the game log over the command
// line on the right, and the selection list that shares the command line's place while a server list
// is answered. It places its parts, routes keys and the screen's commands, and is the session's
// ISessionScreen, relaying each call to the part that does the job.
#include "CColorList.h"
#include "IMainView.h"
#include "CPlayerTools.h"
#include "MarkupRunTable.h"
#include "NoShellWindows.h"

#include "core/ICommandTarget.h"
#include "map/CSurroundMapDlg.h"
#include "protocol/ISessionCommands.h"
#include "protocol/ISessionScreen.h"

#include <QPointer>
#include <QWidget>

class CBorderHandle;
class CSettings;

class CCommandLineLines;
class CCommandLineSender;
class CDailyLog;
class CViewKeys;
class CLogFind;
class CLogSettings;
class CMapWnd;
class CMarkupEdit;
class CSelectionListPane;
class CSplitLog;
class CTextZoom;
class CStatusPanel;
class IShellWindows;
class QKeyEvent;
class CLineSpeaker;
class CLogLineTools;
class QListView;

class CVORNView : public QWidget, public ISessionScreen, public IMainView, public ICommandTarget
{
    Q_OBJECT
public:
    // Shown in the log at start, before any connection; never written to the daily log file.
    static constexpr auto kStartHint = "F1: 選んであるキャラ (ﾌｧｲﾙ メニュー) で接続します。\n"
                                       "Ctrl+N: 新しいキャラを作って始めます。";
    // The same while no character is loaded, when F1 would only say so in a box.
    static constexpr auto kStartHintNoCharacter = "Ctrl+N: 新しいキャラを作って始めます。\n"
                                                  "作ったキャラは ﾌｧｲﾙ メニューから選べます。";
    // What assistive technology calls the screen's parts (the map describes itself: CMapWnd).
    static constexpr auto kLogName = "ゲームログ";
    static constexpr auto kCommandLineName = "コマンド入力";
    static constexpr auto kMapName = "地図";

    // The settings must outlive the view; it follows their changes and stores the zooms in them.
    explicit CVORNView(CSettings& settings, IShellWindows* shell = nullptr, QWidget* parent = nullptr);
    ~CVORNView() override = default;

    // Where the player's lines, keys and the connect command go.
    void SetSession(ISessionCommands* session);
    // The character's profile folder: its typed lines and rules; empty before one is chosen.
    void SetCharacterFolder(const QString& folder);

    // Connect, disconnect, write board, settings, name line, copy, cut, paste; false for other ids.
    bool OnCommand(int id) override;
    // Closes a list that is being received, then sends the text as one line.
    void SendCommandLine(const QByteArray& text) override;
    // Enter in the command line: the caret's line with its formats as markup, by the chat mode.
    void SendTypedLine();
    void PressKey(int virtualKey);
    void FocusLog() override;
    // The hint of what to press first, in the log's plain style.
    void ShowStartHint(bool characterLoaded = true);
    bool IsNameLineShown() const override;

    // The command line's lines of the session's character; saving warns through the shell when it fails.
    CCommandLineLines& TypedLines() const { return *m_typedLines; }
    void LoadTypedLines();
    bool SaveTypedLines();
    // Opens the character's log folder in the desktop's file manager.
    void OpenLogFolder();

    const CColorList& Colors() const { return m_colors; }
    QByteArray ColourName(const QColor& colour) const override;
    CMarkupEdit* Log() const { return m_log; }
    CSplitLog& SplitLog() const { return *m_split; }
    CLogFind& Find() const { return *m_find; }
    CDailyLog& DailyLog() const { return *m_dailyLog; }
    CMarkupEdit* CommandLine() const { return m_commandLine; }
    // The text sizes of the log (with its held part) and of the command line.
    CTextZoom& LogZoom() const;
    CTextZoom& CommandLineZoom() const;
    CMapWnd* MapWindow() const { return m_map; }
    CSurroundMapDlg* SurroundMap() const { return m_surroundMap; }
    CStatusPanel* StatusPanel() const { return m_statusPanel; }
    CSelectionListPane& ListPane() const { return *m_listPane; }
    QListView* SelectionList() const;
    bool IsListShown() const;
    // The highlights, aliases and alerts of the character in use (read from its profile folder).
    CPlayerTools& Tools() override;

    // ISessionScreen
    void DisplayLine(QByteArrayView markupText) override;
    void DisplayPlainLine(const QByteArray& text) override;
    void GameLineReceived(QByteArrayView markupText) override;
    void ReceivedAll() override;
    void OpenLogFile(const QString& logFolder) override;
    void CloseLogFile() override;
    void SetListCapturing(bool on) override;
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
    // Reads received lines aloud when the character's tools ask for it; not owned.
    void SetSpeaker(CLineSpeaker* speaker);
    void SetLandName(const QByteArray& name) override;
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
    void ShowMessage(const QByteArray& text) override;
    std::optional<QByteArray> RunPaymentDialog() override;
    std::optional<NewCharacter> RunNewCharacterDialog() override;

    // Lines hidden by the rules marked "hide" since the player last looked (ResetHiddenCount).
    int HiddenCount() const;
    void ResetHiddenCount();

signals:
    // A received line asks for the player's attention (the character's name, an alert rule); notify
    // and sound: the character's alert options.
    void attentionWanted(const QString& line, bool notify, bool sound);
    void hiddenCountChanged(int count);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ConnectParts();
    void MoveInputBorder(int y);
    bool CommandLineHasFocus() const;
    void Relayout();
    void Warn(const QString& text);

    CSettings& m_settings;
    CColorList m_colors;
    MarkupRunTable m_runs;
    NoShellWindows m_noShell;
    IShellWindows* m_shell;
    ISessionCommands* m_session = nullptr;
    QString m_characterFolder;
    CViewKeys* m_keys = nullptr;
    QPointer<CSurroundMapDlg> m_surroundMap;  // the newest; it deletes itself when closed

    CMarkupEdit* m_log = nullptr;
    CMarkupEdit* m_commandLine = nullptr;
    CMapWnd* m_map = nullptr;
    CStatusPanel* m_statusPanel = nullptr;
    CSelectionListPane* m_listPane = nullptr;
    CSplitLog* m_split = nullptr;
    CLogFind* m_find = nullptr;
    CDailyLog* m_dailyLog = nullptr;
    CCommandLineLines* m_typedLines = nullptr;
    CCommandLineSender* m_sender = nullptr;
    CBorderHandle* m_inputBorder = nullptr;
    CLogSettings* m_logSettings = nullptr;
    CLogLineTools* m_lineTools = nullptr;
};
