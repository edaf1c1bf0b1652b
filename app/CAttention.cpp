#include "CAttention.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <QWidget>

CAttention::CAttention(QWidget* window) : m_window(window)
{
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
    m_isActive = [this] { return m_window->isActiveWindow(); };
    m_notifier = &CAttention::SendDesktopNotification;
    m_beeper = [] { QApplication::beep(); };
}

bool CAttention::Raise(const QString& line, Options options)
{
    if (m_isActive())
        return false;
    const qint64 now = m_clock();
    if (m_alerted && now - m_lastAlert < kMinGapMs)
        return false;
    m_alerted = true;
    m_lastAlert = now;
    QApplication::alert(m_window);
    if (options.notify)
        m_notifier(QStringLiteral("VORN"), line);
    if (options.sound)
        m_beeper();
    return true;
}

void CAttention::SendDesktopNotification(const QString& title, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The body is plain text for the service; markup characters are escaped.
    call << QStringLiteral("VORN") << quint32(0) << QStringLiteral("vorn") << title << body.toHtmlEscaped()
         << QStringList() << QVariantMap() << qint32(-1);
    bus.call(call, QDBus::NoBlock);
}
