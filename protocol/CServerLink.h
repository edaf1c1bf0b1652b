#pragma once
// The client's end of one TCP connection to a game server. When the connection stands it sends the
// opening block its owner builds for its mode; every chunk it reads (at most 256 bytes, cut at a NUL)
// goes to the owner's ChunkReceived. The owner (the session document) creates, closes and deletes its links;
// a link never talks to the player.
#include <QByteArray>
#include <QObject>

class QTcpSocket;

class CServerLink : public QObject
{
    Q_OBJECT
public:
    enum Mode { Login = 0, Reserve = 1, Registration = 2 };
    static constexpr qsizetype kChunkSize = 256;
    // Chunks handed on between two looks at the clock and at the player's input (a few microseconds).
    static constexpr int kChunksPerLook = 8;

    // What a link asks of its owner, and must have at once.
    class IOwner
    {
    public:
        virtual ~IOwner() = default;
        // The connection stands: the block to send first (building it may open the daily log file).
        virtual QByteArray OpeningBlock(Mode mode) = 0;
        // True when a key or click of the player waits: the link then hands the event loop back.
        virtual bool InputWaiting() const = 0;
        // Each chunk read, in order; the view lasts only for the call. The owner may close the link
        // from here. A call, not a signal: it runs some sixty thousand times a second in a flood.
        virtual void ChunkReceived(QByteArrayView chunk) = 0;
    };

    CServerLink(IOwner& owner, Mode mode, QObject* parent = nullptr);
    ~CServerLink() override;

    // The connection stands and the opening block has gone out.
    bool isConnected() const { return m_connected && !m_closed; }

    // Starts connecting. The outcome arrives later: the opening block goes out, or connectFailed is
    // emitted (also for a port outside 1-65535 and a host that cannot be resolved).
    void Connect(const QByteArray& address, qint64 port);
    // Appends LF and sends once the opening block has gone out; 0 when nothing was handed to the
    // socket. Before that the line is lost, so it can never overtake the opening block.
    qint64 SendLine(QByteArray text);
    // Stops all notifications and drops the connection; the owner deletes the link afterwards.
    void Close();
    // Close without waiting for what was sent last: the descriptor is released at once.
    void Abort();

    // Where the link was to connect and why it could not, for the player:
    // "サーバ address ポート port: reason".
    QString FailureDetail() const;

    // Decimal digits, a blank counting as the digit 0; any other byte gives 0. No upper bound.
    static qint64 ParsePort(QByteArrayView text);

signals:
    // The connection could not be made (FailureDetail says why).
    void connectFailed();
    // The server closed a standing connection; every chunk before the close has been handed on.
    void closedByPeer();
    // Every byte received so far has been handed on: nothing more waits on the connection.
    void caughtUp();

private:
    void OnConnected();
    void OnError();
    void OnDisconnected();
    void PostRead();
    void ReadChunk();

    IOwner& m_owner;
    Mode m_mode;
    QTcpSocket* m_socket;
    QByteArray m_address;
    qint64 m_port = 0;
    bool m_standing = false;   // the TCP connection stands
    bool m_connected = false;  // ... and the opening block has gone out
    bool m_closed = false;
    bool m_readPosted = false;
    bool m_peerClosed = false;
};
