#include "CWebEngineView.h"

#include <QWebEnginePage>

namespace {

class WebPage : public QWebEnginePage
{
public:
    WebPage(IWebPageHost& host, QObject* parent) : QWebEnginePage(parent), m_host(host) { }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return m_host.MayNavigate(url); }

    // The toolkit's own dialogs are application-modal: a page could lock the game with them.
    void javaScriptAlert(const QUrl&, const QString& text) override
    {
        m_host.RunScriptDialog(WebScriptDialog::Alert, text, QString(), nullptr);
    }
    // Also asked when the page wants to keep the player from leaving it.
    bool javaScriptConfirm(const QUrl&, const QString& text) override
    {
        return m_host.RunScriptDialog(WebScriptDialog::Confirm, text, QString(), nullptr);
    }
    bool javaScriptPrompt(const QUrl&, const QString& text, const QString& proposed, QString* answer) override
    {
        return m_host.RunScriptDialog(WebScriptDialog::Prompt, text, proposed, answer);
    }

private:
    IWebPageHost& m_host;
};

}

CWebEngineView::CWebEngineView(QWidget* parent, IWebPageHost& host) : QWebEngineView(parent)
{
    setPage(new WebPage(host, this));
    connect(this, &QWebEngineView::loadStarted, this, [&host] { host.PageStarted(); });
    connect(this, &QWebEngineView::loadFinished, this, [&host](bool ok) { host.PageFinished(ok); });
}

extern "C" Q_DECL_EXPORT IWebPageView* VornCreateWebPageView(QWidget* parent, IWebPageHost& host)
{
    return new CWebEngineView(parent, host);
}
