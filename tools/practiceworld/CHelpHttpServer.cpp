#include "CHelpHttpServer.h"

#include "CListenGuard.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The page lives in a resource of this static library, which its users do not load themselves.
static void LoadHelpResource() { Q_INIT_RESOURCE(practiceworld); }

namespace world {

namespace {

constexpr int kMaxHead = 8192;

QByteArray Response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

}

CHelpHttpServer::CHelpHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            Serve(socket);
    });
    // Has to follow the connect above: slots run in the order they were connected, so the guard
    // counts descriptors after the waiting sockets have been taken.
    new CListenGuard(m_server);
}

bool CHelpHttpServer::Listen(quint16 port, QString* error)
{
    if (m_server->listen(QHostAddress::LocalHost, port))
        return true;
    *error = QStringLiteral("help page port %1: %2").arg(port).arg(m_server->errorString());
    return false;
}

quint16 CHelpHttpServer::Port() const { return m_server->serverPort(); }

QByteArray CHelpHttpServer::Answer(const QByteArray& head)
{
    const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
    if (words.size() < 2 || (words[0] != "GET" && words[0] != "HEAD"))
        return Response("405 Method Not Allowed", "text/plain", "GET only\n");
    const QByteArray& path = words[1];
    if (path != "/" && path != "/help.html")
        return Response("404 Not Found", "text/plain", "not found\n");
    static const bool loaded = (LoadHelpResource(), true);
    Q_UNUSED(loaded);
    QFile page(QStringLiteral(":/practiceworld/help.html"));
    page.open(QIODevice::ReadOnly);
    const QByteArray body = page.readAll();
    QByteArray answer = Response("200 OK", "text/html; charset=utf-8", body);
    if (words[0] == "HEAD")
        answer.chop(body.size());
    return answer;
}

void CHelpHttpServer::Serve(QTcpSocket* socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Drops a client that never finishes its head or does not close. The socket is the timer's
    // context, so nothing fires once it has been deleted.
    QTimer::singleShot(10000, socket, [socket] { socket->abort(); });
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        if (head.size() > kMaxHead) {
            socket->write(Response("431 Request Header Fields Too Large", "text/plain", "too large\n"));
            socket->disconnectFromHost();
            return;
        }
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n") && !head.contains("\n\n"))
            return;
        socket->write(Answer(head));
        socket->disconnectFromHost();
    });
}

}  // namespace world
