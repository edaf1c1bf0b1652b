#pragma once
// The browser control of the web page window. Navigate opens an address; a page can only lead on to
// other http and https pages. A page's script dialogs (alert, confirm, prompt, leaving the page) are
// modal to the page window only, and after a few in a row the page gets no more of them.
#include "IWebPageView.h"

#include <QUrl>
#include <QWidget>

class QDialog;
class QEventLoop;
class QLabel;

class CWebBrowser2 : public QWidget, private IWebPageHost
{
    Q_OBJECT
public:
    using ScriptDialog = WebScriptDialog;
    // Dialogs one page may show without the player touching the page in between.
    static constexpr int kDialogsInARow = 3;

    explicit CWebBrowser2(QWidget* parent = nullptr);

    void Navigate(const QUrl& url);
    QString Title() const;
    QUrl Url() const;

    // The page's dialog: true when accepted (for a prompt, *answer is the text typed).
    bool RunScriptDialog(ScriptDialog kind, const QString& text, const QString& proposed, QString* answer) override;
    bool InScriptDialog() const { return m_openDialog != nullptr; }
    void EndScriptDialog();
    // The window is going: the dialog open ends, and no other may start.
    void Shutdown();
    // A click or key in the page: the dialogs after it no longer count as "in a row".
    void PlayerActed() { m_dialogsInARow = 0; }
    QString NoticeText() const;
    // The page's view; nullptr when the web engine is not there.
    QWidget* View() const;

signals:
    void LoadFinished(bool ok);
    void ScriptDialogFinished();

private:
    // IWebPageHost
    void PageStarted() override;
    void PageFinished(bool ok) override { emit LoadFinished(ok); }
    bool MayNavigate(const QUrl& url) const override;

    QLabel* m_notice;
    QDialog* m_openDialog = nullptr;
    int m_dialogsInARow = 0;
    bool m_dialogsSuppressed = false;
    bool m_shutDown = false;
    IWebPageView* m_view = nullptr;
    // Without a view: the label naming the page, and the page's address.
    QLabel* m_address = nullptr;
    QUrl m_url;
};
