#pragma once
// The selection list while a server list is answered: the rows received so far, shown in list
// order on a timer that slows down for a long list, and its keys: Enter sends the choice, 1-9 a
// number, Esc or "." closes it. While it is shown the status bar says how to cancel; when it closes,
// the focus goes back to the command line or the log, whichever had it. Its place is the view's.
#include "ListRows.h"

#include <QObject>
#include <QTimer>

class MarkupRunTable;
class QListView;
class QWidget;
class SelectionListModel;

class CSelectionListPane : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kStatusText = "キャンセルは[ESC] または [.] ボタン";
    // The last row of a list that kept fewer rows than it was sent; %1 is the number left out.
    static constexpr auto kDroppedRows = "（ほか %1 行は表示していません）";
    static constexpr int kRefreshMs = 50;
    static constexpr int kMaxRefreshMs = 1000;

    // The list becomes a child of the command line's parent.
    CSelectionListPane(QWidget* commandLine, QWidget* log);

    QListView* View() const { return m_list; }
    // Rows are taken while a list is arriving.
    bool IsCapturing() const { return m_capturing; }
    void SetCapturing(bool on) { m_capturing = on; }
    // A list being received is closed: the player's next line is no answer to it.
    void EndCapture();
    int PageOffset() const { return m_pageOffset; }
    bool IsShown() const { return m_shown; }
    void Show(bool show);

    void AddRow(const QString& row);
    // A received line of the list, its markup stripped through the run table.
    void AddMarkupRow(QByteArrayView markupText, MarkupRunTable& runs);
    void Clear();
    int Count();
    void SelectFirstRow();
    void Focus();
    // Sends the rows chosen (answered), then closes.
    void SendChoice();

signals:
    void answered(const QByteArray& command);
    // Shown or hidden: the view places its parts again.
    void layoutWanted();
    void statusTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(int virtualKey);
    // Shows the rows received so far in list order.
    void Refresh();

    QWidget* m_commandLine;
    QWidget* m_log;
    bool m_shown = false;
    bool m_focusWasOnLog = false;
    QListView* m_list = nullptr;
    SelectionListModel* m_model = nullptr;
    ListRows m_rows;
    QTimer m_timer;
    int m_refreshMs = kRefreshMs;
    qsizetype m_shownDropped = 0;
    bool m_capturing = false;
    int m_pageOffset = 0;
};
