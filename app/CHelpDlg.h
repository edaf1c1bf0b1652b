#pragma once
// Help › "ﾄﾋﾟｯｸの検索": a modeless window with the how-to-play page (keys, first steps) that the
// practice world also serves.
#include <QDialog>

class QTextBrowser;

class CHelpDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CHelpDlg(QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
