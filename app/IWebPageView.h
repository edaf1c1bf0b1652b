#pragma once
// The page view of the web page window. It lives in a module of its own (vorn-webengine.so, built on
// Qt WebEngine) that WebEngineModule loads when the first page opens, so a session without pages
// never maps the web engine nor starts it.
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

enum class WebScriptDialog { Alert, Confirm, Prompt };

// What the page asks of its window; called on the GUI thread.
struct WebPageCallbacks
{
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    // Whether a link or script of the page may lead to this address.
    std::function<bool(const QUrl& url)> mayNavigate;
    // The page's alert, confirm or prompt: true when accepted (for a prompt, *answer is the text).
    std::function<bool(WebScriptDialog kind, const QString& text, const QString& proposed, QString* answer)>
        scriptDialog;
};

class IWebPageView
{
public:
    virtual ~IWebPageView() = default;
    // The view's widget; its parent owns it, and deleting it deletes the view.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    virtual QString Title() const = 0;
    virtual QUrl Url() const = 0;
};

// The module's one entry point.
using CreateWebPageViewFunction = IWebPageView* (*)(QWidget* parent, const WebPageCallbacks& callbacks);
inline constexpr char kCreateWebPageViewSymbol[] = "VornCreateWebPageView";
