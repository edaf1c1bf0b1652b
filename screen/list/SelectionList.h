#pragma once
// The selection list's rows as the list shows them, and after them, when rows were left out, a last
// row that says so and cannot be chosen. Setting the rows costs no more than sharing the list,
// whatever its length.
#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

class SelectionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // notice empty: no last row.
    void SetRows(const QStringList& rows, const QString& notice);
    void Clear() { SetRows({}, {}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_rows;
    QString m_notice;
};

// The list view: End and Page Down go no further than the last row that can be chosen. It takes no
// input method: its digits are answers, and a digit an input method commits is taken as the key.
class SelectionListView : public QListView
{
    Q_OBJECT
public:
    using QListView::QListView;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
