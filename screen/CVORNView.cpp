#include "CVORNView.h"
#include "CFindBar.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CStatusPanel.h"
#include "CTypedLines.h"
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

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QListView>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace {

// The bar between the held part and the live pane of a split log; dragging it moves the border.
class SplitHandle : public QWidget
{
public:
    SplitHandle(QWidget* parent, std::function<void(int viewY)> moved) : QWidget(parent), m_moved(std::move(moved))
    {
        setObjectName(QStringLiteral("logSplitHandle"));
        setCursor(Qt::SplitVCursor);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
        setPalette(palette);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_moved(mapToParent(event->position().toPoint()).y());
    }

private:
    std::function<void(int)> m_moved;
};

// Complete lines of a log document: the last block is the empty line after the last line break.
int DocumentLines(const QTextDocument* doc) { return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0); }

template <typename Edit>
std::pair<int, int> VisibleBlocks(const Edit* edit)
{
    const QRect area = edit->viewport()->rect();
    return {edit->cursorForPosition(area.topLeft()).blockNumber(),
            edit->cursorForPosition(area.bottomLeft()).blockNumber()};
}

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

CVORNView::CVORNView(IShellWindows* shell, QWidget* parent) : QWidget(parent), m_runs(m_colors), m_shell(shell)
{
    if (!theApp().programFolder.isEmpty())
        m_colors.LoadColorFile(QDir(theApp().programFolder).filePath(QStringLiteral("rgb.txt")));

    m_log = new CMarkupEdit(LogId, m_runs, this);
    m_log->setObjectName(QStringLiteral("log"));
    // Keys move and select in the log but never change it.
    m_log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Game keys never go through an input method while the log has the focus.
    m_log->SetInputMethodAllowed(false);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->SetLogWrap(theApp().settings.log_wrap);

    m_commandLine = new CMarkupEdit(CommandLineId, m_runs, this);
    m_commandLine->setObjectName(QStringLiteral("commandLine"));
    m_commandLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_commandLine->setUndoRedoEnabled(true);  // Ctrl+Z undoes typing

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

    // Reading back: the history behind the log, the held part, its handle and the new-lines marker.
    m_history.SetCapacity(qMax(CLogHistory::kDefaultCapacity, theApp().settings.log_cnt));
    m_log->SetHistory(&m_history);
    m_reader = new CLogReader(this);
    m_reader->SetLogWrap(theApp().settings.log_wrap);
    m_reader->hide();
    m_splitHandle = new SplitHandle(this, [this](int y) {
        const QRect log = m_log->geometry().united(m_reader->geometry());
        m_liveShare = double(log.bottom() - y) / qMax(1, log.height() - ViewLayout::kSplitHandle);
        Relayout();
    });
    m_splitHandle->hide();
    m_newLinesMarker = new QLabel(this);
    m_newLinesMarker->setObjectName(QStringLiteral("newLinesMarker"));
    m_newLinesMarker->setStyleSheet(
        QStringLiteral("QLabel { background: #ffffe0; border: 1px solid gray; padding: 1px 4px; }"));
    m_newLinesMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_newLinesMarker->hide();
    m_heldSyncTimer.setSingleShot(true);
    connect(&m_heldSyncTimer, &QTimer::timeout, this, [this] { SyncHeldLog(false); });
    connect(m_reader, &CLogReader::scrolledByPlayer, this, &CVORNView::HeldScrolled);
    connect(m_log, &CMarkupEdit::linesFlushed, this, &CVORNView::LogLinesFlushed);
    // The scroll bar moved by the player (thumb, arrows, track) opens the split once it has moved.
    connect(m_log->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        if (!m_follow.IsHolding())
            QTimer::singleShot(0, this, &CVORNView::LogScrolledBack);
    });
    m_log->viewport()->installEventFilter(this);

    m_findBar = new CFindBar(this);
    m_findBar->hide();
    connect(m_findBar, &CFindBar::textChanged, this, &CVORNView::FindTextChanged);
    connect(m_findBar, &CFindBar::next, this, [this] { FindNext(true); });
    connect(m_findBar, &CFindBar::previous, this, [this] { FindNext(false); });
    connect(m_findBar, &CFindBar::closeRequested, this, &CVORNView::CloseFindBar);

    const auto filter = [this](CMarkupEdit& source, QKeyEvent& event) { return FilterKey(source, event); };
    m_log->SetKeyFilter(filter);
    m_commandLine->SetKeyFilter(filter);
    // Key releases tell a held key's repeats from new presses.
    m_log->installEventFilter(this);
    m_commandLine->installEventFilter(this);
    m_log->SetLineWriter([this](QByteArrayView line) { WriteLogLine(line); });
    connect(m_log, &CMarkupEdit::linesFlushed, this, &CVORNView::FlushLogFile);
    m_log->SetLineDecorator([this](CLogBuffer::Block& line) { m_playerTools.Amend(line.text, line.overlays); });
    // Only a player who is elsewhere is alerted, so lines are looked at only then.
    m_log->SetLineObserver([this](const MarkupLine& line) {
        if (!window()->isActiveWindow() && m_playerTools.WantsAlert(line.text))
            emit attentionWanted(line.text.trimmed());
    });
    m_playerTools.SetReporter([this](const QString& text) { DisplayPlainLine(Sjis::fromUnicode(text)); });

    connect(m_list, &QListView::doubleClicked, this, [this] { SendListChoice(); });
    connect(m_statusPanel, &CStatusPanel::clicked, this, &CVORNView::SelectTab);
    connect(m_statusPanel, &CStatusPanel::keyPressed, this, &CVORNView::PressKey);
    connect(m_statusPanel, &CStatusPanel::writeBoardRequested, this, &CVORNView::WriteBoard);
    connect(m_statusPanel, &CStatusPanel::styleRequested, this, &CVORNView::ChooseStyle);
    connect(m_statusPanel, &CStatusPanel::normalFormatRequested, this, &CVORNView::SetNormalFormat);
    connect(m_statusPanel, &CStatusPanel::commandRequested, this, &CVORNView::SendCommandLine);

    setMinimumSize(ViewLayout::kMinWidth, ViewLayout::kMinHeight);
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
    m_session.logFolder = [&document] { return document.session().logFolder; };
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
    QRect log = layout.log;
    if (m_findBar && !m_findBar->isHidden()) {
        const int barHeight = qMin(m_findBar->sizeHint().height(), log.height() / 2);
        m_findBar->setGeometry(log.x(), log.bottom() + 1 - barHeight, log.width(), barHeight);
        log.setHeight(log.height() - barHeight);
    }
    if (m_follow.IsHolding()) {
        const ViewLayout::LogSplit split = ViewLayout::SplitLog(log, m_liveShare);
        m_reader->setGeometry(split.held);
        m_splitHandle->setGeometry(split.handle);
        m_log->setGeometry(split.live);
        ShowNewLines();
    } else {
        m_log->setGeometry(log);
    }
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
    case CommandId::WriteBoard: WriteBoard(); return true;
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
        if (!CommandLineHasFocus() && m_follow.IsHolding() && m_reader->textCursor().hasSelection())
            m_reader->copy();
        else
            (CommandLineHasFocus() ? m_commandLine : m_log)->copy();
        return true;
    case CommandId::FindInLog: OpenFindBar(); return true;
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
    m_reader->SetLogWrap(theApp().settings.log_wrap);
    m_history.SetCapacity(qMax(CLogHistory::kDefaultCapacity, theApp().settings.log_cnt));
}

