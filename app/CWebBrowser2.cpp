#include "CWebBrowser2.h"

#include "CWebAddress.h"

#include <QVBoxLayout>

#ifdef VORN_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Links and scripts of a page may not lead to file:, data: or other schemes either.
class WebPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return CWebAddress::IsWebPage(url) || url == QUrl(QStringLiteral("about:blank"));
    }
};

}

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWidget(parent), m_view(new QWebEngineView(this))
{
    m_view->setPage(new WebPage(m_view));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &CWebBrowser2::LoadFinished);
}

void CWebBrowser2::Navigate(const QUrl& url)
{
    m_view->load(url);
}

QString CWebBrowser2::Title() const
{
    return m_view->title();
}

QUrl CWebBrowser2::Url() const
{
    return m_view->url();
}

#else

#include <QLabel>

// Built without Qt WebEngine: the window names the page instead of showing it.
CWebBrowser2::CWebBrowser2(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(this));
}

void CWebBrowser2::Navigate(const QUrl& url)
{
    m_url = url;
    findChild<QLabel*>()->setText(url.toString());
    emit LoadFinished(false);
}

QString CWebBrowser2::Title() const
{
    return QString();
}

QUrl CWebBrowser2::Url() const
{
    return m_url;
}

#endif
