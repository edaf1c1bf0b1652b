#include "CMainFrame.h"

#include "CAboutDlg.h"
#include "CAcceleratorTable.h"
#include "CBoardEditorDlg.h"
#include "CCharFormatDlg.h"
#include "CHelpDlg.h"
#include "CMenuTable.h"
#include "CNewCharacterDlg.h"
#include "CPaymentDlg.h"
#include "CPlayerToolsDlg.h"
#include "DesktopFolder.h"
#include "CSettingsDlg.h"
#include "CWebAddress.h"
#include "CWebPageDlg.h"
#include "CWorldListDlg.h"
#include "WidgetWindow.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "screen/tools/CPlayerTools.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCharFormat>

#include <algorithm>

namespace {

const QString kProfileFilter = QStringLiteral("vokrc ﾌｧｲﾙ (*.vokrc)");
constexpr int kCharacterTextLimit = 40;

// X11 modifier bits in the key events' native state.
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11NumLockMask = 0x10;

// Cut to the limit without splitting a double-byte character.
QByteArray CutSjis(const QByteArray& text, int limit)
{
    int i = 0;
    while (i < text.size()) {
        const int step = Sjis::isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
    }
    return text.left(i);
}

QString ProfileInDrop(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".vokrc"), Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return QString();
}

QLabel* IndicatorPane(const QString& text)
{
    auto* pane = new QLabel;
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
    pane->setProperty("indicatorText", text);
    return pane;
}

void ShowIndicator(QLabel* pane, bool on)
{
    pane->setText(on ? pane->property("indicatorText").toString() : QString());
}

}

CMainFrame::CMainFrame(CSettings& settings, QWidget* parent) : QMainWindow(parent), m_settings(settings)
{
    BuildMenus();

    m_messagePane = new QLabel(QStringLiteral(" "));
    statusBar()->addWidget(m_messagePane, 1);
    m_hiddenPane = new QPushButton;
    m_hiddenPane->setFlat(true);
    m_hiddenPane->setFocusPolicy(Qt::NoFocus);
    m_hiddenPane->setToolTip(
        QStringLiteral("「隠す」の付いたハイライトに合ってログに出さなかった行の数 (クリックで 0 に戻します)"));
    m_hiddenPane->hide();
    connect(m_hiddenPane, &QPushButton::clicked, this, &CMainFrame::hiddenCountClicked);
    statusBar()->addPermanentWidget(m_hiddenPane);
    // Kana and scroll lock are not reported by the platform; their panes stay empty.
    m_capsPane = IndicatorPane(QStringLiteral("CAP"));
    m_numPane = IndicatorPane(QStringLiteral("NUM"));
    for (QLabel* pane :
         {IndicatorPane(QStringLiteral("ｶﾅ")), m_capsPane, m_numPane, IndicatorPane(QStringLiteral("SCRL"))})
        statusBar()->addPermanentWidget(pane);

    setAcceptDrops(true);
    qApp->installEventFilter(this);

    // The stored size is the outer size; the frame here is the window manager's, so the client size
    // is taken as the stored size less the borders, caption and menu bar the settings allow for.
    m_menuAllowance = menuBar()->sizeHint().height();
    const CSettings& s = m_settings;
    resize(s.ClientWidth(), s.ClientHeight() + m_menuAllowance);
}

CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

void CMainFrame::SetView(QWidget* view) { setCentralWidget(view); }

void CMainFrame::AddCommandTarget(ICommandTarget* target) { m_targets.append(target); }

void CMainFrame::BuildMenus()
{
    for (const MenuEntry& popup : MenuBarTemplate()) {
        QMenu* menu = menuBar()->addMenu(popup.caption);
        if (popup.caption.startsWith(QStringLiteral("ﾌｧｲﾙ")))
            m_fileMenu = menu;
        AddEntries(menu, popup.children);
    }
}

