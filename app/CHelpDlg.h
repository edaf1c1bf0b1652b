#pragma once
// Help › "ﾄﾋﾟｯｸの検索": a modeless window with the README's "Playing" section (keys and first steps).
#include <QDialog>

class QTextBrowser;

class CHelpDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CHelpDlg(QWidget* parent = nullptr);

    // The "## Playing" section of the README text, without its pictures.
    static QString PlayingSection(const QString& readme);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
