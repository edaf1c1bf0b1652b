#pragma once
// Help › "ﾄﾋﾟｯｸの検索": a modeless window with two built-in pages: the client's own (keys, reading back,
// find, typed lines, the player's tools) and the how-to-play page that the practice world also serves.
#include <QDialog>

class QTabWidget;
class QTextBrowser;

class CHelpDlg : public QDialog
{
    Q_OBJECT
public:
    enum Page { Client, World };

    explicit CHelpDlg(QWidget* parent = nullptr);

    QTextBrowser* Browser(Page page = World) const;
    QTabWidget* Pages() const { return m_pages; }

private:
    QTabWidget* m_pages;
};
