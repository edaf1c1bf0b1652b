#include "CVORNView.h"
#include "CMarkupEdit.h"
#include "CStatusPanel.h"
#include "IShellWindows.h"
#include "ListChoice.h"
#include "MarkupFormat.h"
#include "SelectionList.h"
#include "ViewLayout.h"
#include "VirtualKeyMap.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "map/CMapWnd.h"
#include "map/CSurroundMapDlg.h"
#include "protocol/CVORNDoc.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace {

// The log line naming the typed characters that had no Shift-JIS code and went out as "?". They
// cannot be shown in the log itself, so each is named by its code point.
QByteArray UnmappableNotice(const QString& characters)
{
    QStringList names;
    for (const char32_t c : characters.toUcs4())
        names << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return Sjis::fromUnicode(QStringLiteral("送信できない文字を「?」にしました: ") + names.join(QLatin1Char(' ')));
}

}

CVORNView::CVORNView(IShellWindows* shell, QWidget* parent)
    : QWidget(parent), m_runs(m_colors), m_shell(shell)
{
    if (!theApp().programFolder.isEmpty())
        m_colors.LoadColorFile(QDir(theApp().programFolder).filePath(QStringLiteral("rgb.txt")));

    m_log = new CMarkupEdit(LogId, m_runs, this);
    m_log->setObjectName(QStringLiteral("log"));
    // Keys move and select in the log but never change it.
    m_log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_log->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->SetLogWrap(theApp().settings.log_wrap);

    m_commandLine = new CMarkupEdit(CommandLineId, m_runs, this);
    m_commandLine->setObjectName(QStringLiteral("commandLine"));
    m_commandLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_commandLine->setUndoRedoEnabled(true);   // Ctrl+Z undoes typing

    m_map = new CMapWnd(this);
    m_map->setObjectName(QStringLiteral("map"));

    m_statusPanel = new CStatusPanel(this);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));

    m_list = new SelectionListView(this);
    m_list->setObjectName(QStringLiteral("selectionList"));
    // Rows are put in order by m_listRows, all at once; the view only shows them.
    m_listModel = new SelectionListModel(m_list);
    m_list->setModel(m_listModel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setFont(MarkupFormat::BaseFormat().font());
    m_list->installEventFilter(this);
    m_list->hide();
    m_listTimer.setSingleShot(true);
    connect(&m_listTimer, &QTimer::timeout, this, &CVORNView::RefreshSelectionList);

    const auto filter = [this](CMarkupEdit& source, QKeyEvent& event) { return FilterKey(source, event); };
    m_log->SetKeyFilter(filter);
    m_commandLine->SetKeyFilter(filter);
    // Key releases tell a held key's repeats from new presses.
    m_log->installEventFilter(this);
    m_commandLine->installEventFilter(this);
    m_log->SetLineWriter([this](QByteArrayView line) { WriteLogLine(line); });
    connect(m_log, &CMarkupEdit::linesFlushed, this, &CVORNView::FlushLogFile);

    connect(m_list, &QListView::doubleClicked, this, [this] { SendListChoice(); });
    connect(m_statusPanel, &CStatusPanel::clicked, this, &CVORNView::SelectTab);
    connect(m_statusPanel, &CStatusPanel::keyPressed, this, &CVORNView::PressKey);
    connect(m_statusPanel, &CStatusPanel::writeBoardRequested, this, &CVORNView::WriteBoard);
    connect(m_statusPanel, &CStatusPanel::styleRequested, this, &CVORNView::ChooseStyle);
    connect(m_statusPanel, &CStatusPanel::normalFormatRequested, this, &CVORNView::SetNormalFormat);
    connect(m_statusPanel, &CStatusPanel::commandRequested, this, &CVORNView::SendCommandLine);

    Relayout();
    m_commandLine->setFocus();
}

CVORNView::~CVORNView() = default;

void CVORNView::AttachDocument(CVORNDoc& document)
{
    document.SetScreen(this);
    m_session.sendCommand = [&document](const QByteArray& text) { document.SendCommand(text); };
    m_session.keyCommand = [&document](int key) { return document.KeyCommand(key); };
    m_session.connectToServer = [&document] { document.ConnectToServer(); };
}

// --- layout -------------------------------------------------------------------------------------

void CVORNView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CVORNView::Relayout()
{
    const ViewLayout layout = ViewLayout::Compute(width(), height(), m_listShown);
    m_map->setGeometry(layout.map);
    m_log->setGeometry(layout.log);
    m_commandLine->setGeometry(layout.commandLine);
    if (m_listShown)
        m_list->setGeometry(layout.selectionList);
    m_statusPanel->setGeometry(layout.statusPanel);
}

