/*
 * Adapts Qt WebEngine to the page view interface, passing a page's decisions on to the callbacks
 * it was given. The view owns a page whose overrides ask mayNavigate about navigation and
 * scriptDialog about dialogs, while the view itself forwards the load signals. The callbacks are
 * called untested, so each of them must be set.
 */
#include "CWebEngineView.h"

#include <QWebEnginePage>

namespace {

class WebPage : public QWebEnginePage
{
public:
    WebPage(const WebPageCallbacks& callbacks, QObject* parent) : QWebEnginePage(parent), m_callbacks(callbacks) { }

protected:
    // The frame argument is ignored, so the same rule holds for frames inside a page.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return m_callbacks.mayNavigate(url);
    }

    // The toolkit's own dialogs are application-modal: a page could lock the game with them.
    void javaScriptAlert(const QUrl&, const QString& text) override
    {
        m_callbacks.scriptDialog(WebScriptDialog::Alert, text, QString(), nullptr);
    }
    // Also asked when the page wants to keep the player from leaving it.
    bool javaScriptConfirm(const QUrl&, const QString& text) override
    {
        return m_callbacks.scriptDialog(WebScriptDialog::Confirm, text, QString(), nullptr);
    }
    // The answer is written only on acceptance; the script waits until the callback returns.
    bool javaScriptPrompt(const QUrl&, const QString& text, const QString& proposed, QString* answer) override
    {
        return m_callbacks.scriptDialog(WebScriptDialog::Prompt, text, proposed, answer);
    }

private:
    // A copy, because the page outlives the constructor call that passed the reference.
    WebPageCallbacks m_callbacks;
};

}

CWebEngineView::CWebEngineView(QWidget* parent, const WebPageCallbacks& callbacks) : QWebEngineView(parent)
{
    setPage(new WebPage(callbacks, this));
    // Each lambda keeps its own copy of the callback for the same reason.
    connect(this, &QWebEngineView::loadStarted, this, [started = callbacks.loadStarted] { started(); });
    connect(this, &QWebEngineView::loadFinished, this, [finished = callbacks.loadFinished](bool ok) { finished(ok); });
}

// C linkage keeps the exported name unmangled, so it can be looked up by this exact string. The
// parent widget, if given, owns the view.
extern "C" Q_DECL_EXPORT IWebPageView* VornCreateWebPageView(QWidget* parent, const WebPageCallbacks& callbacks)
{
    return new CWebEngineView(parent, callbacks);
}
