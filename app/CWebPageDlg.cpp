#include "CWebPageDlg.h"

#include "CDialogUnits.h"
#include "CWebAddress.h"
#include "CWebBrowser2.h"

#include "core/Sjis.h"

#include <QVBoxLayout>

CWebPageDlg::CWebPageDlg(QString defaultPage, std::function<void(const QByteArray&)> refused, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint),
      m_defaultPage(std::move(defaultPage)), m_refused(std::move(refused)), m_browser(new CWebBrowser2(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(CDialogUnits::DialogFont());
    resize(CDialogUnits(font()).Size(171, 199));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    connect(m_browser, &CWebBrowser2::LoadFinished, this, [this] { setWindowTitle(m_browser->Title()); });
}

void CWebPageDlg::Navigate(const QByteArray& address)
{
    QString reason;
    const QUrl url = CWebAddress::Resolve(address, m_defaultPage, &reason);
    if (!url.isValid()) {
        if (m_refused)
            m_refused(Sjis::fromUnicode(reason));
        return;
    }
    m_browser->Navigate(url);
}
