#pragma once
// Asks for the player's attention when a received line wants it and the main window is not the
// active one: the taskbar entry asks for attention (QApplication::alert, and the window's urgency hint
// on X11 until the window is active again), and when the
// player turned them on, a desktop notification (the freedesktop notification service over the
// session bus; without one nothing else happens) and a short sound. At most one alert per 5 s.
#include "IAttentionDesktop.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

class CAttention : public QObject, private IAttentionDesktop
{
public:
    static constexpr qint64 kMinGapMs = 5000;
    static constexpr int kMaxBodyCharacters = 200;

    struct Options
    {
        bool notify = false;
        bool sound = false;
    };
    explicit CAttention(QWidget* window);
    ~CAttention() override;

    // For tests: the clock, the active window, the notification and the sound; not owned.
    void SetDesktop(IAttentionDesktop* desktop) { m_desktop = desktop; }

    // True when an alert was given.
    bool Raise(const QString& line, Options options);

    // A received line as a notification's body: control characters removed, cut after
    // kMaxBodyCharacters characters (code points) with "…".
    static QString NotificationBody(const QString& line);
    // The notification through org.freedesktop.Notifications on the bus (the session bus when none
    // is named), sent without waiting for an answer; with onDefault, a click on it calls onDefault.
    static void SendDesktopNotification(const QString& title, const QString& body, const QString& busName = QString(),
                                        std::function<void()> onDefault = {});
    // Raises and activates the window (a click on the notification).
    void Activate();
    // The ICCCM urgency hint of the window (WM_HINTS) on X11, which taskbars show and which holds
    // without a window manager too; nothing elsewhere.
    static void SetUrgencyHint(QWidget* window, bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IAttentionDesktop: the desktop itself.
    qint64 NowMs() override { return m_elapsed.elapsed(); }
    bool IsWindowActive() override;
    void Notify(const QString& title, const QString& body) override;
    void Beep() override;

    QWidget* m_window;
    IAttentionDesktop* m_desktop = this;
    bool m_alerted = false;
    bool m_urgent = false;
    qint64 m_lastAlert = 0;
    QElapsedTimer m_elapsed;
};
