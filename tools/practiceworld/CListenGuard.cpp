#include "CListenGuard.h"

#include <QTcpServer>

#include <dirent.h>
#include <sys/resource.h>

namespace world {

CListenGuard::CListenGuard(QTcpServer* server) : QObject(server), m_server(server)
{
    // Runs after the owner's own handler has taken the new connections.
    connect(server, &QTcpServer::newConnection, this, &CListenGuard::Check);
    connect(server, &QTcpServer::acceptError, this, [this] {
        // Qt has stopped accepting; the next look resumes once descriptors are free.
        m_server->pauseAccepting();
        m_paused = true;
    });
    connect(&m_timer, &QTimer::timeout, this, &CListenGuard::Check);
    m_timer.start(1000);
}

int CListenGuard::FreeDescriptors()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kSpare;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return 0;
    int open = -1;  // the directory's own descriptor
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++open;
    closedir(dir);
    return int(qMin<rlim_t>(limit.rlim_cur, 1 << 30)) - open;
}

void CListenGuard::Check()
{
    const bool low = FreeDescriptors() < kSpare;
    if (low && !m_paused) {
        m_server->pauseAccepting();
        m_paused = true;
        qWarning("vorn-world: few descriptors free; new connections wait until some are");
    } else if (!low && m_paused) {
        m_server->resumeAccepting();
        m_paused = false;
    }
}

}  // namespace world
