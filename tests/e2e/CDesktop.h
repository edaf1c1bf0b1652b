#pragma once
// The client on an X display, driven from outside as a player would: windows found by title, keys and
// text sent through xdotool (XTEST, so they are real key events), screenshots taken with ImageMagick.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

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

private:
    static bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int timeoutMs = 10000);

    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QProcess m_client;
    qulonglong m_main = 0;
};
