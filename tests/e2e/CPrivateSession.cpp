#include "CPrivateSession.h"
#include "EndToEnd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Session bus rules for one user on one socket; no <standard_session_servicedirs/>: only what the test
// starts is on the bus.
QByteArray BusConfig(const QString& socketDir)
{
    // The unix:dir form lets the daemon choose a socket name inside the folder, which is why the
    // address has to be read from its output. EXTERNAL identifies a client by the user id of its
    // socket connection, and the policy lets it own any name and send to any other.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
        + socketDir.toUtf8()
        + "</listen>\n"
          "  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
}

// Starts a dbus-daemon on the configuration and returns the address it prints.
QString StartBus(QProcess& daemon, const QString& configPath, const QProcessEnvironment& env)
{
    daemon.setProcessEnvironment(env);
    // With --nofork the daemon stays the child held by this QProcess, so it can be ended later.
    // Its address goes to standard output, file descriptor 1.
    daemon.start("dbus-daemon", {"--config-file=" + configPath, "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted(5000))
        return {};
    QByteArray line;
    QDeadlineTimer deadline(10000);
    // The address may arrive in pieces, so reading goes on until the newline. The loop gives up
    // after 10 seconds, or as soon as the daemon has ended.
    while (!line.contains('\n') && !deadline.hasExpired() && daemon.state() == QProcess::Running) {
        daemon.waitForReadyRead(200);
        line += daemon.readAllStandardOutput();
    }
    // Without a newline indexOf gives -1 and left returns nothing, so a cut-off address becomes an
    // empty one, which callers treat as failure.
    return QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());
}

}

CPrivateSession::CPrivateSession() = default;

CPrivateSession::~CPrivateSession()
{
    // Goes backwards because the session bus was added first: ending it early would cut off
    // services that are still shutting down.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
}

