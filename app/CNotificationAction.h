#pragma once
// Waits for the click on one desktop notification: the service's ActionInvoked signal with the
// notification's id and the "default" action. Lives until the notification is closed or clicked.
#include <QDBusConnection>
#include <QObject>

class CNotificationAction : public QObject
{
    Q_OBJECT

public:
    // Listens on the bus before the notification is sent; SetId once the service has answered.
    CNotificationAction(QDBusConnection bus, QObject* parent);
    void SetId(uint id) { m_id = id; }

signals:
    // The player clicked the notification (its default action).
    void clicked();

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

private:
    uint m_id = 0;
};
