#include "CAttention.h"
#include "CNotificationAction.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef VORN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

CAttention::CAttention(QWidget* window) : m_window(window)
{
    m_elapsed.start();
    m_window->installEventFilter(this);
}

CAttention::~CAttention() = default;

bool CAttention::IsWindowActive() { return m_window->isActiveWindow(); }

void CAttention::Notify(const QString& title, const QString& body)
{
    SendDesktopNotification(title, body, QString(), [this] { Activate(); });
}

void CAttention::Beep() { QApplication::beep(); }

bool CAttention::eventFilter(QObject* watched, QEvent* event)
{
    // m_urgent limits the property round trip to activations that follow an alert.
    if (watched == m_window && event->type() == QEvent::WindowActivate && m_urgent) {
        m_urgent = false;
        SetUrgencyHint(m_window, false);
    }
    return QObject::eventFilter(watched, event);
}

void CAttention::SetUrgencyHint(QWidget* window, bool on)
{
#ifdef VORN_HAVE_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The X11 interface is null on other platforms, and the windowHandle test comes before winId,
    // which would otherwise create a native window.
    if (!x11 || !window->windowHandle())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    // WM_HINTS: flags, input, initial state, icon pixmap, icon window, icon x, icon y, icon mask, group.
    uint32_t hints[9] = {};
    // The current hints are read first because the replace below writes all nine words, and the
    // other hints must survive it. The length 9 counts 32-bit units, so up to 36 bytes arrive;
    // without the property the words stay zero.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        const int length = xcb_get_property_value_length(reply);
        std::memcpy(hints, xcb_get_property_value(reply), size_t(qBound(0, length, int(sizeof hints))));
        std::free(reply);
    }
    constexpr uint32_t kUrgency = 1u << 8;
    hints[0] = on ? hints[0] | kUrgency : hints[0] & ~kUrgency;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(on);
#endif
}

bool CAttention::Raise(const QString& line, Options options)
{
    if (m_desktop->IsWindowActive())
        return false;
    const qint64 now = m_desktop->NowMs();
    if (m_alerted && now - m_lastAlert < kMinGapMs)
        return false;
    m_alerted = true;
    m_lastAlert = now;
    QApplication::alert(m_window);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_urgent = true;
        SetUrgencyHint(m_window, true);
    }
    if (options.notify)
        m_desktop->Notify(QStringLiteral("VORN"), NotificationBody(line));
    if (options.sound)
        m_desktop->Beep();
    return true;
}

QString CAttention::NotificationBody(const QString& line)
{
    // One pass that stops at the cut: a line may be a megabyte long.
    QString body;
    int characters = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const bool pair = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
        const qsizetype width = pair ? 2 : 1;
        if (QChar::category(code) == QChar::Other_Control) {
            i += width - 1;
            continue;
        }
        // Tested only when another non-control character is due, so a line of exactly 200 stays
        // whole and one of 201 gets 200 plus the ellipsis.
        if (characters == kMaxBodyCharacters) {
            body += QChar(0x2026);
            break;
        }
        body += line.mid(i, width);
        ++characters;
        // The loop adds one itself, so a surrogate pair advances by two in total and is not split.
        i += width - 1;
    }
    return body;
}

void CAttention::Activate()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void CAttention::SendDesktopNotification(const QString& title, const QString& body, const QString& busName,
                                         std::function<void()> onDefault)
{
    QDBusConnection bus = busName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busName);
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The desktop entry names the program and its icon; a click on the notification is its default
    // action. The body is plain text for the service; markup characters are escaped.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(VORN_APP_ID)},
                            {QStringLiteral("category"), QStringLiteral("im.received")}};
    const QStringList actions =
        onDefault ? QStringList{QStringLiteral("default"), QStringLiteral("表示")} : QStringList();
    call << QStringLiteral("VORN") << quint32(0) << QStringLiteral("vorn") << title << body.toHtmlEscaped() << actions
         << hints << qint32(-1);
    if (!onDefault) {
        bus.call(call, QDBus::NoBlock);
        return;
    }
    auto* action = new CNotificationAction(bus, qApp);
    QObject::connect(action, &CNotificationAction::clicked, action, std::move(onDefault));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), action);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, action, [action](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError())
            action->deleteLater();
        else
            action->SetId(reply.value());
    });
}
