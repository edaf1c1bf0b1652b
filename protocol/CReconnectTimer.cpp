/*
 * Runs the waits between tries to reconnect as a small state machine: Idle, Counting, Trying.
 * Dropped or TryFailed starts a countdown, the one-second m_second drives Tick, and at zero Tick
 * emits connectNow and leaves the state at Trying until the outcome is reported. The state is set
 * before a signal goes out, so a slot that calls back finds the new one.
 */
#include "CReconnectTimer.h"

CReconnectTimer::CReconnectTimer(QObject* parent) : QObject(parent)
{
    m_second.setInterval(1000);
    connect(&m_second, &QTimer::timeout, this, &CReconnectTimer::Tick);
}

int CReconnectTimer::DelaySeconds(int attempt)
{
    constexpr int kLongest = 30;
    // Doubles with each try: 1 << 1 is 2 and 1 << 4 is 16; from try 5 on the cap of 30 replaces
    // 32.
    return attempt >= 5 ? kLongest : 1 << attempt;
}

void CReconnectTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled && m_state != State::Idle)
        Stop();
}

void CReconnectTimer::Dropped()
{
    if (!m_enabled || m_state == State::Counting)
        return;
    // A drop while trying is the try's failure; a drop of a standing session starts afresh.
    if (m_state == State::Idle)
        m_attempt = 0;
    StartCountdown();
}

void CReconnectTimer::TryFailed()
{
    if (m_state != State::Trying)
        return;
    StartCountdown();
}

void CReconnectTimer::LoggedIn()
{
    m_second.stop();
    m_state = State::Idle;
    m_attempt = 0;
}

void CReconnectTimer::Stop()
{
    if (m_state == State::Idle)
        return;
    m_second.stop();
    m_state = State::Idle;
    m_attempt = 0;
    emit stopped();
}

void CReconnectTimer::StartCountdown()
{
    if (m_attempt >= kMaxTries) {
        m_second.stop();
        m_state = State::Idle;
        // Copied before the reset, so that gaveUp reports 10 and not 0.
        const int tries = m_attempt;
        m_attempt = 0;
        emit gaveUp(tries);
        return;
    }
    ++m_attempt;
    m_state = State::Counting;
    m_secondsLeft = DelaySeconds(m_attempt);
    m_second.start();
    emit countdownStarted(m_attempt, m_secondsLeft);
    emit countdownTick(m_attempt, m_secondsLeft);
}

void CReconnectTimer::Tick()
{
    if (m_state != State::Counting)
        return;
    if (--m_secondsLeft > 0) {
        emit countdownTick(m_attempt, m_secondsLeft);
        return;
    }
    m_second.stop();
    m_state = State::Trying;
    emit connectNow(m_attempt);
}
