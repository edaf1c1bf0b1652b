#pragma once
// Serves the practice world's help page over HTTP on loopback, for the client's "#web" window.
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace world {

class CHelpHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit CHelpHttpServer(QObject* parent = nullptr);
    bool Listen(quint16 port, QString* error);
    quint16 Port() const;

    // The whole answer to one request head ("GET /path HTTP/1.x" ...).
    static QByteArray Answer(const QByteArray& head);

private:
    void Serve(QTcpSocket* socket);

    QTcpServer* m_server;
};

}  // namespace world
