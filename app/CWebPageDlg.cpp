#include "CWebPageDlg.h"

#include "CWebBrowser2.h"
#include "WidgetWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Big enough for an ordinary page, never bigger than the screen.
constexpr QSize kPageSize(800, 600);

QSize FittedPageSize(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return kPageSize;
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    return kPageSize.boundedTo(room);
}

// Where a window of this (client) size stands centred over the parent window, on the parent's screen.
// The parent's own window frame is taken as the new window's too; a window manager may still place it.
QPoint CentredOver(const QWidget* parent, QSize size)
{
    const QRect outer = parent->frameGeometry();
    const QRect inner = parent->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    QRect window(QPoint(), size.grownBy(frame));
    window.moveCenter(outer.center());
    if (const QScreen* screen = parent->screen()) {
        const QRect room = screen->availableGeometry();
        window.moveLeft(qBound(room.left(), window.left(), qMax(room.left(), room.right() + 1 - window.width())));
        window.moveTop(qBound(room.top(), window.top(), qMax(room.top(), room.bottom() + 1 - window.height())));
    }
    return window.topLeft();
}

}

CWebPageDlg::CWebPageDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint)
    , m_browser(new CWebBrowser2(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(FittedPageSize(parent));
    if (parent)
        move(CentredOver(parent->window(), size()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    connect(m_browser, &CWebBrowser2::LoadFinished, this, [this] { setWindowTitle(m_browser->Title()); });
    connect(m_browser, &CWebBrowser2::ScriptDialogFinished, this, [this] {
        if (m_closing)
            deleteLater();
    });
    // The page's own widgets take every key, Esc included; the window sees them first here.
    qApp->installEventFilter(this);
}

CWebPageDlg::~CWebPageDlg() { qApp->removeEventFilter(this); }

void CWebPageDlg::Navigate(const QUrl& url) { m_browser->Navigate(url); }

void CWebPageDlg::closeEvent(QCloseEvent* event)
{
    // A page's dialog runs its own event loop inside the page; the window may only go once it ended.
    if (m_browser->InScriptDialog()) {
        m_closing = true;
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_browser->Shutdown();
    QDialog::closeEvent(event);
}

bool CWebPageDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
        return false;
    if (!IsWidgetOf(watched, this))
        return false;
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
    }
    m_browser->PlayerActed();
    return false;
}