// --- commands -----------------------------------------------------------------------------------

bool CVORNView::OnCommand(int id)
{
    switch (id) {
    case CommandId::Connect:
        if (m_session.connectToServer)
            m_session.connectToServer();
        FocusLog();
        return true;
    case CommandId::Disconnect:
        theApp().StopMusic();
        SendCommandLine("exit");
        return true;
    case CommandId::WriteBoard:
        WriteBoard();
        return true;
    case CommandId::Settings:
        if (m_shell)
            m_shell->OpenSettingsDialog();
        return true;
    case CommandId::NameLine:
        m_map->SetNameLine(!m_map->IsNameLine());
        m_map->update();
        return true;
    case CommandId::Copy:
        m_log->Flush();
        (CommandLineHasFocus() ? m_commandLine : m_log)->copy();
        return true;
    case CommandId::Cut:
        if (CommandLineHasFocus())
            m_commandLine->cut();
        return true;
    case CommandId::Paste:
        if (CommandLineHasFocus())
            m_commandLine->paste();
        return true;
    default:
        return false;
    }
}

void CVORNView::SendCommandLine(const QByteArray& text)
{
    if (m_listCapturing) {
        m_listCapturing = false;
        ShowSelectionList(false);
    }
    if (m_session.sendCommand)
        m_session.sendCommand(text);
}

void CVORNView::PressKey(int virtualKey)
{
    if (m_session.keyCommand)
        m_session.keyCommand(virtualKey);
}

void CVORNView::SettingsDialogClosed()
{
    m_log->SetLogWrap(theApp().settings.log_wrap);
}

bool CVORNView::IsNameLineShown() const
{
    return m_map->IsNameLine();
}

void CVORNView::FocusLog()
{
    m_log->setFocus();
}

// --- the command line ---------------------------------------------------------------------------

void CVORNView::SendTypedLine()
{
    QString unmappable;
    const QByteArray text = m_commandLine->EncodeCaretLine(&unmappable);
    if (!unmappable.isEmpty())
        DisplayPlainLine(UnmappableNotice(unmappable));
    for (const QByteArray& line :
         CStatusPanel::ChatLines(m_statusPanel->ChatMode(), text, m_statusPanel->SelectedUsers()))
        SendCommandLine(line);

    // On to a fresh last line, or to the start of the next one; the typing format stays.
    const QTextCharFormat typing = m_commandLine->currentCharFormat();
    QTextCursor cursor = m_commandLine->textCursor();
    if (cursor.block() == m_commandLine->document()->lastBlock()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(cursor.blockFormat(), typing);
    } else {
        cursor.movePosition(QTextCursor::NextBlock);
    }
    m_commandLine->setTextCursor(cursor);
    m_commandLine->setCurrentCharFormat(typing);
}

void CVORNView::ChooseStyle()
{
    QTextCharFormat format = m_commandLine->currentCharFormat();
    if (!m_shell || !m_shell->ChooseCharFormat(format))
        return;
    format.setFontPointSize(CStatusPanel::StyleHeightTwips(MarkupFormat::HeightTwips(format)) / 20.0);
    m_commandLine->setCurrentCharFormat(format);
    m_statusPanel->SetChatMode(CStatusPanel::ChatStyled);
}

void CVORNView::SetNormalFormat()
{
    m_commandLine->setCurrentCharFormat(MarkupFormat::BaseFormat());
}

// --- keys ---------------------------------------------------------------------------------------

bool CVORNView::CommandLineHasFocus() const
{
    return m_commandLine->hasFocus() || window()->focusWidget() == m_commandLine;
}

bool CVORNView::HandleViewKey(int virtualKey)
{
    if (virtualKey == VirtualKey::Tab) {
        if (CommandLineHasFocus())
            m_log->setFocus();
        else
            m_commandLine->setFocus();
        return true;
    }
    if (virtualKey == VirtualKey::Return) {
        if (CommandLineHasFocus())
            SendTypedLine();
        else
            m_commandLine->setFocus();
        return true;
    }
    return false;
}

bool CVORNView::IsPress(const QKeyEvent& event)
{
    const bool press = m_repeatGate.KeyDown(event);
    // The turn ends once the key events queued with this one have been delivered.
    if (m_repeatGate.TurnOpen() && !m_repeatTurnPending) {
        m_repeatTurnPending = true;
        QTimer::singleShot(0, this, [this] {
            m_repeatTurnPending = false;
            m_repeatGate.NewTurn();
        });
    }
    return press;
}

