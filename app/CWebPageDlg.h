#pragma once
// The web page window of "#web": created on the first address, reused while open, destroyed on close.
#include <QByteArray>
#include <QDialog>

#include <functional>

class CWebBrowser2;

class CWebPageDlg : public QDialog
{
    Q_OBJECT
public:
    // Refused addresses are reported through refused (a line in the game log).
    CWebPageDlg(QString defaultPage, std::function<void(const QByteArray&)> refused, QWidget* parent);

    void Navigate(const QByteArray& address);
    CWebBrowser2* Browser() const { return m_browser; }

private:
    QString m_defaultPage;
    std::function<void(const QByteArray&)> m_refused;
    CWebBrowser2* m_browser;
};
