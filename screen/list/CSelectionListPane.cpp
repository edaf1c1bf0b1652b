#include "CSelectionListPane.h"
#include "ListChoice.h"
#include "MarkupFormat.h"
#include "MarkupRunTable.h"
#include "SelectionList.h"
#include "VirtualKeyMap.h"

#include "core/Sjis.h"
#include "core/VirtualKey.h"

#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>

CSelectionListPane::CSelectionListPane(QWidget* commandLine, QWidget* log)
    : QObject(commandLine->parentWidget())
    , m_commandLine(commandLine)
    , m_log(log)
{
    // The view and this pane share the command line's parent as their owner, and the model belongs
    // to the view.
    m_list = new SelectionListView(commandLine->parentWidget());
    m_list->setObjectName(QStringLiteral("selectionList"));
    m_list->setAccessibleName(QStringLiteral("選択リスト"));
    // Rows are put in order by m_rows, all at once; the view only shows them.
    m_model = new SelectionListModel(m_list);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setFont(MarkupFormat::BaseFormat().font());
    m_list->installEventFilter(this);
    m_list->hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSelectionListPane::Refresh);
    connect(m_list, &QListView::doubleClicked, this, [this] { SendChoice(); });
}

bool CSelectionListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab has no meaning in the list: the focus stays until the list is answered or closed.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
        // Keys that Key does not want go on to the view, which uses them for moving and selecting.
        if (Key(VirtualKeyMap::FromEvent(*key)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CSelectionListPane::Key(int key)
{
    if (key == VirtualKey::Return) {
        SendChoice();
        return true;
    }
    if (key == VirtualKey::Escape || key == VirtualKey::Decimal) {
        Show(false);
        return true;
    }
    // Zero stands for no digit, so the 0 keys are not taken as an answer.
    int digit = 0;
    if (key >= VirtualKey::Numpad(1) && key <= VirtualKey::Numpad(9))
        digit = key - VirtualKey::Numpad0;
    else if (key >= '1' && key <= '9')
        digit = key - '0';
    if (digit == 0)
        return false;
    Show(false);
    emit answered(QByteArray(1, char('0' + digit)));
    return true;
}

void CSelectionListPane::SendChoice()
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model promises no order, while ListChoice::Answer expects ascending rows.
    std::sort(rows.begin(), rows.end());
    if (const auto answer = ListChoice::Answer(rows, m_pageOffset))
        emit answered(*answer);
    Show(false);
}

void CSelectionListPane::Show(bool show)
{
    if (show) {
        // In an inactive window hasFocus() is false even for the widget that will get the focus
        // back, so the window's focusWidget() is asked as well.
        m_focusWasOnLog = !(m_commandLine->hasFocus() || m_commandLine->window()->focusWidget() == m_commandLine);
        // Set before layoutWanted is emitted, so that a slot asking IsShown gets the new state.
        m_shown = true;
        emit layoutWanted();
        m_list->show();
        m_list->repaint();
        emit statusTextChanged(QString::fromUtf8(kStatusText));
    } else {
        m_shown = false;
        m_list->hide();
        emit layoutWanted();
        (m_focusWasOnLog ? m_log : m_commandLine)->setFocus();
        emit statusTextChanged(QString());
    }
}

void CSelectionListPane::AddRow(const QString& row)
{
    m_rows.Add(row);
    // A running timer is left alone: restarting it for each row would put off the display for as
    // long as rows keep coming.
    if (!m_timer.isActive())
        m_timer.start(m_refreshMs);
}

void CSelectionListPane::AddMarkupRow(QByteArrayView markupText, MarkupRunTable& runs)
{
    QByteArray row = runs.ParseMarkup(markupText);
    if (row.endsWith('\n'))
        row.chop(1);
    AddRow(Sjis::toUnicode(row));
}

void CSelectionListPane::EndCapture()
{
    if (m_capturing) {
        m_capturing = false;
        Show(false);
    }
}

void CSelectionListPane::Clear()
{
    m_timer.stop();
    m_rows.Clear();
    // Has to go back to zero together with the count in m_rows, since Refresh compares the two.
    m_shownDropped = 0;
    m_model->Clear();
}

void CSelectionListPane::Refresh()
{
    m_timer.stop();
    // The time for sorting and filling sets the next wait at four times its length, within 50 to
    // 1000 ms: 10 ms of work gives 50, 100 ms gives 400 and 300 ms gives 1000.
    QElapsedTimer elapsed;
    elapsed.start();
    const bool sorted = m_rows.Sort();
    // With no new rows and the same number left out, the model is not touched. A change in that
    // number alone still has to update the last row's text.
    if (!sorted && m_shownDropped == m_rows.Dropped())
        return;
    m_shownDropped = m_rows.Dropped();
    m_model->SetRows(m_rows.Rows(),
                     m_shownDropped > 0 ? QString::fromUtf8(kDroppedRows).arg(m_shownDropped) : QString());
    // A long list that keeps arriving is shown in ever larger steps.
    m_refreshMs = int(qBound(qint64(kRefreshMs), 4 * elapsed.elapsed(), qint64(kMaxRefreshMs)));
}

int CSelectionListPane::Count()
{
    Refresh();
    // Counts the rows kept, without the extra row that tells how many were left out.
    return int(m_rows.Rows().size());
}

void CSelectionListPane::SelectFirstRow()
{
    Refresh();
    // The list is complete: its order needs no keys any more.
    m_rows.ReleaseKeys();
    if (!m_rows.Rows().isEmpty())
        m_list->selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::ClearAndSelect);
}

void CSelectionListPane::Focus()
{
    Refresh();
    m_list->setFocus();
}
