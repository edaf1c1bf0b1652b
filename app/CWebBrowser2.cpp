#include "CWebBrowser2.h"

#include "CWebAddress.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#ifdef VORN_HAVE_WEBENGINE
#include "WebEngineModule.h"
#endif

namespace {

QLabel* NoticeLine(QWidget* parent)
{
    auto* notice = new QLabel(parent);
    notice->setFrameShape(QFrame::StyledPanel);
    notice->setContentsMargins(4, 2, 4, 2);
    notice->hide();
    return notice;
}

}

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWidget(parent), m_notice(NoticeLine(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
#ifdef VORN_HAVE_WEBENGINE
    QString error;
    m_view = WebEngineModule::CreateView(this, *this, &error);
    if (m_view) {
        layout->addWidget(m_view->Widget(), 1);
        layout->addWidget(m_notice);
        return;
    }
    m_notice->setText(QStringLiteral("ウェブページを表示できません: %1").arg(error));
    m_notice->show();
#endif
    // Without the web engine the window names the page instead of showing it.
    m_address = new QLabel(this);
    layout->addWidget(m_address, 1);
    layout->addWidget(m_notice);
}

bool CWebBrowser2::MayNavigate(const QUrl& url) const
{
    // Links and scripts of a page may not lead to file:, data: or other schemes either.
    return CWebAddress::IsWebPage(url) || url == QUrl(QStringLiteral("about:blank"));
}

void CWebBrowser2::Navigate(const QUrl& url)
{
    if (m_view) {
        m_view->Navigate(url);
        return;
    }
    m_url = url;
    m_address->setText(url.toString());
    // Emitted at once, before Navigate returns, so that listeners still get an end of loading
    // although nothing was loaded.
    emit LoadFinished(false);
}

QString CWebBrowser2::Title() const { return m_view ? m_view->Title() : QString(); }

QUrl CWebBrowser2::Url() const { return m_view ? m_view->Url() : m_url; }

QWidget* CWebBrowser2::View() const { return m_view ? m_view->Widget() : nullptr; }

void CWebBrowser2::PageStarted()
{
    // A new page starts with no dialogs counted; one still open belonged to the page before.
    EndScriptDialog();
    // PlayerActed resets only the counter; a page already suppressed stays so until this point.
    m_dialogsInARow = 0;
    m_dialogsSuppressed = false;
    m_notice->hide();
}

// Also empty while the window itself is hidden, as isVisible depends on the parents too.
QString CWebBrowser2::NoticeText() const { return m_notice->isVisible() ? m_notice->text() : QString(); }

void CWebBrowser2::EndScriptDialog()
{
    // Rejecting only makes the nested loop quit. RunScriptDialog clears m_openDialog when it
    // resumes, so InScriptDialog stays true after this returns.
    if (m_openDialog)
        m_openDialog->reject();
}

void CWebBrowser2::Shutdown()
{
    // Set before the open dialog ends, so that a script resuming from it can't open the next one.
    m_shutDown = true;
    EndScriptDialog();
}

bool CWebBrowser2::RunScriptDialog(ScriptDialog kind, const QString& text, const QString& proposed, QString* answer)
{
    // The nested loop below keeps delivering events, so a second request can arrive while a dialog
    // is open; it is refused as if cancelled.
    if (m_shutDown || m_dialogsSuppressed || m_openDialog)
        return false;
    // With a limit of 3, the fourth dialog in a row raises the count to 4 and is refused, as are
    // those after it.
    if (++m_dialogsInARow > kDialogsInARow) {
        m_dialogsSuppressed = true;
        m_notice->setText(QStringLiteral("このページはダイアログを出し続けるため、これ以上表示しません。"));
        m_notice->show();
        return false;
    }

    // Not modal to anything: the page is disabled meanwhile, the main window goes on.
    QWidget* owner = window();
    // Becomes null if the dialog is destroyed while the loop runs, for instance together with its
    // owner; box and input would then dangle.
    QPointer<QDialog> dialog;
    QMessageBox* box = nullptr;
    QInputDialog* input = nullptr;
    // The page's text is shown as it stands, never as markup (which could load local files).
    if (kind == ScriptDialog::Prompt) {
        input = new QInputDialog(owner);
        input->setLabelText(text);
        for (QLabel* label : input->findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        input->setTextValue(proposed);
        dialog = input;
    } else {
        box = new QMessageBox(QMessageBox::NoIcon, QString(), text,
                              kind == ScriptDialog::Confirm ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                              owner);
        box->setTextFormat(Qt::PlainText);
        dialog = box;
    }
    dialog->setWindowTitle(owner->windowTitle());
    dialog->setWindowModality(Qt::NonModal);
    m_openDialog = dialog;
    // The first layout item is the page view or, without one, the address label; the constructor
    // must keep adding it before the notice.
    QWidget* page = layout()->itemAt(0)->widget();
    page->setEnabled(false);

    QEventLoop loop;
    connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // Without this the loop would never quit if the dialog were destroyed without finishing.
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->show();
    loop.exec();

    bool accepted = false;
    if (dialog) {
        if (box)
            accepted = kind == ScriptDialog::Alert || box->standardButton(box->clickedButton()) == QMessageBox::Ok;
        else
            accepted = input->result() == QDialog::Accepted;
        if (accepted && input && answer)
            *answer = input->textValue();
        dialog->deleteLater();
    }
    page->setEnabled(true);
    m_openDialog = nullptr;
    // Comes after the state is reset, because CWebPageDlg reacts to it by scheduling its own
    // deletion when a close was waiting.
    emit ScriptDialogFinished();
    return accepted;
}