// Starts a process with the environment as it is now; later changes to m_env do not reach it. The
// returned pointer is for use only, as m_processes owns the process. Null means it did not start,
// and then nothing is kept.
QProcess* CPrivateSession::Spawn(const QString& program, const QStringList& args, const QString& logName)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Without a log name the output stays in the pipe, where the caller can read it. StartAtSpi
    // relies on this to see its service report that it is ready.
    if (!logName.isEmpty())
        process->setStandardOutputFile(Folder(logName));
    process->start(program, args);
    if (!process->waitForStarted(5000))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool CPrivateSession::Start(QString* error)
{
    if (!m_dir.isValid()) {
        *error = "no temporary folder";
        return false;
    }
    for (const char* name : {"home", "config", "data", "cache", "runtime", "bus"})
        QDir().mkpath(Folder(name));
    // The runtime folder must be open to its owner alone; programs that check XDG_RUNTIME_DIR
    // complain about or refuse wider rights.
    QFile::setPermissions(Folder("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env = QProcessEnvironment::systemEnvironment();
    // These variables would lead programs to the bus, input method or session manager of the
    // desktop the test was started from.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "IBUS_ADDRESS", "QT_IM_MODULE",
                             "XMODIFIERS", "GTK_IM_MODULE", "SESSION_MANAGER", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        m_env.remove(name);
    // The system's programs: the services are Debian's, run by the system's Python.
    m_env.insert("PATH", "/usr/sbin:/usr/bin:/sbin:/bin");
    m_env.insert("HOME", Folder("home"));
    m_env.insert("XDG_CONFIG_HOME", Folder("config"));
    m_env.insert("XDG_DATA_HOME", Folder("data"));
    m_env.insert("XDG_CACHE_HOME", Folder("cache"));
    m_env.insert("XDG_RUNTIME_DIR", Folder("runtime"));
    // Settings are a file in the session's folders: no dconf service is looked for.
    m_env.insert("GSETTINGS_BACKEND", "keyfile");
    // Keeps GTK programs from looking for an accessibility bus while there is none. StartAtSpi
    // takes it out again.
    m_env.insert("NO_AT_BRIDGE", "1");
    const QString config = Folder("session-bus.conf");
    if (!WriteFile(config, BusConfig(Folder("bus")))) {
        *error = "cannot write the bus configuration";
        return false;
    }
    auto daemon = std::make_unique<QProcess>();
    const QString address = StartBus(*daemon, config, m_env);
    // Stored before the address is checked, so the destructor also ends a daemon that runs but
    // printed nothing usable.
    m_processes.push_back(std::move(daemon));
    if (address.isEmpty()) {
        *error = "dbus-daemon does not start";
        return false;
    }
    // Set last, since the address is not known earlier. Services started before this point would
    // not find the private bus.
    m_env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}

// Runs a command inside the session and waits for it. True needs a normal exit with code 0, and
// out is filled only if the command ended in time. The polling loops below use it to ask a service
// whether it is up.
bool CPrivateSession::Run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs) const
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CPrivateSession::StartIbus(QString* error)
{
    if (QStandardPaths::findExecutable("ibus-daemon").isEmpty()) {
        *error = "ibus-daemon is not installed";
        return false;
    }
    // anthy starts in hiragana (Japanese input), not in its default Latin mode.
    WriteFile(Folder("config/glib-2.0/settings/keyfile"), "[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n");
    if (!Spawn("ibus-daemon", {"--panel=disable", "--emoji-extension=disable", "--config=disable", "--cache=none"},
               "ibus.log")) {
        *error = "ibus-daemon does not start";
        return false;
    }
    QByteArray address;
    if (!WaitFor([&] { return Run("ibus", {"address"}, &address) && address.trimmed().startsWith("unix:"); })) {
        *error = "ibus-daemon gives no address";
        return false;
    }
    m_env.insert("IBUS_ADDRESS", QString::fromUtf8(address.trimmed()));
    // The engine starts with its first use; until it is up, ibus keeps none. "ibus engine NAME" exits
    // with 1 even when it succeeds, so what counts is the engine ibus names afterwards.
    const bool anthy = WaitFor([&] {
        QByteArray engine;
        if (Run("ibus", {"engine"}, &engine) && engine.trimmed() == "anthy")
            return true;
        Run("ibus", {"engine", "anthy"});
        return false;
    });
    if (!anthy) {
        *error = "ibus does not take the anthy engine (" + Folder("ibus.log") + ")";
        return false;
    }
    m_env.insert("QT_IM_MODULE", "ibus");
    return true;
}

bool CPrivateSession::StartFcitx5(QString* error)
{
    if (QStandardPaths::findExecutable("fcitx5").isEmpty()) {
        *error = "fcitx5 is not installed";
        return false;
    }
    WriteFile(Folder("config/fcitx5/profile"),
              "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=anthy\n\n"
              "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
              "[Groups/0/Items/1]\nName=anthy\nLayout=\n\n"
              "[GroupOrder]\n0=Default\n");
    // Every input context starts with the input method on, in anthy's Japanese input.
    WriteFile(Folder("config/fcitx5/config"), "[Behavior]\nActiveByDefault=True\nShareInputState=All\n");
    if (!Spawn("fcitx5", {"--disable=all", "--enable=dbus,dbusfrontend,anthy,xcb,keyboard"}, "fcitx5.log")) {
        *error = "fcitx5 does not start";
        return false;
    }
    if (!WaitFor([&] { return Run("fcitx5-remote", {}); })) {
        *error = "fcitx5 does not answer on the bus";
        return false;
    }
    m_env.insert("QT_IM_MODULE", "fcitx");
    return true;
}

bool CPrivateSession::StartAtSpi(QString* error)
{
    const QString registry = "/usr/libexec/at-spi2-registryd";
    if (!QFileInfo(registry).isExecutable()) {
        *error = "at-spi2-registryd is not installed";
        return false;
    }
    // The accessibility bus is a second bus of the same kind.
    const QString config = Folder("a11y-bus.conf");
    // The second bus gets a socket folder of its own, apart from that of the session bus.
    QDir().mkpath(Folder("a11y"));
    if (!WriteFile(config, BusConfig(Folder("a11y")))) {
        *error = "cannot write the accessibility bus configuration";
        return false;
    }
    auto daemon = std::make_unique<QProcess>();
    const QString address = StartBus(*daemon, config, m_env);
    m_processes.push_back(std::move(daemon));
    if (address.isEmpty()) {
        *error = "the accessibility bus does not start";
        return false;
    }
    // Programs find it through org.a11y.Bus on the session bus, served here as a desktop's launcher does.
    QProcess* service =
        Spawn("/usr/bin/python3", {QStringLiteral(VORN_SOURCE_DIR "/tests/e2e/a11y-bus-service.py"), address}, {});
    // The service must own its name on the session bus before anyone asks for it, so its "ready"
    // is awaited for up to 15 seconds before the registry starts.
    if (!service || !service->waitForReadyRead(15000) || !service->readAll().contains("ready")) {
        *error = "the org.a11y.Bus stand-in does not start";
        return false;
    }
    // Now that there is an accessibility bus, later programs may connect to it. The registry
    // started next already gets the changed environment.
    m_env.remove("NO_AT_BRIDGE");
    if (!Spawn(registry, {}, "at-spi2-registryd.log")) {
        *error = "at-spi2-registryd does not start";
        return false;
    }
    return true;
}
