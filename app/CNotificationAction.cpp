#include "CNotificationAction.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}

CNotificationAction::CNotificationAction(QDBusConnection bus, QObject* parent) : QObject(parent)
{
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void CNotificationAction::OnActionInvoked(uint id, const QString& action)
{
    if (id != m_id || m_id == 0)
        return;
    if (action == QLatin1String("default"))
        emit clicked();
    deleteLater();
}

void CNotificationAction::OnClosed(uint id, uint)
{
    if (id == m_id && m_id != 0)
        deleteLater();
}
