#include "CVORNView.h"
#include "CBorderHandle.h"
#include "CLogLineTools.h"
#include "CCommandLineLines.h"
#include "CCommandLineSender.h"
#include "CDailyLog.h"
#include "CLogFind.h"
#include "CLogReader.h"
#include "CLogSettings.h"
#include "CMarkupEdit.h"
#include "CSelectionListPane.h"
#include "CSplitLog.h"
#include "CStatusPanel.h"
#include "IShellWindows.h"
#include "ViewLayout.h"
#include "CViewKeys.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "map/CMapWnd.h"
#include "map/CSurroundMapDlg.h"

#include <QDir>
#include <QKeyEvent>
#include <QListView>

CVORNView::CVORNView(CSettings& settings, IShellWindows* shell, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_runs(m_colors)
    , m_shell(shell ? shell : &m_noShell)
{
    if (!theApp().programFolder.isEmpty())
        m_colors.LoadColorFile(QDir(theApp().programFolder).filePath(QStringLiteral("rgb.txt")));

    m_log = new CMarkupEdit(m_runs, this);
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setAccessibleName(QString::fromUtf8(kLogName));
    // Keys move and select in the log but never change it.
    m_log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Game keys never go through an input method while the log has the focus.
    m_log->SetInputMethodAllowed(false);
    m_log->AnnounceLinesOneByOne();
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_commandLine = new CMarkupEdit(m_runs, this);
    m_commandLine->setObjectName(QStringLiteral("commandLine"));
    m_commandLine->setAccessibleName(QString::fromUtf8(kCommandLineName));
    m_commandLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_commandLine->setUndoRedoEnabled(true);  // Ctrl+Z undoes typing
    m_typedLines = new CCommandLineLines(*m_commandLine);

    m_map = new CMapWnd(m_settings, theApp().programFolder, this);
    m_map->setObjectName(QStringLiteral("map"));
    m_map->setAccessibleName(QString::fromUtf8(kMapName));

    m_statusPanel = new CStatusPanel(this);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));

    m_listPane = new CSelectionListPane(m_commandLine, m_log);
    m_split = new CSplitLog(*m_log);
    m_find = new CLogFind(*m_log, *m_split, m_commandLine);
    m_dailyLog = new CDailyLog(m_settings, this);
    m_lineTools = new CLogLineTools(m_colors, *m_dailyLog, *this, this);
    m_sender = new CCommandLineSender(*m_commandLine, *m_typedLines, *m_statusPanel, Tools(), *m_shell, this);
    m_inputBorder = new CBorderHandle(this);
    m_inputBorder->setObjectName(QStringLiteral("inputBorder"));
    ConnectParts();
    m_logSettings = new CLogSettings(m_settings, *m_log, *m_split, *m_commandLine, this);

    setMinimumSize(ViewLayout::kMinWidth, ViewLayout::kMinHeight);
    Relayout();
    m_commandLine->setFocus();
}

void CVORNView::ConnectParts()
{
    connect(m_split, &CSplitLog::layoutWanted, this, &CVORNView::Relayout);
    connect(m_inputBorder, &CBorderHandle::moved, this, &CVORNView::MoveInputBorder);
    connect(m_inputBorder, &CBorderHandle::reset, this, [this] {
        m_settings.Set(&SettingValues::log_split, 0);
        Relayout();
    });
    connect(m_find, &CLogFind::layoutWanted, this, &CVORNView::Relayout);
    connect(m_listPane, &CSelectionListPane::answered, this, &CVORNView::SendCommandLine);
    connect(m_listPane, &CSelectionListPane::layoutWanted, this, &CVORNView::Relayout);
    connect(m_listPane, &CSelectionListPane::statusTextChanged, this,
            [this](const QString& text) { m_shell->SetStatusText(text); });
    connect(m_dailyLog, &CDailyLog::warning, this, &CVORNView::Warn);
    connect(m_typedLines, &CCommandLineLines::warning, this, &CVORNView::Warn);

    m_keys = new CViewKeys(*m_log, *m_commandLine, *m_split, *m_listPane->View(), this);
    connect(m_keys, &CViewKeys::sendWanted, this, &CVORNView::SendTypedLine);
    m_log->SetLineHandler(m_lineTools);
    connect(m_log, &CMarkupEdit::linesFlushed, m_dailyLog, &CDailyLog::Flush);
    connect(m_lineTools, &CLogLineTools::attentionWanted, this, &CVORNView::attentionWanted);
    connect(m_lineTools, &CLogLineTools::hiddenCountChanged, this, &CVORNView::hiddenCountChanged);
    connect(&Tools(), &CPlayerTools::notice, this,
            [this](const QString& text) { DisplayPlainLine(Sjis::fromUnicode(text)); });
    connect(&Tools(), &CPlayerTools::commandWanted, this, [this](const QByteArray& text) {
        if (m_session)
            m_session->SendCommand(text);
    });

    connect(m_statusPanel, &CStatusPanel::clicked, m_statusPanel, &CStatusPanel::SelectTabUnderPointer);
    connect(m_statusPanel, &CStatusPanel::keyPressed, this, &CVORNView::PressKey);
    connect(m_statusPanel, &CStatusPanel::writeBoardRequested, this, &CVORNView::WriteBoard);
    connect(m_statusPanel, &CStatusPanel::styleRequested, m_sender, &CCommandLineSender::ChooseStyle);
    connect(m_statusPanel, &CStatusPanel::normalFormatRequested, m_sender, &CCommandLineSender::SetNormalFormat);
    connect(m_sender, &CCommandLineSender::lineWanted, this, &CVORNView::SendCommandLine);
    connect(m_sender, &CCommandLineSender::notice, this, &CVORNView::DisplayPlainLine);
    connect(m_statusPanel, &CStatusPanel::commandRequested, this, &CVORNView::SendCommandLine);
}