bool CVORNView::IsNameLineShown() const { return m_map->IsNameLine(); }

void CVORNView::ShowStartHint(bool characterLoaded)
{
    DisplayPlainLine(Sjis::fromUnicode(QString::fromUtf8(characterLoaded ? kStartHint : kStartHintNoCharacter)));
}

void CVORNView::FocusLog() { m_log->setFocus(); }

// --- the command line ---------------------------------------------------------------------------

void CVORNView::SendTypedLine()
{
    // A new character's folder came up mid-session: what was typed before this line is the previous
    // character's too, and the new one's from now on.
    if (CharacterFolder() != m_typedFolder) {
        QStringList before = TypedLines();
        const QTextCursor caret = m_commandLine->textCursor();
        if (caret.block() == m_commandLine->document()->lastBlock() && !caret.block().text().isEmpty()
            && !before.isEmpty())
            before.removeLast();
        QString error;
        if (!m_typedFolder.isEmpty() && !CTypedLines::Save(m_typedFolder, before, &error) && m_shell)
            m_shell->ShowMessage(QString::fromUtf8(kTypedLinesWarning).arg(error));
        m_typedFolder = CharacterFolder();
    }
    QString unmappable;
    const QByteArray text = m_commandLine->EncodeCaretLine(&unmappable);
    if (!unmappable.isEmpty())
        DisplayPlainLine(UnmappableNotice(unmappable));
    const int mode = m_statusPanel->ChatMode();
    if (mode == CStatusPanel::ChatNormal) {
        // Aliases act only on lines typed in the normal chat mode.
        Tools();
        for (const QByteArray& line : m_playerTools.Expand(text))
            SendCommandLine(line);
    } else {
        for (const QByteArray& line : CStatusPanel::ChatLines(mode, text, m_statusPanel->SelectedUsers()))
            SendCommandLine(line);
    }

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
    BoundCommandLine();
}