void CMainFrame::AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    bool anchorNext = false;
    for (const MenuEntry& e : entries) {
        switch (e.kind) {
        case MenuEntry::Separator: menu->addSeparator(); break;
        case MenuEntry::CharacterMenu: anchorNext = true; break;
        case MenuEntry::Popup: {
            QMenu* sub = menu->addMenu(e.caption);
            sub->menuAction()->setEnabled(!e.greyed);
            AddEntries(sub, e.children);
            break;
        }
        case MenuEntry::Item: {
            QAction* action = menu->addAction(e.caption);
            action->setData(e.id);
            action->setCheckable(e.checked);
            action->setChecked(e.checked);
            const int id = e.id;
            connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
            m_actions.insert(id, action);
            if (anchorNext) {
                m_characterAnchor = action;
                anchorNext = false;
            }
            break;
        }
        }
    }
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    if (id == CommandId::Connect)
        return !m_connected;
    if (id == CommandId::Disconnect)
        return m_connected;
    if (id >= CommandId::CharacterFirst && id < CommandId::CharacterFirst + m_characterItems.size())
        return !m_connected;
    switch (id) {
    // No handler anywhere: shown disabled, and their accelerators leave the key to the control.
    case CommandId::Undo:
    case CommandId::Telepathy:
    case CommandId::RecentFile:
    case CommandId::ContextHelp:
    case CommandId::NextPane:
    case CommandId::PreviousPane: return false;
    default: return true;
    }
}

bool CMainFrame::IsCommandChecked(int id) const
{
    switch (id) {
    case CommandId::ReceiveEcho: return m_session && (m_session->session().echoFlags & SessionState::ReceiveEcho);
    case CommandId::SendEcho: return m_session && (m_session->session().echoFlags & SessionState::SendEcho);
    case CommandId::StatusBar: return statusBar()->isVisibleTo(const_cast<CMainFrame*>(this));
    case CommandId::NameLine: return m_mainView ? m_mainView->IsNameLineShown() : true;
    case CommandId::AutoReconnect: return m_settings.Values().auto_reconnect;
    case CommandId::PauseTriggers: {
        return m_mainView && m_mainView->Tools().TriggersPaused();
    }
    default: return false;
    }
}

void CMainFrame::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        const int id = action->data().toInt();
        action->setEnabled(IsCommandEnabled(id));
        if (id == CommandId::StatusBar || id == CommandId::NameLine || id == CommandId::ReceiveEcho
            || id == CommandId::SendEcho || id == CommandId::AutoReconnect || id == CommandId::PauseTriggers) {
            action->setCheckable(true);
            action->setChecked(IsCommandChecked(id));
        }
    }
}

bool CMainFrame::IsAcceleratorLive(int id) const { return id == CommandId::Connect || IsCommandEnabled(id); }

void CMainFrame::ExecuteCommand(int id)
{
    if (!IsCommandEnabled(id))
        return;
    RunCommand(id);
}

void CMainFrame::RunCommand(int id)
{
    if (id >= CommandId::CharacterFirst && id < CommandId::CharacterFirst + m_characterItems.size())
        SelectCharacter(id - CommandId::CharacterFirst);
    for (ICommandTarget* target : std::as_const(m_targets)) {
        if (target->OnCommand(id))
            return;
    }
    HandleOwnCommand(id);
}

bool CMainFrame::HandleOwnCommand(int id)
{
    switch (id) {
    case CommandId::OpenProfile: OnFileOpen(); return true;
    case CommandId::SaveProfile: OnFileSave(); return true;
    case CommandId::Exit: close(); return true;
    case CommandId::StatusBar: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case CommandId::ReceiveEcho:
        if (m_session)
            m_session->ToggleEcho(SessionState::ReceiveEcho);
        return true;
    case CommandId::SendEcho:
        if (m_session)
            m_session->ToggleEcho(SessionState::SendEcho);
        return true;
    case CommandId::About: {
        CAboutDlg dlg(this);
        dlg.exec();
        return true;
    }
    case CommandId::HelpIndex: OpenHelp(); return true;
    case CommandId::ToolsDialog: OpenPlayerToolsDialog(); return true;
    case CommandId::WorldListDialog: OpenWorldListDialog(); return true;
    case CommandId::PauseTriggers:
        if (m_mainView) {
            CPlayerTools& tools = m_mainView->Tools();
            tools.SetTriggersPaused(!tools.TriggersPaused());
        }
        return true;
    case CommandId::AutoReconnect:
        m_settings.Set(&SettingValues::auto_reconnect, !m_settings.Values().auto_reconnect);
        return true;
    default: return false;
    }
}

