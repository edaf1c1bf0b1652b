#pragma once
// The browser control of the web page window. Navigate opens an address; a page can only lead on to
// other http and https pages.
#include <QUrl>
#include <QWidget>

class QWebEngineView;

class CWebBrowser2 : public QWidget
{
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent = nullptr);

    void Navigate(const QUrl& url);
    QString Title() const;
    QUrl Url() const;

signals:
    void LoadFinished(bool ok);

private:
#ifdef VORN_HAVE_WEBENGINE
    QWebEngineView* m_view;
#else
    QUrl m_url;
#endif
};
