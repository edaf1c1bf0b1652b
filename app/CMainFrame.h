#pragma once
// The program's single top-level window: menu bar, accelerators, status bar and the main view. It opens
// at the stored window size and records the client size, keeps the character menu and the debug
// echoes, and opens the shell's dialogs for the view.
#include "core/ICommandTarget.h"
#include "protocol/ISessionCommands.h"
#include "screen/IMainView.h"
#include "screen/IShellWindows.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class CSettings;
class QAction;
class QLabel;
class QPushButton;
class QMenu;
class CHelpDlg;
class CWebPageDlg;
struct MenuEntry;

class CMainFrame : public QMainWindow, public IShellWindows
{
    Q_OBJECT
public:
    // The settings must outlive the frame: it opens at their window size, records its size in them
    // and writes them from its reconnect item and settings dialog.
    explicit CMainFrame(CSettings& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void SetView(QWidget* view);
    // Menu commands go to the targets in the order added (the view, then the document), then to the
    // frame's own handlers.
    void AddCommandTarget(ICommandTarget* target);
    // The session that opens profiles, selects characters and keeps the echoes. Not owned.
    void SetSession(ISessionCommands* session) { m_session = session; }
    // The session's connection state: it enables connect, disconnect and the characters.
    void SetConnected(bool connected) { m_connected = connected; }
    // The view the frame's windows reach (the settings dialog, the board editor); not owned.
    void SetMainView(IMainView* view) { m_mainView = view; }

    void ExecuteCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Whether the command's accelerator runs it: an enabled command's does, and the connect key also
    // while connected, so that the session can say it is connected already.
    bool IsAcceleratorLive(int id) const;
    QAction* CommandAction(int id) const { return m_actions.value(id); }

    // Character menu: one File-menu item per "*.Chara" entry of the program folder.
    void BuildCharacterMenu();
    void SelectRememberedCharacter();
    void SelectCharacter(int index);
    QByteArray GetCharacterMenuText(int id) const;
    void MarkCharacterMenuItem(int index);

    // A profile named on the command line, dropped on the window or chosen with Ctrl+O. The save
    // command writes to the window's file path, the document's file (profileChanged), or asks.
    bool OpenProfile(const QString& path);
    // The page an empty "#web" opens.
    void SetDefaultPage(const QString& page) { m_defaultPage = page; }
    CWebPageDlg* WebPage() const;

    QString StatusText() const;
    // "隠した行: N" in the status bar while N is above 0; a click on it emits hiddenCountClicked.
    void SetHiddenCount(int count);
    QString HiddenCountText() const;
    // Music device errors: a line in the game log (the player reports each text once).
    void ReportMusicError(const QString& text);
    CHelpDlg* HelpWindow() const;

    // IShellWindows
    void OpenSettingsDialog() override;
    // Highlights, aliases and alerts of the character in use; what OK keeps applies at once.
    void OpenPlayerToolsDialog();
    // worlds.ini's entries, edited and written back.
    void OpenWorldListDialog();
    void OpenBoardEditor() override;
    void OpenWebPage(const QByteArray& address) override;
    std::optional<QByteArray> RunPaymentDialog() override;
    std::optional<NewCharacter> RunNewCharacterDialog() override;
    bool ChooseCharFormat(QTextCharFormat& format) override;
    void SetStatusText(const QString& text) override;
    bool OpenFolder(const QString& folder) override;
    void ShowMessage(const QString& text) override;

signals:
    // The character menu was made anew with count entries.
    void characterMenuBuilt(int count);
    // The player clicked the count of hidden lines.
    void hiddenCountClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries);
    void UpdateMenu(QMenu* menu);
    bool IsCommandChecked(int id) const;
    // Runs the command, enabled or not.
    void RunCommand(int id);
    bool HandleOwnCommand(int id);
    QString AskProfilePath(bool forSaving);
    void OnFileOpen();
    void OnFileSave();
    void OpenHelp();
    void UpdateLockIndicators(quint32 nativeModifiers);
    bool AcceptsDrop(const QEvent* event) const;

    QHash<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_characterAnchor = nullptr;  // the item the character items go before
    QList<QAction*> m_characterItems;
    QList<ICommandTarget*> m_targets;
    ISessionCommands* m_session = nullptr;
    IMainView* m_mainView = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_capsPane = nullptr;
    QLabel* m_numPane = nullptr;
    QPushButton* m_hiddenPane = nullptr;
    QPointer<CWebPageDlg> m_webPage;
    QPointer<CHelpDlg> m_help;
    QString m_defaultPage;
    CSettings& m_settings;
    int m_menuAllowance = 0;  // menu bar height, which the stored client size leaves out
    bool m_connected = false;
    bool m_shown = false;
};