QString CMainFrame::AskProfilePath(bool forSaving)
{
    // A character's profile is the file ".vokrc" of its folder, which counts as hidden here.
    QFileDialog dialog(this, QString(), theApp().programFolder, kProfileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (forSaving)
        dialog.setDefaultSuffix(QStringLiteral("vokrc"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void CMainFrame::OnFileOpen()
{
    const QString path = AskProfilePath(false);
    if (!path.isEmpty())
        OpenProfile(path);
}

void CMainFrame::OnFileSave()
{
    const QString path = windowFilePath().isEmpty() ? AskProfilePath(true) : windowFilePath();
    if (!path.isEmpty() && m_session)
        m_session->SaveDocument(path);
}

bool CMainFrame::OpenProfile(const QString& path) { return m_session && m_session->OnOpenDocument(path); }

void CMainFrame::BuildCharacterMenu()
{
    for (QAction* item : std::as_const(m_characterItems)) {
        m_actions.remove(item->data().toInt());
        delete item;
    }
    m_characterItems.clear();
    const QDir folder(theApp().programFolder);
    const QStringList entries = folder.entryList(
        {QStringLiteral("*.Chara")}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        const int id = CommandId::CharacterFirst + m_characterItems.size();
        const QByteArray text = CutSjis(Sjis::fromUnicode(entry.section(QLatin1Char('.'), 0, 0)), kCharacterTextLimit);
        auto* item = new QAction(Sjis::toUnicode(text), m_fileMenu);
        item->setData(id);
        item->setProperty("menuText", text);
        connect(item, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        m_fileMenu->insertAction(m_characterAnchor, item);
        m_characterItems.append(item);
        m_actions.insert(id, item);
    }
    emit characterMenuBuilt(int(m_characterItems.size()));
}

void CMainFrame::SelectRememberedCharacter()
{
    if (m_characterItems.isEmpty() || !m_session)
        return;
    const QByteArray remembered = m_settings.Values().use_chara;
    if (remembered.isEmpty()) {
        SelectCharacter(0);
        return;
    }
    for (int i = 0; i < m_characterItems.size(); ++i) {
        // The settings reader trims values, so a name ending in a blank is remembered without it.
        if (GetCharacterMenuText(CommandId::CharacterFirst + i).trimmed() == remembered.trimmed())
            SelectCharacter(i);
    }
}

void CMainFrame::SelectCharacter(int index)
{
    if (m_session)
        m_session->SelectCharacter(GetCharacterMenuText(CommandId::CharacterFirst + index));
    MarkCharacterMenuItem(index);
}

QByteArray CMainFrame::GetCharacterMenuText(int id) const
{
    const int index = id - CommandId::CharacterFirst;
    if (index < 0 || index >= m_characterItems.size())
        return QByteArray();
    return m_characterItems[index]->property("menuText").toByteArray();
}

void CMainFrame::MarkCharacterMenuItem(int index)
{
    for (int i = 0; i < m_characterItems.size(); ++i) {
        m_characterItems[i]->setCheckable(true);
        m_characterItems[i]->setChecked(i == index);
    }
}

QString CMainFrame::StatusText() const { return m_messagePane->text(); }

void CMainFrame::SetHiddenCount(int count)
{
    m_hiddenPane->setText(QStringLiteral("隠した行: %1").arg(count));
    m_hiddenPane->setVisible(count > 0);
}

QString CMainFrame::HiddenCountText() const
{
    return m_hiddenPane->isVisibleTo(this) ? m_hiddenPane->text() : QString();
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_messagePane->setText(text.isEmpty() ? QStringLiteral(" ") : text);
    m_messagePane->repaint();
}

bool CMainFrame::OpenFolder(const QString& folder) { return OpenFolderInFileManager(folder); }

void CMainFrame::ShowMessage(const QString& text)
{
    // Modal to the frame but without a nested event loop: a box raised by a server line must not hold
    // back, or re-enter, the lines behind it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("VORN"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CMainFrame::OpenSettingsDialog()
{
    // A new dialog each time; the view is told when one closes.
    auto* dlg = new CSettingsDlg(m_settings, m_mainView, this);
    dlg->show();
    dlg->activateWindow();
}

void CMainFrame::OpenPlayerToolsDialog()
{
    if (!m_mainView)
        return;
    CPlayerTools& tools = m_mainView->Tools();
    CPlayerToolsDlg dlg(tools.Tools(), tools.Folder(), this);
    dlg.SetSwitchedOff(tools.SwitchedOff());
    if (dlg.exec() == QDialog::Accepted)
        tools.SetTools(dlg.Tools());
}

void CMainFrame::OpenWorldListDialog()
{
    CWorldListDlg dlg(QDir(theApp().programFolder).filePath(QStringLiteral("worlds.ini")), this);
    dlg.exec();
}

void CMainFrame::OpenBoardEditor()
{
    auto* dlg = new CBoardEditorDlg(m_mainView, this, this);
    dlg->show();
    dlg->activateWindow();
}

void CMainFrame::OpenWebPage(const QByteArray& address)
{
    // A refused address is only a line in the log: no window is opened for it.
    QString reason;
    const QUrl url = CWebAddress::Resolve(address, m_defaultPage, &reason);
    if (!url.isValid()) {
        if (m_mainView)
            m_mainView->DisplayPlainLine(Sjis::fromUnicode(reason));
        return;
    }
    if (!m_webPage || m_webPage->IsClosing()) {
        m_webPage = new CWebPageDlg(this);
        m_webPage->show();
        m_webPage->activateWindow();
    }
    m_webPage->Navigate(url);
}

void CMainFrame::OpenHelp()
{
    if (!m_help)
        m_help = new CHelpDlg(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

CHelpDlg* CMainFrame::HelpWindow() const { return m_help; }

void CMainFrame::ReportMusicError(const QString& text)
{
    if (m_mainView)
        m_mainView->DisplayPlainLine(Sjis::fromUnicode(text));
    else
        SetStatusText(text);
}

std::optional<QByteArray> CMainFrame::RunPaymentDialog()
{
    CPaymentDlg dlg(this);
    dlg.exec();
    return dlg.Amount();
}

std::optional<NewCharacter> CMainFrame::RunNewCharacterDialog()
{
    CNewCharacterDlg dlg(QDir(theApp().programFolder).filePath(QStringLiteral("worlds.ini")), this);
    dlg.exec();
    return dlg.Result();
}

bool CMainFrame::ChooseCharFormat(QTextCharFormat& format)
{
    CCharFormatDlg dlg(this);
    dlg.SetFormat(format);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    format = dlg.Format();
    return true;
}

void CMainFrame::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        // A character chosen before the window showed keeps its place; otherwise the remembered one.
        const bool chosen = std::any_of(m_characterItems.cbegin(), m_characterItems.cend(),
                                        [](const QAction* item) { return item->isChecked(); });
        if (!chosen) {
            BuildCharacterMenu();
            SelectRememberedCharacter();
        }
    }
    QMainWindow::showEvent(event);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_settings.RecordClientSize(width(), height() - m_menuAllowance);
}

void CMainFrame::UpdateLockIndicators(quint32 nativeModifiers)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    ShowIndicator(m_capsPane, nativeModifiers & kX11LockMask);
    ShowIndicator(m_numPane, nativeModifiers & kX11NumLockMask);
}

bool CMainFrame::AcceptsDrop(const QEvent* event) const
{
    const auto* drop = static_cast<const QDropEvent*>(event);
    return !ProfileInDrop(drop->mimeData()).isEmpty();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here, some to objects still being built: look at the
    // event type first and only then at the receiver.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: break;
    default: return false;
    }
    if (!IsWidgetOf(watched, this))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claim accelerator keys so that neither the focused control nor a menu-bar mnemonic takes them.
        // A disabled command's keys stay with the control (Ctrl+Z undoes typing in the command line).
        auto* key = static_cast<QKeyEvent*>(event);
        const int id = CAcceleratorTable::CommandFor(key->keyCombination());
        if (id && IsAcceleratorLive(id)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        UpdateLockIndicators(key->nativeModifiers());
        const int id = CAcceleratorTable::CommandFor(key->keyCombination());
        if (id && IsAcceleratorLive(id)) {
            RunCommand(id);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: UpdateLockIndicators(static_cast<QKeyEvent*>(event)->nativeModifiers()); return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (AcceptsDrop(event)) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        }
        return false;
    case QEvent::Drop:
        if (AcceptsDrop(event)) {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->acceptProposedAction();
            OpenProfile(ProfileInDrop(drop->mimeData()));
            return true;
        }
        return false;
    default: return false;
    }
}

CWebPageDlg* CMainFrame::WebPage() const { return m_webPage; }
