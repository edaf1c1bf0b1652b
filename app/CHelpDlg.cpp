#include "CHelpDlg.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

CHelpDlg::CHelpDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint)
    , m_browser(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Only the page itself: links are not followed out of the window.
    m_browser->setOpenLinks(false);
    QFile page(QStringLiteral(":/help/help.html"));
    if (page.open(QIODevice::ReadOnly))
        m_browser->setHtml(QString::fromUtf8(page.readAll()));
    setWindowTitle(m_browser->documentTitle());
    resize(720, 560);
}
