/*
 * Turns termination signals into an ordinary call of quit on the event loop. The handler writes a
 * byte to one end of a socket pair; a notifier on the other end wakes and calls quit.
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace QuitOnSignals {

namespace {

int g_pipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(g_pipe[0], &byte, 1);
}

}

bool Install(std::function<void()> quit)
{
    if (g_pipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char bytes[16];
        // Empties the socket, or the notifier would fire again.
        [[maybe_unused]] const auto read = ::read(g_pipe[1], bytes, sizeof bytes);
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    return true;
}

}
