#include "BackgroundWrite.h"

#include <cerrno>
#include <unistd.h>

BackgroundWrite::~BackgroundWrite()
{
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock lock(m_mutex);
        Idle(lock);
        m_stop = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

bool BackgroundWrite::Idle(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_busy; });
    const bool ok = !m_failed;
    m_failed = false;
    return ok;
}

bool BackgroundWrite::Hand(int fd, QByteArray& bytes)
{
    {
        std::unique_lock lock(m_mutex);
        if (!Idle(lock))
            return false;  // bytes stay with the caller
        m_job.resize(0);   // keeps its room for the caller's next buffer
        m_job.swap(bytes);
        m_fd = fd;
        m_busy = true;
        if (!m_thread.joinable())
            m_thread = std::thread(&BackgroundWrite::Run, this);
    }
    m_changed.notify_one();
    return true;
}

bool BackgroundWrite::Wait()
{
    if (!m_thread.joinable())
        return true;
    std::unique_lock lock(m_mutex);
    return Idle(lock);
}

void BackgroundWrite::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        // The job is the thread's alone while it is busy.
        const char* data = m_job.constData();
        qsizetype left = m_job.size();
        const int fd = m_fd;
        lock.unlock();
        bool ok = true;
        while (left > 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            data += n;
            left -= n;
        }
        lock.lock();
        m_failed = m_failed || !ok;
        m_busy = false;
        m_changed.notify_one();
    }
}
