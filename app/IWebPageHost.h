#pragma once
// What a page view asks of the window it shows in (the browser control implements it); called on the
// GUI thread, also from the web engine module.
#include <QString>
#include <QUrl>

enum class WebScriptDialog { Alert, Confirm, Prompt };

class IWebPageHost
{
public:
    virtual ~IWebPageHost() = default;

    virtual void PageStarted() = 0;
    virtual void PageFinished(bool ok) = 0;
    // Whether a link or script of the page may lead to this address.
    virtual bool MayNavigate(const QUrl& url) const = 0;
    // The page's alert, confirm or prompt: true when accepted (for a prompt, *answer is the text).
    virtual bool RunScriptDialog(WebScriptDialog kind, const QString& text, const QString& proposed,
                                 QString* answer) = 0;
};