void CVORNView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CVORNView::Relayout()
{
    const ViewLayout layout =
        ViewLayout::Compute(width(), height(), m_listPane->IsShown(), m_settings.Values().log_split);
    m_map->setGeometry(layout.map);
    QRect log = layout.log;
    m_find->Place(log);
    m_split->Place(log);
    m_commandLine->setGeometry(layout.commandLine);
    if (m_listPane->IsShown())
        m_listPane->View()->setGeometry(layout.selectionList);
    m_statusPanel->setGeometry(layout.statusPanel);
    m_inputBorder->setGeometry(layout.inputBorder);
    m_inputBorder->raise();
}

void CVORNView::MoveInputBorder(int y)
{
    m_settings.Set(&SettingValues::log_split, ViewLayout::ShareAt(y, height()));
    Relayout();
}

bool CVORNView::OnCommand(int id)
{
    switch (id) {
    case CommandId::Connect:
        if (m_session)
            m_session->ConnectToServer();
        FocusLog();
        return true;
    case CommandId::Disconnect:
        m_listPane->EndCapture();
        if (m_session)
            m_session->Disconnect();
        return true;
    case CommandId::WriteBoard: WriteBoard(); return true;
    case CommandId::Settings: m_shell->OpenSettingsDialog(); return true;
    case CommandId::NameLine:
        m_map->SetNameLine(!m_map->IsNameLine());
        m_map->update();
        return true;
    case CommandId::Copy:
        m_log->Flush();
        if (!CommandLineHasFocus() && m_split->IsHeld() && m_split->Reader()->textCursor().hasSelection())
            m_split->Reader()->copy();
        else
            (CommandLineHasFocus() ? m_commandLine : m_log)->copy();
        return true;
    case CommandId::FindInLog: m_find->Open(); return true;
    case CommandId::OpenLogFolder: OpenLogFolder(); return true;
    case CommandId::Cut:
        if (CommandLineHasFocus())
            m_commandLine->cut();
        return true;
    case CommandId::Paste:
        if (CommandLineHasFocus())
            m_commandLine->paste();
        return true;
    default: return false;
    }
}

void CVORNView::SendCommandLine(const QByteArray& text)
{
    m_listPane->EndCapture();
    if (m_session)
        m_session->SendCommand(text);
}

void CVORNView::PressKey(int virtualKey)
{
    if (m_session)
        m_session->KeyCommand(virtualKey);
}

CTextZoom& CVORNView::LogZoom() const { return m_logSettings->LogZoom(); }

CTextZoom& CVORNView::CommandLineZoom() const { return m_logSettings->CommandLineZoom(); }

bool CVORNView::IsNameLineShown() const { return m_map->IsNameLine(); }

QByteArray CVORNView::ColourName(const QColor& colour) const
{
    return m_colors.FindColorName(colour.red(), colour.green(), colour.blue());
}

void CVORNView::ShowStartHint(bool characterLoaded)
{
    DisplayPlainLine(Sjis::fromUnicode(QString::fromUtf8(characterLoaded ? kStartHint : kStartHintNoCharacter)));
}

void CVORNView::FocusLog() { m_log->setFocus(); }

void CVORNView::SendTypedLine() { m_sender->SendTypedLine(m_characterFolder); }

void CVORNView::SetCharacterFolder(const QString& folder)
{
    m_characterFolder = folder;
    Tools().FollowFolder(folder);
}

void CVORNView::LoadTypedLines() { m_typedLines->Load(m_characterFolder); }

bool CVORNView::SaveTypedLines() { return m_typedLines->Save(m_characterFolder); }