// The oldest lines beyond the kept number go, so that a long session does not grow without end.
void CVORNView::BoundCommandLine()
{
    QTextDocument* doc = m_commandLine->document();
    const int excess = doc->blockCount() - (CTypedLines::kMaxLines + 1);
    if (excess <= 0)
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(doc->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QStringList CVORNView::TypedLines() const
{
    m_commandLine->Flush();
    QStringList lines;
    const QTextDocument* doc = m_commandLine->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    // The fresh line the caret waits on is not a line typed.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() > CTypedLines::kMaxLines)
        lines = lines.mid(lines.size() - CTypedLines::kMaxLines);
    return lines;
}

void CVORNView::SetTypedLines(const QStringList& lines)
{
    m_commandLine->Flush();
    m_commandLine->clear();
    const QTextCharFormat& base = MarkupFormat::BaseFormat();
    QTextCursor cursor(m_commandLine->document());
    for (const QString& line : lines) {
        cursor.insertText(line, base);
        cursor.insertBlock(cursor.blockFormat(), base);
    }
    m_commandLine->document()->clearUndoRedoStacks();
    cursor.movePosition(QTextCursor::End);
    m_commandLine->setTextCursor(cursor);
    m_commandLine->setCurrentCharFormat(base);
    m_commandLine->ensureCursorVisible();
}

QString CVORNView::CharacterFolder() const { return m_session.logFolder ? m_session.logFolder() : QString(); }

void CVORNView::LoadTypedLines()
{
    m_typedFolder = CharacterFolder();
    SetTypedLines(CTypedLines::Load(m_typedFolder));
}

bool CVORNView::SaveTypedLines()
{
    const QStringList lines = TypedLines();
    const QString folder = CharacterFolder();
    QString error;
    // The lines were loaded for (or first typed by) the character of m_typedFolder; when the session
    // has moved on to another folder since, both get them, and the new one is theirs from now on.
    bool saved = m_typedFolder.isEmpty() || m_typedFolder == folder || CTypedLines::Save(m_typedFolder, lines, &error);
    saved = CTypedLines::Save(folder, lines, &error) && saved;
    m_typedFolder = folder;
    if (saved)
        return true;
    const QString text = QString::fromUtf8(kTypedLinesWarning).arg(error);
    if (m_shell)
        m_shell->ShowMessage(text);
    else
        qWarning("%s", qPrintable(text));
    return false;
}

void CVORNView::OpenLogFolder()
{
    const QString folder = CharacterFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString text =
            QString::fromUtf8(kNoLogFolder)
                .arg(folder.isEmpty() ? QStringLiteral("(キャラクター未選択)") : QDir::toNativeSeparators(folder));
        if (m_shell)
            m_shell->ShowMessage(text);
        return;
    }
    // The path first: a desktop without a file manager may take the request and show nothing.
    DisplayPlainLine(Sjis::fromUnicode(QStringLiteral("ログフォルダ: %1").arg(QDir::toNativeSeparators(folder))));
    if ((!m_openFolder || !m_openFolder(folder)) && m_shell)
        m_shell->ShowMessage(QStringLiteral("ログフォルダを開けません: %1").arg(QDir::toNativeSeparators(folder)));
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

void CVORNView::SetNormalFormat() { m_commandLine->setCurrentCharFormat(MarkupFormat::BaseFormat()); }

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
    if (LogScrollKey(source, event))
        return true;
    // With Alt a key is the frame's accelerator or nothing: never a game key, never typed.
    if (event.modifiers() & Qt::AltModifier)
        return true;
    const int key = VirtualKeyMap::FromEvent(event);
    // Enter that reaches the command line while an input method composes finishes the composition.
    if (&source == m_commandLine && key == VirtualKey::Return && m_commandLine->IsComposing()) {
        QGuiApplication::inputMethod()->commit();
        return true;
    }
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
    if (watched == m_log->viewport()) {
        if (event->type() == QEvent::Wheel) {
            // Wheel up leaves the end: the log splits, and the held part takes the wheel.
            if (!m_follow.IsHolding() && static_cast<QWheelEvent*>(event)->angleDelta().y() > 0)
                HoldLog(LogTopSerial());
            if (m_follow.IsHolding()) {
                QCoreApplication::sendEvent(m_reader->viewport(), event);
                if (m_reader->verticalScrollBar()->maximum() == 0)
                    FollowLog(CLogFollow::Event::ReachedEnd);  // nothing to read back
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress && m_follow.IsHolding()) {
            FollowLog(CLogFollow::Event::LivePaneClicked);
        }
        return false;
    }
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
    m_listModel->SetRows(m_listRows.Rows(),
                         m_listShownDropped > 0 ? QString::fromUtf8(kListDroppedRows).arg(m_listShownDropped)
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

CPlayerTools& CVORNView::Tools()
{
    m_playerTools.FollowFolder(m_session.logFolder ? m_session.logFolder() : QString());
    return m_playerTools;
}

void CVORNView::DisplayLine(const QByteArray& markupText)
{
    if (!m_listCapturing) {
        Tools();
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

void CVORNView::DisplayPlainLine(const QByteArray& text) { m_log->AppendPlainLine(text); }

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

void CVORNView::MapLine(const QByteArray& line) { m_map->MapLine(line); }

void CVORNView::Map57Line(const QByteArray& line) { m_map->Map57Line(line); }

void CVORNView::SetPlayerCondition(const QByteArray& line) { m_map->SetPlayerCondition(line); }

void CVORNView::ClearPlayerCondition() { m_map->ClearPlayerCondition(); }

void CVORNView::SetMapCaption(const QByteArray& text) { m_map->SetCaption(text); }

void CVORNView::SetTileSet(const QByteArray& line) { m_map->SetTileSet(line); }

void CVORNView::SetPlayerName(const QByteArray& line)
{
    m_playerTools.SetCharacterName(Sjis::toUnicode(line.mid(6)));
    m_map->SetPlayerName(line);
}

void CVORNView::StepAnimation() { m_map->StepAnimation(); }

// Tabs of the status panel: the page under the last press.
void CVORNView::SelectTab()
{
    const int page = CStatusPanel::TabAt(m_statusPanel->LastPointerPosition());
    if (page >= 0)
        m_statusPanel->SetPage(page);
    m_statusPanel->RedrawPanel();
}

void CVORNView::SetStatus(const QByteArray& line) { m_statusPanel->SetStatus(line); }

void CVORNView::SetConditions(const QByteArray& line) { m_statusPanel->SetConditions(line); }

void CVORNView::AddUser(const QByteArray& entry) { m_statusPanel->AddUser(entry); }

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

// --- reading back: the split log ----------------------------------------------------------------

// Main-keyboard page keys read back, End follows again; the number pad's meanings stay game keys.
bool CVORNView::LogScrollKey(CMarkupEdit& source, QKeyEvent& event)
{
    if (event.modifiers() & (Qt::KeypadModifier | Qt::AltModifier))
        return false;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const int key = event.key();
    if (&source == m_commandLine) {
        if (ctrl && key == Qt::Key_End && m_follow.IsHolding())
            FollowLog(CLogFollow::Event::EndKey);
        return false;  // the caret moves as well
    }
    if (&source != m_log || ctrl)
        return false;
    if (key == Qt::Key_PageUp) {
        if (!m_follow.IsHolding())
            HoldLog(LogTopSerial());
        m_reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        if (m_reader->verticalScrollBar()->maximum() == 0)
            FollowLog(CLogFollow::Event::ReachedEnd);  // nothing to read back
        return true;
    }
    if (!m_follow.IsHolding())
        return false;
    if (key == Qt::Key_PageDown) {
        m_reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    }
    if (key == Qt::Key_End) {
        FollowLog(CLogFollow::Event::EndKey);
        return true;
    }
    return false;
}

// The history serial of the line at the top of the log control.
qint64 CVORNView::LogTopSerial() const
{
    const int top = m_log->cursorForPosition(QPoint(0, 0)).blockNumber();
    // The history ends with the lines still waiting for the document, after the document's lines.
    const qint64 serial = m_history.EndSerial() - m_log->PendingBlocks() - (DocumentLines(m_log->document()) - top);
    return qBound(m_history.FirstSerial(), serial, m_history.EndSerial());
}

void CVORNView::LogScrolledBack()
{
    const QScrollBar* bar = m_log->verticalScrollBar();
    if (!m_follow.IsHolding() && bar->value() < bar->maximum())
        HoldLog(LogTopSerial());
}

void CVORNView::HoldLog(qint64 topSerial)
{
    if (!m_follow.IsHolding()) {
        m_follow.Handle(CLogFollow::Event::ScrolledBack, topSerial);
        m_seenEnd = m_history.EndSerial();
        m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_reader->show();
        m_splitHandle->show();
        m_newLinesMarker->show();
        Relayout();  // the held part has its size before its scroll range is set
        m_reader->SetLineDecorator(m_log->Decorator());
        m_reader->Load(m_history);
        m_heldBehind = false;
        m_log->ScrollToEnd();
        m_newLinesMarker->raise();
    } else {
        m_follow.Handle(CLogFollow::Event::Scrolled, topSerial);
    }
    m_reader->ScrollToSerial(topSerial);
    ShowNewLines();
    ShowFindMatches();
}

void CVORNView::FollowLog(CLogFollow::Event why)
{
    if (!m_follow.Handle(why))
        return;
    m_heldSyncTimer.stop();
    m_reader->hide();
    m_splitHandle->hide();
    m_newLinesMarker->hide();
    m_reader->Unload();
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Relayout();
    m_log->ScrollToEnd();
    ShowFindMatches();
}

void CVORNView::HeldScrolled()
{
    if (!m_follow.IsHolding())
        return;
    // The end is the history's end: what waits is taken first, where the player scrolled to.
    if (m_heldBehind)
        SyncHeldLog(true);
    if (m_reader->AtEnd()) {
        FollowLog(CLogFollow::Event::ReachedEnd);
        return;
    }
    m_follow.Handle(CLogFollow::Event::Scrolled, m_reader->TopSerial());
    ShowFindMatches();
}

void CVORNView::LogLinesFlushed()
{
    const qint64 end = m_history.EndSerial();
    const int arrived = int(end - m_seenEnd);
    m_seenEnd = end;
    if (m_follow.IsHolding()) {
        m_follow.LinesArrived(arrived);
        m_heldBehind = m_heldBehind || arrived > 0;
        ShowNewLines();
        // The held part catches up at its own pace, so that a flood is not laid out twice as often.
        if (!m_heldSyncTimer.isActive())
            m_heldSyncTimer.start(m_heldSyncDelayMs);
    }
    if (!m_findBar->isHidden()) {
        MatchLines(m_matchedEnd);
        ShowFindMatches();
    }
}

void CVORNView::SyncHeldLog(bool force)
{
    m_heldSyncTimer.stop();
    if (!m_follow.IsHolding())
        return;
    m_heldBehind = m_history.EndSerial() > m_reader->EndSerial() || m_history.FirstSerial() > m_reader->FirstSerial();
    if (!m_heldBehind)
        return;
    if (!force) {
        // Lines added below what the player reads change nothing on screen: they wait until the
        // player scrolls or sees the end, unless the line read is going.
        const int lastShown = VisibleBlocks(m_reader).second;
        const bool seesEnd = lastShown >= m_reader->document()->blockCount() - 2;
        const bool readLineGone = m_history.FirstSerial() > m_reader->TopSerial();
        if (!seesEnd && !readLineGone)
            return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // On the timer, a flood is taken a few screens at a time; the rest when the player scrolls.
    m_reader->Sync(m_history, force ? CLogReader::kAll : kHeldSyncLines);
    m_heldBehind = m_reader->EndSerial() < m_history.EndSerial();
    if (m_follow.Trimmed(m_reader->FirstSerial()))
        m_reader->ScrollToSerial(m_follow.TopSerial());
    m_heldSyncDelayMs = int(qBound(qint64(50), 8 * elapsed.elapsed(), qint64(2000)));
    ShowFindMatches();
}

void CVORNView::ShowNewLines()
{
    if (!m_follow.IsHolding())
        return;
    m_newLinesMarker->setText(QStringLiteral("新着 %1 行").arg(m_follow.NewLines()));
    m_newLinesMarker->adjustSize();
    const QRect held = m_reader->geometry();
    const int bar = m_reader->verticalScrollBar()->isVisible() ? m_reader->verticalScrollBar()->width() : 0;
    m_newLinesMarker->move(held.right() - bar - m_newLinesMarker->width() - 4,
                           held.bottom() - m_newLinesMarker->height() - 4);
    m_newLinesMarker->raise();
}

// --- find in the log ----------------------------------------------------------------------------

void CVORNView::OpenFindBar()
{
    if (m_findBar->isHidden()) {
        QWidget* focus = window()->focusWidget();
        m_focusBeforeFind = focus && focus != m_findBar->Field() ? focus : nullptr;
        m_findBar->show();
        Relayout();
    }
    m_findBar->Field()->setFocus();
    m_findBar->Field()->selectAll();
    if (!m_findBar->Text().isEmpty())
        FindTextChanged(m_findBar->Text());
}

void CVORNView::CloseFindBar()
{
    if (m_findBar->isHidden())
        return;
    m_findBar->hide();
    m_matches.clear();
    m_currentMatch = -1;
    ShowFindMatches();
    Relayout();
    (m_focusBeforeFind ? m_focusBeforeFind.data() : static_cast<QWidget*>(m_commandLine))->setFocus();
}

void CVORNView::FindTextChanged(const QString& text)
{
    // Lines still waiting are laid out first: they would be matched on arrival and then again below.
    m_log->Flush();
    m_matcher = CTextMatcher(text);
    m_matches.clear();
    m_currentMatch = -1;
    MatchLines(m_history.FirstSerial());
    ShowFindMatches();
}

// Searches the history from the serial on; matches in lines the history dropped go.
void CVORNView::MatchLines(qint64 from)
{
    const qint64 first = m_history.FirstSerial();
    qsizetype gone = 0;
    while (gone < m_matches.size() && m_matches[gone].serial < first)
        ++gone;
    if (gone > 0) {
        m_matches.remove(0, gone);
        m_currentMatch = m_currentMatch < gone ? -1 : m_currentMatch - int(gone);
    }
    if (!m_matcher.IsEmpty()) {
        for (qint64 serial = qMax(from, first); serial < m_history.EndSerial(); ++serial) {
            for (const CTextMatcher::Match& match : m_matcher.FindAll(m_history.Text(serial)))
                m_matches.append({serial, match});
        }
    }
    m_matchedEnd = m_history.EndSerial();
    m_findBar->ShowCount(m_currentMatch, int(m_matches.size()));
}

void CVORNView::FindNext(bool older)
{
    if (m_matches.isEmpty())
        return;
    const int count = int(m_matches.size());
    if (m_currentMatch >= 0) {
        m_currentMatch = (m_currentMatch + (older ? count - 1 : 1)) % count;
    } else if (m_follow.IsHolding()) {
        // From where the player reads: older is above the top line, newer from it down.
        const qint64 top = m_follow.TopSerial();
        const auto after = std::lower_bound(m_matches.cbegin(), m_matches.cend(), top,
                                            [](const FindMatch& m, qint64 serial) { return m.serial < serial; });
        const int at = int(after - m_matches.cbegin());
        m_currentMatch = older ? (at + count - 1) % count : at % count;
    } else {
        // From the end: the newest match.
        m_currentMatch = count - 1;
    }
    const qint64 serial = m_matches[m_currentMatch].serial;
    if (!m_follow.IsHolding())
        HoldLog(serial);
    SyncHeldLog(true);
    m_reader->ShowSerial(serial);
    m_follow.Handle(CLogFollow::Event::Scrolled, m_reader->TopSerial());
    m_findBar->ShowCount(m_currentMatch, count);
    ShowFindMatches();
}

// Highlights the matches in the lines on screen, of the held part and of the log control.
void CVORNView::ShowFindMatches()
{
    QTextCharFormat found;
    found.setBackground(QColor(255, 240, 120));
    QTextCharFormat current;
    current.setBackground(QColor(255, 150, 50));

    const auto selections = [&](QTextDocument* doc, qint64 baseSerial, std::pair<int, int> blocks) {
        QList<QTextEdit::ExtraSelection> list;
        if (m_findBar->isHidden() || m_matches.isEmpty())
            return list;
        const qint64 from = baseSerial + blocks.first;
        const qint64 to = baseSerial + blocks.second;
        auto it = std::lower_bound(m_matches.cbegin(), m_matches.cend(), from,
                                   [](const FindMatch& m, qint64 serial) { return m.serial < serial; });
        for (; it != m_matches.cend() && it->serial <= to; ++it) {
            const QTextBlock block = doc->findBlockByNumber(int(it->serial - baseSerial));
            // A line the part does not show yet (the held part catches up on a timer).
            if (!block.isValid() || it->match.position + it->match.length > block.length() - 1)
                continue;
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(doc);
            selection.cursor.setPosition(block.position() + it->match.position);
            selection.cursor.setPosition(block.position() + it->match.position + it->match.length,
                                         QTextCursor::KeepAnchor);
            selection.format = (it - m_matches.cbegin()) == m_currentMatch ? current : found;
            list.append(selection);
        }
        return list;
    };
    if (m_follow.IsHolding())
        m_reader->setExtraSelections(
            selections(m_reader->document(), m_reader->FirstSerial(), VisibleBlocks(m_reader)));
    else
        m_reader->setExtraSelections({});
    const qint64 logBase = m_history.EndSerial() - m_log->PendingBlocks() - DocumentLines(m_log->document());
    m_log->setExtraSelections(selections(m_log->document(), logBase, VisibleBlocks(m_log)));
}
