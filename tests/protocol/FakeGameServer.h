#pragma once
// Plays the game server on loopback: accepts connections, keeps what each one received, sends and
// closes on request. Use with QTRY_* so the event loop runs while waiting.
#include <QByteArrayList>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class FakeGameServer : public QObject
{
public:
    FakeGameServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                const qsizetype index = m_clients.size();
                m_clients << client;
                m_received << QByteArray();
                m_closed << false;
                connect(client, &QTcpSocket::readyRead, this,
                        [this, client, index] { m_received[index] += client->readAll(); });
                connect(client, &QTcpSocket::disconnected, this, [this, index] { m_closed[index] = true; });
            }
        });
    }

    ~FakeGameServer() override
    {
        for (QTcpSocket* client : m_clients) {
            client->disconnect(this);
            delete client;
        }
    }

    quint16 port() const { return m_server.serverPort(); }
    QByteArray portText() const { return QByteArray::number(port()); }
    qsizetype clientCount() const { return m_clients.size(); }
    // The bytes connection i has received so far.
    QByteArray received(qsizetype i = 0) const { return i < m_received.size() ? m_received[i] : QByteArray(); }
    bool closedByClient(qsizetype i = 0) const { return i < m_closed.size() && m_closed[i]; }

    void Send(const QByteArray& bytes, qsizetype i = 0)
    {
        m_clients[i]->write(bytes);
        m_clients[i]->flush();
    }
    void Close(qsizetype i = 0) { m_clients[i]->disconnectFromHost(); }
    // The server's end of connection i, for waiting on it without running the event loop.
    QTcpSocket* Client(qsizetype i = 0) const { return m_clients[i]; }

private:
    QTcpServer m_server;
    QList<QTcpSocket*> m_clients;
    QByteArrayList m_received;
    QList<bool> m_closed;
};