void CVORNView::OpenLogFolder() { m_dailyLog->ShowFolder(m_characterFolder, *m_shell, *m_log); }

void CVORNView::SetSession(ISessionCommands* session)
{
    m_session = session;
    m_keys->SetSession(session);
}

bool CVORNView::CommandLineHasFocus() const { return m_keys->CommandLineHasFocus(); }

void CVORNView::keyPressEvent(QKeyEvent* event)
{
    if (m_keys->HandleViewKeyEvent(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

QListView* CVORNView::SelectionList() const { return m_listPane->View(); }

void CVORNView::SetListCapturing(bool on) { m_listPane->SetCapturing(on); }

void CVORNView::ClearSelectionList() { m_listPane->Clear(); }

int CVORNView::SelectionListCount() const { return m_listPane->Count(); }

void CVORNView::SelectFirstListRow() { m_listPane->SelectFirstRow(); }

void CVORNView::FocusSelectionList() { m_listPane->Focus(); }

bool CVORNView::IsListShown() const { return m_listPane->IsShown(); }

void CVORNView::ShowSelectionList(bool show) { m_listPane->Show(show); }

void CVORNView::DisplayLine(QByteArrayView markupText)
{
    if (m_listPane->IsCapturing())
        m_listPane->AddMarkupRow(markupText, m_runs);
    else
        m_log->AppendMarkupLine(markupText);
}

void CVORNView::DisplayPlainLine(const QByteArray& text) { m_log->AppendPlainLine(text); }

void CVORNView::ReceivedAll() { m_log->ShowPendingSoon(); }

void CVORNView::GameLineReceived(QByteArrayView markupText) { m_lineTools->GameLineReceived(markupText); }

CPlayerTools& CVORNView::Tools() { return m_lineTools->Tools(); }

void CVORNView::SetSpeaker(CLineSpeaker* speaker) { m_lineTools->SetSpeaker(speaker); }

int CVORNView::HiddenCount() const { return m_lineTools->HiddenCount(); }

void CVORNView::ResetHiddenCount() { m_lineTools->ResetHiddenCount(); }

void CVORNView::OpenLogFile(const QString& folder) { m_dailyLog->Open(folder); }

void CVORNView::CloseLogFile() { m_dailyLog->Close(); }

void CVORNView::Warn(const QString& text) { m_shell->ShowMessage(text); }

void CVORNView::MapLine(const QByteArray& line) { m_map->MapLine(line); }

void CVORNView::Map57Line(const QByteArray& line) { m_map->Map57Line(line); }

void CVORNView::SetPlayerCondition(const QByteArray& line) { m_map->SetPlayerCondition(line); }

void CVORNView::ClearPlayerCondition() { m_map->ClearPlayerCondition(); }

void CVORNView::SetMapCaption(const QByteArray& text) { m_map->SetCaption(text); }

void CVORNView::SetLandName(const QByteArray& name) { m_map->SetLandName(name); }

void CVORNView::SetTileSet(const QByteArray& line) { m_map->SetTileSet(line); }

void CVORNView::SetPlayerName(const QByteArray& line)
{
    Tools().SetCharacterName(Sjis::toUnicode(line.mid(6)));
    m_map->SetPlayerName(line);
}

void CVORNView::StepAnimation() { m_map->StepAnimation(); }

void CVORNView::SetStatus(const QByteArray& line) { m_statusPanel->SetStatus(line); }

void CVORNView::SetConditions(const QByteArray& line) { m_statusPanel->SetConditions(line); }

void CVORNView::AddUser(const QByteArray& entry) { m_statusPanel->AddUser(entry); }

// A window of its own that closes with the main window. There is one at most: a "start" while it is
// open starts it over in place.
void CVORNView::OpenSurroundMap(const QByteArray& areaName, const QByteArray& landName)
{
    // The result must be stored, as repaints and rows go through m_surroundMap.
    m_surroundMap = CSurroundMapDlg::Open(m_surroundMap, areaName, landName, window());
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

void CVORNView::OpenWebPage(const QByteArray& address) { m_shell->OpenWebPage(address); }

void CVORNView::WriteBoard() { m_shell->OpenBoardEditor(); }

void CVORNView::ShowMessage(const QByteArray& text) { m_shell->ShowMessage(Sjis::toUnicode(text)); }

std::optional<QByteArray> CVORNView::RunPaymentDialog()
{
    std::optional<QByteArray> amount = m_shell->RunPaymentDialog();
    // Whatever the ending, play goes on from the log.
    FocusLog();
    return amount;
}

std::optional<NewCharacter> CVORNView::RunNewCharacterDialog() { return m_shell->RunNewCharacterDialog(); }