bool CVORNView::FilterKey(CMarkupEdit& source, QKeyEvent& event)
{
    // With Alt a key is the frame's accelerator or nothing: never a game key, never typed.
    if (event.modifiers() & Qt::AltModifier)
        return true;
    const int key = VirtualKeyMap::FromEvent(event);
    // A held key acts once per repeat; repeats that piled up go to the control.
    if (IsPress(event) && key != 0) {
        if (HandleViewKey(key))
            return true;
        if (&source == m_log && m_session.keyCommand && m_session.keyCommand(key))
            return true;
    }
    // The command line never takes a Tab or a line break from the keyboard.
    return &source == m_commandLine && (key == VirtualKey::Tab || key == VirtualKey::Return);
}

void CVORNView::keyPressEvent(QKeyEvent* event)
{
    if (IsPress(*event) && HandleViewKey(VirtualKeyMap::FromEvent(*event)))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool CVORNView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        m_repeatGate.KeyUp(*static_cast<QKeyEvent*>(event));
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab has no meaning in the list: the focus stays until the list is answered or closed.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
        if (ListKey(VirtualKeyMap::FromEvent(*key)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- the selection list -------------------------------------------------------------------------

bool CVORNView::ListKey(int key)
{
    if (key == VirtualKey::Return) {
        SendListChoice();
        return true;
    }
    if (key == VirtualKey::Escape || key == VirtualKey::Decimal) {
        ShowSelectionList(false);
        return true;
    }
    int digit = 0;
    if (key >= VirtualKey::Numpad(1) && key <= VirtualKey::Numpad(9))
        digit = key - VirtualKey::Numpad0;
    else if (key >= '1' && key <= '9')
        digit = key - '0';
    if (digit == 0)
        return false;
    ShowSelectionList(false);
    SendCommandLine(QByteArray(1, char('0' + digit)));
    return true;
}

void CVORNView::SendListChoice()
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (const auto answer = ListChoice::Answer(rows, m_listPageOffset))
        SendCommandLine(*answer);
    ShowSelectionList(false);
}

void CVORNView::ClearSelectionList()
{
    m_listTimer.stop();
    m_listRows.Clear();
    m_listShownDropped = 0;
    m_listModel->Clear();
}

void CVORNView::RefreshSelectionList()
{
    m_listTimer.stop();
    QElapsedTimer elapsed;
    elapsed.start();
    const bool sorted = m_listRows.Sort();
    if (!sorted && m_listShownDropped == m_listRows.Dropped())
        return;
    m_listShownDropped = m_listRows.Dropped();
    m_listModel->SetRows(m_listRows.Rows(), m_listShownDropped > 0
                                                ? QString::fromUtf8(kListDroppedRows).arg(m_listShownDropped)
                                                : QString());
    // A long list that keeps arriving is shown in ever larger steps.
    m_listRefreshMs = int(qBound(qint64(kListRefreshMs), 4 * elapsed.elapsed(), qint64(kMaxListRefreshMs)));
}

int CVORNView::SelectionListCount() const
{
    const_cast<CVORNView*>(this)->RefreshSelectionList();
    return int(m_listRows.Rows().size());
}

void CVORNView::SelectFirstListRow()
{
    RefreshSelectionList();
    // The list is complete: its order needs no keys any more.
    m_listRows.ReleaseKeys();
    if (!m_listRows.Rows().isEmpty())
        m_list->selectionModel()->setCurrentIndex(m_listModel->index(0), QItemSelectionModel::ClearAndSelect);
}

void CVORNView::ShowSelectionList(bool show)
{
    if (show) {
        m_focusBeforeList = CommandLineHasFocus() ? 0 : 1;
        m_listShown = true;
        Relayout();
        m_list->show();
        m_list->repaint();
        if (m_shell)
            m_shell->SetStatusText(QString::fromUtf8(kListStatusText));
    } else {
        m_listShown = false;
        m_list->hide();
        Relayout();
        (m_focusBeforeList == 0 ? m_commandLine : m_log)->setFocus();
        if (m_shell)
            m_shell->SetStatusText(QString());
    }
}

void CVORNView::FocusSelectionList()
{
    RefreshSelectionList();
    m_list->setFocus();
}

// --- the log ------------------------------------------------------------------------------------

void CVORNView::DisplayLine(const QByteArray& markupText)
{
    if (!m_listCapturing) {
        m_log->AppendMarkupLine(markupText);
        return;
    }
    QByteArray row = m_runs.ParseMarkup(markupText);
    if (row.endsWith('\n'))
        row.chop(1);
    m_listRows.Add(Sjis::toUnicode(row));
    if (!m_listTimer.isActive())
        m_listTimer.start(m_listRefreshMs);
}

void CVORNView::DisplayPlainLine(const QByteArray& text)
{
    m_log->AppendPlainLine(text);
}

void CVORNView::OpenLogFile(const QString& folder)
{
    if (folder.isEmpty())
        return;
    if (!m_logFile.Open(folder, QDate::currentDate()))
        Warn(kLogOpenWarning);
}

void CVORNView::CloseLogFile()
{
    if (!m_logFile.Close())
        Warn(kLogWriteWarning);
}

void CVORNView::WriteLogLine(QByteArrayView line)
{
    if (!m_logFile.WriteLine(line))
        Warn(kLogWriteWarning);
}

void CVORNView::FlushLogFile()
{
    if (!m_logFile.Flush())
        Warn(kLogWriteWarning);
}

void CVORNView::Warn(const char* text)
{
    if (m_shell)
        m_shell->ShowMessage(QString::fromUtf8(text));
    else
        qWarning("%s", text);
}

// --- the map, the status panel and the shell's windows ------------------------------------------

void CVORNView::MapLine(const QByteArray& line)
{
    m_map->MapLine(line);
}

void CVORNView::Map57Line(const QByteArray& line)
{
    m_map->Map57Line(line);
}

void CVORNView::SetPlayerCondition(const QByteArray& line)
{
    m_map->SetPlayerCondition(line);
}

void CVORNView::ClearPlayerCondition()
{
    m_map->ClearPlayerCondition();
}

void CVORNView::SetMapCaption(const QByteArray& text)
{
    m_map->SetCaption(text);
}

void CVORNView::SetTileSet(const QByteArray& line)
{
    m_map->SetTileSet(line);
}

void CVORNView::SetPlayerName(const QByteArray& line)
{
    m_map->SetPlayerName(line);
}

void CVORNView::StepAnimation()
{
    m_map->StepAnimation();
}

// Tabs of the status panel: the page under the last press.
void CVORNView::SelectTab()
{
    const int page = CStatusPanel::TabAt(m_statusPanel->LastPointerPosition());
    if (page >= 0)
        m_statusPanel->SetPage(page);
    m_statusPanel->RedrawPanel();
}

void CVORNView::SetStatus(const QByteArray& line)
{
    m_statusPanel->SetStatus(line);
}

void CVORNView::SetConditions(const QByteArray& line)
{
    m_statusPanel->SetConditions(line);
}

void CVORNView::AddUser(const QByteArray& entry)
{
    m_statusPanel->AddUser(entry);
}

// A window of its own that closes with the main window. There is one at most: a "start" while it is
// open starts it over in place.
void CVORNView::OpenSurroundMap(const QByteArray& areaName, const QByteArray& landName)
{
    if (m_surroundMap) {
        m_surroundMap->Restart(areaName, landName);
        m_surroundMap->raise();
    } else {
        m_surroundMap = new CSurroundMapDlg(areaName, landName, window());
        m_surroundMap->show();
    }
    // The movement keys act in the log, so play goes on with the window open.
    FocusLog();
}

void CVORNView::RepaintSurroundMap()
{
    if (m_surroundMap)
        m_surroundMap->update();
}

void CVORNView::AddSurroundMapRow(const QByteArray& payload)
{
    if (m_surroundMap)
        m_surroundMap->AddRow(payload);
}

void CVORNView::OpenWebPage(const QByteArray& address)
{
    if (m_shell)
        m_shell->OpenWebPage(address);
}

void CVORNView::WriteBoard()
{
    if (m_shell)
        m_shell->OpenBoardEditor();
}

void CVORNView::SetCaption(const QByteArray& caption)
{
    if (m_shell)
        m_shell->SetCaption(caption);
}

void CVORNView::ShowMessage(const QByteArray& text)
{
    if (m_shell)
        m_shell->ShowMessage(Sjis::toUnicode(text));
}

std::optional<QByteArray> CVORNView::RunPaymentDialog()
{
    std::optional<QByteArray> amount;
    if (m_shell)
        amount = m_shell->RunPaymentDialog();
    // Whatever the ending, play goes on from the log.
    FocusLog();
    return amount;
}

std::optional<NewCharacter> CVORNView::RunNewCharacterDialog()
{
    return m_shell ? m_shell->RunNewCharacterDialog() : std::nullopt;
}
