#include "CHelpDlg.h"

#include <QFile>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QTextBrowser* PageBrowser(const QString& resource, QWidget* parent)
{
    auto* browser = new QTextBrowser(parent);
    // Links go to the page's own sections only, never out of the window.
    browser->setOpenLinks(false);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& url) {
        if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
            browser->scrollToAnchor(url.fragment());
    });
    QFile page(resource);
    if (page.open(QIODevice::ReadOnly))
        browser->setHtml(QString::fromUtf8(page.readAll()));
    return browser;
}

}

CHelpDlg::CHelpDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint)
    , m_pages(new QTabWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->addTab(PageBrowser(QStringLiteral(":/help/client.html"), m_pages), QStringLiteral("クライアントの使い方"));
    m_pages->addTab(PageBrowser(QStringLiteral(":/help/help.html"), m_pages), QStringLiteral("練習の世界"));
    setWindowTitle(QStringLiteral("VORN ヘルプ"));
    resize(720, 560);
}

QTextBrowser* CHelpDlg::Browser(Page page) const { return qobject_cast<QTextBrowser*>(m_pages->widget(page)); }
