/*
 * Starts a client process and steers it from outside by running short xdotool commands, with
 * ImageMagick's import for pictures. StartProgram has to come first: it launches the process and
 * stores the id of its main window, which CloseClient and callers then use as the target for
 * focus, mouse and keys. Waiting is done by polling the X server for window titles until a
 * deadline passes. Keyboard input carries no window id and goes to whatever has the focus, so
 * Focus belongs before it, while mouse calls name their window. The process is ended by menu, by
 * signal or, at the latest, by the destructor.
 */
#include "CDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

// Covers tests that return early, and starts where the process ran but its window never came.
// Waiting after the kill lets QProcess collect the dead child before it is destroyed itself.
CDesktop::~CDesktop()
{
    if (ClientRunning()) {
        m_client.kill();
        m_client.waitForFinished(3000);
    }
}

// An empty DISPLAY counts as none. No connection to the server is tried.
bool CDesktop::HasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Blocks until the command ends. True means it exited by itself with code 0; a program that cannot
// be started, a timeout, a crash or another exit code gives false. The output is also handed over
// when the exit code is not 0, but after a timeout or a failed start out is left untouched.
bool CDesktop::Run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs)
{
    QProcess p;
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

bool CDesktop::StartClient(const QString& runDir, QString* error)
{
    return StartProgram(QStringLiteral(VORN_BUILD_DIR "/vorn"), {"--home", runDir}, QDir(runDir).filePath("client.log"),
                        error);
}

bool CDesktop::StartProgram(const QString& program, const QStringList& args, const QString& logPath, QString* error)
{
    QProcessEnvironment env = m_env;
    // xdotool finds X windows, so Qt must not pick another platform such as Wayland.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("VORN_HOME");
    m_client.setProcessEnvironment(env);
    m_client.setProcessChannelMode(QProcess::MergedChannels);
    m_client.setStandardOutputFile(logPath);
    // Runs in the child between fork and exec: the kernel sends the client SIGTERM when its parent
    // dies, so a crashed test leaves no client on the display to be found by the next search.
    m_client.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_client.start(program, args);
    if (!m_client.waitForStarted(5000)) {
        *error = "vorn does not start: " + m_client.errorString();
        return false;
    }
    m_main = WaitWindow("^VORN", 15000);
    if (!m_main) {
        *error = "the main window of vorn did not appear";
        return false;
    }
    // Keypad keys give digits only with Num Lock on; the display of scripts/e2e.sh starts with it off and
    // keeps its state for the whole run.
    static bool numLockOn = false;
    // Num Lock is a toggle, and a second press would switch it off again. The static flag
    // therefore covers all clients of this test process, and it stays false if sending the key
    // failed, so the next start tries again.
    Focus(m_main);
    if (!numLockOn)
        numLockOn = Keys({"Num_Lock"});
    return true;
}

bool CDesktop::CloseClient()
{
    if (!ClientRunning())
        return true;
    // Alt+F is the accelerator of the spell Forget, so the File menu is opened with the mouse.
    Focus(m_main);
    // The point lies 24 pixels from the left and 9 from the top of the main window, on the File
    // menu. The pause after it gives the menu time to open; an x sent earlier would reach the main
    // window instead.
    Run("xdotool", {"mousemove", "--window", QString::number(m_main), "24", "9", "click", "1"});
    QThread::msleep(300);
    Keys({"x"});
    if (m_client.waitForFinished(8000))
        return true;
    m_client.kill();
    m_client.waitForFinished(3000);
    return false;
}

int CDesktop::SignalClient(int signal, int timeoutMs)
{
    const qint64 pid = m_client.processId();
    // The pid is 0 when no process runs, and kill with pid 0 would signal the whole process group,
    // this test included.
    if (pid <= 0 || ::kill(pid_t(pid), signal) != 0)
        return -1;
    if (!m_client.waitForFinished(timeoutMs)) {
        m_client.kill();
        m_client.waitForFinished(3000);
        return -1;
    }
    // A signal that ends the client by its default action counts as a crash and gives -1, so 0 or
    // more means the client caught the signal and exited by itself.
    return m_client.exitStatus() == QProcess::NormalExit ? m_client.exitCode() : -1;
}

// Searches at least once, even with a timeout of 0. Of several matches the last one listed is
// taken: the output "101\n205\n" gives 205. Empty output still splits into one empty item, hence
// the second check.
qulonglong CDesktop::WaitWindow(const QString& titlePattern, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        QByteArray out;
        if (Run("xdotool", {"search", "--onlyvisible", "--name", titlePattern}, &out)) {
            const QList<QByteArray> ids = out.trimmed().split('\n');
            if (!ids.isEmpty() && !ids.back().isEmpty())
                return ids.back().toULongLong();
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return 0;
}

QString CDesktop::WindowTitle(qulonglong window) const
{
    QByteArray out;
    Run("xdotool", {"getwindowname", QString::number(window)}, &out);
    return QString::fromUtf8(out.trimmed());
}

QRect CDesktop::WindowGeometry(qulonglong window) const
{
    QByteArray shell;
    if (!Run("xdotool", {"getwindowgeometry", "--shell", QString::number(window)}, &shell))
        return QRect();
    const QString text = QString::fromLatin1(shell);
    // Picks one number out of lines such as X=-5 or WIDTH=640. The minus sign is allowed because a
    // window can lie partly left of or above the screen. A name that is not found gives 0.
    const auto value = [&text](const char* name) {
        return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(name)))
            .match(text)
            .captured(1)
            .toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

bool CDesktop::MoveWindow(qulonglong window, const QPoint& to) const
{
    return Run("xdotool",
               {"windowmove", "--sync", QString::number(window), QString::number(to.x()), QString::number(to.y())});
}

bool CDesktop::ResizeWindow(qulonglong window, const QSize& size) const
{
    return Run("xdotool",
               {"windowsize", "--sync", QString::number(window), QString::number(size.width()),
                QString::number(size.height())});
}

bool CDesktop::WaitNoWindow(const QString& titlePattern, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        QByteArray out;
        // xdotool search exits with an error when nothing matches, so a failed run is taken as "no
        // window".
        if (!Run("xdotool", {"search", "--onlyvisible", "--name", titlePattern}, &out) || out.trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

bool CDesktop::Focus(qulonglong window) const
{
    // Window 0, the "not found" result of WaitWindow, is refused here without running anything.
    // The shorter timeout bounds --sync, which waits until the focus has really moved.
    return window && Run("xdotool", {"windowfocus", "--sync", QString::number(window)}, nullptr, 3000);
}

bool CDesktop::Keys(const QStringList& keys) const
{
    return Run("xdotool", QStringList{"key", "--delay", "60"} + keys);
}

bool CDesktop::KeyDown(const QString& key) const { return Run("xdotool", {"keydown", key}); }

bool CDesktop::KeyUp(const QString& key) const { return Run("xdotool", {"keyup", key}); }

bool CDesktop::PauseClient(bool pause) const
{
    const qint64 pid = m_client.processId();
    // As in SignalClient, a pid of 0 must not reach kill. A stopped client cannot handle SIGTERM
    // until it is resumed.
    return pid > 0 && ::kill(pid_t(pid), pause ? SIGSTOP : SIGCONT) == 0;
}

bool CDesktop::Type(const QString& text) const { return Run("xdotool", {"type", "--delay", "40", text}); }

bool CDesktop::ClickDialogUnits(qulonglong window, double x, double y, int templateWidth, int templateHeight) const
{
    QByteArray shell;
    if (!Run("xdotool", {"getwindowgeometry", "--shell", QString::number(window)}, &shell))
        return false;
    const QString text = QString::fromLatin1(shell);
    const int w = QRegularExpression("WIDTH=(\\d+)").match(text).captured(1).toInt();
    const int h = QRegularExpression("HEIGHT=(\\d+)").match(text).captured(1).toInt();
    // Scales by the real window size, so the result does not depend on the font: with a template
    // width of 200 and a window 600 pixels wide, x = 50 becomes pixel 150. Fractions are cut off,
    // and the template sizes must not be 0.
    return Run("xdotool",
               {"mousemove", "--window", QString::number(window), QString::number(int(w * x / templateWidth)),
                QString::number(int(h * y / templateHeight)), "click", "1"});
}

bool CDesktop::Click(qulonglong window, int x, int y) const
{
    return Run(
        "xdotool",
        {"mousemove", "--window", QString::number(window), QString::number(x), QString::number(y), "click", "1"});
}

bool CDesktop::Wheel(qulonglong window, int x, int y, int clicks) const
{
    // X reports the wheel as buttons, 4 for up and 5 for down, so clicks = -3 becomes three clicks
    // of button 5.
    return Run("xdotool",
               {"mousemove", "--window", QString::number(window), QString::number(x), QString::number(y), "click",
                "--repeat", QString::number(qAbs(clicks)), "--delay", "30", clicks > 0 ? "4" : "5"});
}

bool CDesktop::Screenshot(qulonglong window, const QString& path) const
{
    // import does not create folders, so the path to the picture is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Run("import", {"-window", window ? QString::number(window) : QStringLiteral("root"), path});
}
