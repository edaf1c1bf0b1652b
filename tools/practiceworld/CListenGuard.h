#pragma once
// Keeps a listening server clear of the descriptor limit. While fewer than a few descriptors are free it
// stops accepting (new clients wait in the system's queue) and looks again every second; the spare ones
// stay for saving characters, hand-overs and the help page. At the limit itself a listener would be
// woken for the same queued client again and again, and nothing could be saved.
#include <QObject>
#include <QTimer>

class QTcpServer;

namespace world {

class CListenGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSpare = 8;

    // Watches server, which it is a child of.
    explicit CListenGuard(QTcpServer* server);

    // Descriptors this process may still open.
    static int FreeDescriptors();

private:
    void Check();

    QTcpServer* m_server;
    bool m_paused = false;
    QTimer m_timer;
};

}  // namespace world
