#include "CServerLink.h"

#include "core/Sjis.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Bounds what the socket buffers ahead of the 256-byte reads, so a flood is held back by TCP itself;
// large enough that a turn's read budget rarely waits on the event loop for the socket to refill.
constexpr qint64 kSocketReadBuffer = 1024 * 1024;
// A closed link's socket gets this long to hand its last bytes to the peer.
constexpr int kLingerMs = 10000;
// How long one event-loop turn may spend handing received chunks on.
constexpr qint64 kReadBudgetNs = 3'000'000;

}

CServerLink::CServerLink(IOwner& owner, Mode mode, QObject* parent)
    : QObject(parent)
    , m_owner(owner)
    , m_mode(mode)
    , m_socket(new QTcpSocket(this))
{
    m_socket->setReadBufferSize(kSocketReadBuffer);
    connect(m_socket, &QTcpSocket::connected, this, &CServerLink::OnConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &CServerLink::PostRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &CServerLink::OnDisconnected);
    // Queued: a failure that Qt reports inside connectToHost still arrives after Connect has returned,
    // as every connect outcome does.
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CServerLink::OnError, Qt::QueuedConnection);
}

CServerLink::~CServerLink() { Close(); }

void CServerLink::Connect(const QByteArray& address, qint64 port)
{
    m_address = address;
    m_port = port;
    if (port < 1 || port > 65535) {
        QMetaObject::invokeMethod(this, &CServerLink::OnError, Qt::QueuedConnection);
        return;
    }
    m_socket->connectToHost(Sjis::toUnicode(address), static_cast<quint16>(port));
}

QString CServerLink::FailureDetail() const
{
    const QString reason =
        m_port < 1 || m_port > 65535 ? QStringLiteral("ポート番号は 1 から 65535 までです") : m_socket->errorString();
    return QStringLiteral("サーバ %1 ポート %2: %3").arg(Sjis::toUnicode(m_address)).arg(m_port).arg(reason);
}

qint64 CServerLink::SendLine(QByteArray text)
{
    text.append('\n');
    if (!m_connected || m_closed)
        return 0;
    const qint64 written = m_socket->write(text);
    // Out now, not at the next turn of the event loop: a key's command must not wait for a flood.
    m_socket->flush();
    return written;
}

void CServerLink::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_socket->disconnect(this);
    // The socket outlives the link until what was sent last (a "#ch-srv-ok", an "exit") has gone out.
    QTcpSocket* socket = m_socket;
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kLingerMs, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void CServerLink::Abort()
{
    if (m_closed)
        return;
    m_closed = true;
    m_socket->disconnect(this);
    m_socket->abort();
}

qint64 CServerLink::ParsePort(QByteArrayView text)
{
    // Saturates far above any port, so a long text cannot overflow and still reads as out of range.
    constexpr qint64 kSaturation = 1'000'000'000'000;
    qint64 value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c == ' ')
            digit = 0;
        else
            return 0;
        value = std::min(value * 10 + digit, kSaturation);
    }
    return value;
}

void CServerLink::OnConnected()
{
    m_standing = true;
    // A command is one write and goes out at once: without this, a command sent while the one before
    // waits for its acknowledgement is held back until the peer's delayed ACK (40 ms on Linux).
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Building the block opens the log file and may raise its warning. Until the block has gone out
    // nothing else is sent; should a screen ever run the event loop here, the session may end meanwhile.
    const QPointer<CServerLink> self(this);
    const QByteArray block = m_owner.OpeningBlock(m_mode);
    if (!self || m_closed)
        return;
    m_connected = true;
    if (m_peerClosed) {
        OnDisconnected();
        return;
    }
    m_socket->write(block);
}

void CServerLink::OnError()
{
    if (m_closed || m_standing)
        return;  // errors of a standing connection end in OnDisconnected
    emit connectFailed();
}

void CServerLink::OnDisconnected()
{
    if (m_closed || !m_standing)
        return;
    m_peerClosed = true;
    if (!m_connected)
        return;  // OnConnected finishes the close once its block is built
    // The bytes that came before the close are handed on first.
    if (m_socket->bytesAvailable() > 0)
        PostRead();
    else if (!m_readPosted)
        emit closedByPeer();
}

void CServerLink::PostRead()
{
    if (m_readPosted || m_closed)
        return;
    m_readPosted = true;
    QMetaObject::invokeMethod(this, &CServerLink::ReadChunk, Qt::QueuedConnection);
}

void CServerLink::ReadChunk()
{
    m_readPosted = false;
    // Chunk after chunk while bytes wait, each handed on whole before the next is read, until the
    // time budget is spent or the player's input waits; then back to the event loop so keys, paints
    // and timers run in between.
    QElapsedTimer turn;
    turn.start();
    // A directive may end the session and with it this link.
    const QPointer<CServerLink> self(this);
    int chunks = 0;
    do {
        if (m_closed)
            return;
        char buffer[kChunkSize];
        const qint64 received = qMax<qint64>(0, m_socket->read(buffer, kChunkSize));
        QByteArrayView chunk(buffer, received);
        if (const qsizetype nul = chunk.indexOf('\0'); nul >= 0)
            chunk.truncate(nul);
        m_owner.ChunkReceived(chunk);
        if (!self || m_closed)
            return;  // a directive in the chunk ended this link
    } while (m_socket->bytesAvailable() > 0
             && (++chunks % kChunksPerLook != 0 || (turn.nsecsElapsed() < kReadBudgetNs && !m_owner.InputWaiting())));
    if (m_socket->bytesAvailable() > 0) {
        PostRead();
        return;
    }
    emit caughtUp();
    if (self && !m_closed && m_peerClosed)
        emit closedByPeer();
}
