#pragma once
// The web page window of "#web": created on the first address, reused while open, destroyed on close
// (the close box or Esc).
#include <QDialog>
#include <QUrl>

class CWebBrowser2;

class CWebPageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWebPageDlg(QWidget* parent);
    ~CWebPageDlg() override;

    // The address has been checked (CWebAddress) by the caller.
    void Navigate(const QUrl& url);
    CWebBrowser2* Browser() const { return m_browser; }
    // Closed, but still waiting for a page's dialog to end before it goes.
    bool IsClosing() const { return m_closing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CWebBrowser2* m_browser;
    bool m_closing = false;
};
