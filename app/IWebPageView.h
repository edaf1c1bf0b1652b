#pragma once
// The page view of the web page window. It lives in a module of its own (vorn-webengine.so, built on
// Qt WebEngine) that WebEngineModule loads when the first page opens, so a session without pages
// never maps the web engine nor starts it.
#include "IWebPageHost.h"

#include <QString>
#include <QUrl>

class QWidget;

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

// The module's one entry point; the host must outlive the view.
using CreateWebPageViewFunction = IWebPageView* (*)(QWidget* parent, IWebPageHost& host);
inline constexpr char kCreateWebPageViewSymbol[] = "VornCreateWebPageView";
