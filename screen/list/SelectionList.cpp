/*
 * Serves a list of choices, with an optional notice row after them, to a list view that is worked
 * by keys. Model and view meet in the item flags: the model gives the notice none, and the view's
 * cursor movement looks for the selectable flag. The view also turns input methods away, and
 * passes on what one sends all the same.
 */
#include "SelectionList.h"
#include "CommittedKeys.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

void SelectionListModel::SetRows(const QStringList& rows, const QString& notice)
{
    beginResetModel();
    m_rows = rows;
    m_notice = notice;
    endResetModel();
}

int SelectionListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // With 5 choices and a notice this is 6, and the notice is row 5, equal to m_rows.size(),
    // which data() and flags() test for.
    return int(m_rows.size()) + (m_notice.isEmpty() ? 0 : 1);
}

QVariant SelectionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const int row = index.row();
    if (row < m_rows.size())
        return m_rows.at(row);
    if (row == m_rows.size() && !m_notice.isEmpty())
        return m_notice;
    return {};
}

Qt::ItemFlags SelectionListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;  // the notice: never selected, never answered
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QModelIndex SelectionListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveEnd) {
        const QModelIndex index = QListView::moveCursor(action, modifiers);
        // A page down that would end on the notice, or find no row past the last choice.
        if (action != MovePageDown || (index.flags() & Qt::ItemIsSelectable))
            return index;
    }
    // Walks up from the bottom: with 5 choices and a notice, row 5 is passed over and row 4
    // returned. Without a selectable, visible row the index is invalid.
    for (int row = model()->rowCount(rootIndex()) - 1; row >= 0; --row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        if ((index.flags() & Qt::ItemIsSelectable) && !isRowHidden(row))
            return index;
    }
    return {};
}

QVariant SelectionListView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QListView::inputMethodQuery(query);
}

void SelectionListView::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    if (!event->preeditString().isEmpty())
        QGuiApplication::inputMethod()->reset();
    CommittedKeys::Deliver(this, *event);
}

void SelectionListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // A composition under way is dropped, then the platform is made to ask for ImEnabled again,
    // which inputMethodQuery() answers with false.
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    inputMethod->reset();
    inputMethod->update(Qt::ImEnabled);
}
