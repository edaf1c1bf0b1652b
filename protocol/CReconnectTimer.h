#pragma once
// Reconnecting after a dropped connection, when the player asked for it: the waits before the tries
// are 2, 4, 8, 16 and then 30 seconds, at most kMaxTries tries; a try that logs in starts the count
// over. The timer only counts and says when to connect; the wiring shows the countdown and connects
// as the connect command does.
#include <QObject>
#include <QTimer>

class CReconnectTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxTries = 10;

    explicit CReconnectTimer(QObject* parent = nullptr);

    // Seconds to wait before try (1 for the first).
    static int DelaySeconds(int attempt);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // The server dropped a session it had let in (not after "#x" or "#close"): the first countdown.
    void Dropped();
    // A try did not connect: the next countdown, or the end after the last try.
    void TryFailed();
    // The server let the character in: the next drop starts from the first try again.
    void LoggedIn();
    // The player stopped the countdown (a key) or connected himself.
    void Stop();

    bool IsCounting() const { return m_state == State::Counting; }
    bool IsTrying() const { return m_state == State::Trying; }
    int Attempt() const { return m_attempt; }
    int SecondsLeft() const { return m_secondsLeft; }

    // One second of the countdown; for tests that do not wait.
    void Tick();

signals:
    // A countdown began (the log line) and each second of it (the status bar).
    void countdownStarted(int attempt, int seconds);
    void countdownTick(int attempt, int secondsLeft);
    // Time to connect.
    void connectNow(int attempt);
    void gaveUp(int tries);
    void stopped();

private:
    enum class State { Idle, Counting, Trying };
    void StartCountdown();

    QTimer m_second;
    State m_state = State::Idle;
    bool m_enabled = false;
    int m_attempt = 0;
    int m_secondsLeft = 0;
};
