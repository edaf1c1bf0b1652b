#pragma once
// The client on an X display, driven from outside as a player would: windows found by title, keys and
// text sent through xdotool (XTEST, so they are real key events), screenshots taken with ImageMagick.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class CDesktop
{
public:
    ~CDesktop();

    static bool HasDisplay();
    // The environment the client is started with (default: this process's).
    void SetEnvironment(const QProcessEnvironment& env) { m_env = env; }
    // Starts build/vorn --home runDir and waits for its main window.
    bool StartClient(const QString& runDir, QString* error);
    // Starts this client executable with these arguments (its output in logPath) and waits for its main window.
    bool StartProgram(const QString& program, const QStringList& args, const QString& logPath, QString* error);
    // Ends the client through its File menu (so it writes its settings), killing it if it does not go.
    // False when it had to be killed.
    bool CloseClient();
    // Opens the main window's File menu with the mouse and waits until it is shown.
    bool OpenFileMenu() const;
    // Does what opens a menu (or any window of the client) and waits until a new one is shown.
    bool OpenMenu(const std::function<bool()>& open) const;
    // Waits until the client has ended; false (and it is killed) when it does not.
    bool WaitClientEnded(int timeoutMs);
    bool ClientRunning() const { return m_client.state() != QProcess::NotRunning; }
    // Sends the client a signal and waits for it to end; its exit code, or -1 when it did not end (it is
    // then killed) or crashed.
    int SignalClient(int signal, int timeoutMs = 8000);

    // The first visible window whose title matches the pattern, waiting up to timeoutMs; 0 if none.
    qulonglong WaitWindow(const QString& titlePattern, int timeoutMs = 8000) const;
    qulonglong MainWindow() const { return m_main; }
    QString WindowTitle(qulonglong window) const;
    QSize WindowSize(qulonglong window) const { return WindowGeometry(window).size(); }
    QRect WindowGeometry(qulonglong window) const;
    bool MoveWindow(qulonglong window, const QPoint& to) const;
    bool ResizeWindow(qulonglong window, const QSize& size) const;
    // Waits until no visible window matches the pattern; false if one is still there after timeoutMs.
    bool WaitNoWindow(const QString& titlePattern, int timeoutMs = 8000) const;
    bool Focus(qulonglong window) const;
    // xdotool key names ("F1", "KP_8", "ctrl+n"), sent to the focused window one after another.
    bool Keys(const QStringList& keys) const;
    bool Type(const QString& text) const;
    // Holds a key down or lets it go; while it is held the X server sends its auto-repeats.
    bool KeyDown(const QString& key) const;
    bool KeyUp(const QString& key) const;
    // Stops or resumes the client process (SIGSTOP, SIGCONT): what the display sends meanwhile piles up.
    bool PauseClient(bool pause) const;
    // Clicks at a point of a dialog given in its dialog units (the template's width and height).
    bool ClickDialogUnits(qulonglong window, double x, double y, int templateWidth, int templateHeight) const;
    // The mouse at a point of the window (pixels from its top left): a click of the left button, or the
    // wheel turned by clicks (positive: up, away from the player).
    bool Click(qulonglong window, int x, int y) const;
    bool Wheel(qulonglong window, int x, int y, int clicks) const;
    // Saves the window (0: the whole screen) as a PNG file.
    bool Screenshot(qulonglong window, const QString& path) const;
    // The window's pixels now; a null image when they cannot be read.
    QImage Grab(qulonglong window) const;
    // Screenshots of the window until one satisfies the condition: that one, or a null image when
    // none did within the time. The last one taken is saved at shotPath when it is given.
    QImage WaitShot(qulonglong window, const std::function<bool(const QImage&)>& shows, const QString& shotPath = {},
                    int timeoutMs = 30000) const;
    // Screenshots until two in a row show the same pixels in the part (the whole window when it is
    // empty): what is drawn there has settled.
    QImage WaitSettled(qulonglong window, const QRect& part = {}, const QString& shotPath = {},
                       int timeoutMs = 30000) const;
    // Screenshots until the part differs from the same part of `from` and has settled: what an action
    // changed there has been drawn.
    QImage WaitChanged(qulonglong window, const QRect& part, const QImage& from, const QString& shotPath = {},
                       int timeoutMs = 30000) const;
    // Bytes the X server has sent the client that it has not read yet (its events piled up while it
    // is stopped).
    qint64 UnreadInput() const;
    // The client's visible windows (its main window, dialogs, open menus).
    QList<qulonglong> ClientWindows() const;

private:
    static bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int timeoutMs = 10000);

    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QProcess m_client;
    qulonglong m_main = 0;
};
