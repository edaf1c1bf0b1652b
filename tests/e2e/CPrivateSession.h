#pragma once
// A desktop session of the test's own: a fresh HOME and XDG folders, a D-Bus session bus with a
// configuration written here (no service folders, so nothing on the machine is started on demand),
// and the services a test asks for on it (an input method, the accessibility bus). Everything it
// starts is stopped when it goes.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class CPrivateSession
{
public:
    CPrivateSession();
    ~CPrivateSession();

    // Makes the folders and starts the bus; false (with a reason) when dbus-daemon cannot run.
    bool Start(QString* error);
    // What a program started in this session gets: the folders, the bus, and what the services added.
    QProcessEnvironment Environment() const { return m_env; }
    QString BusAddress() const { return m_env.value("DBUS_SESSION_BUS_ADDRESS"); }

    // ibus-daemon with its anthy engine chosen; the client is to be started with QT_IM_MODULE=ibus.
    bool StartIbus(QString* error);
    // fcitx5 with anthy as its second input method, switched on; QT_IM_MODULE=fcitx.
    bool StartFcitx5(QString* error);
    // The accessibility bus and its registry, and org.a11y.Bus on the session bus naming it.
    bool StartAtSpi(QString* error);

    // Runs a program in the session and returns its standard output; false when it fails.
    bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int timeoutMs = 10000) const;
    QString Folder(const QString& name) const { return m_dir.filePath(name); }

private:
    QProcess* Spawn(const QString& program, const QStringList& args, const QString& logName);

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_processes;  // stopped in reverse order
};
