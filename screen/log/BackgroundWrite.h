#pragma once
// Writes one buffer at a time to a file descriptor on a thread of its own, so that the caller goes on
// gathering the next one meanwhile. The thread starts with the first buffer handed over.
#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

class BackgroundWrite
{
public:
    BackgroundWrite() = default;
    BackgroundWrite(const BackgroundWrite&) = delete;
    BackgroundWrite& operator=(const BackgroundWrite&) = delete;
    ~BackgroundWrite();

    // Waits for the buffer in flight, then takes bytes to write to fd; bytes gets back the emptied
    // room of the buffer written before. False, and bytes left alone, when a write failed since the
    // last Wait.
    bool Hand(int fd, QByteArray& bytes);
    // Waits until the buffer in flight is in the file; false when a write failed since the last Wait.
    bool Wait();

private:
    void Run();
    // With the lock held: waits for the thread to be idle, and takes the outcome so far.
    bool Idle(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_job;
    int m_fd = -1;
    bool m_busy = false;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_thread;
};
