#pragma once
// The client's end of one TCP connection to a game server. When the connection stands it sends the
// opening block of its mode; every chunk it reads (at most 256 bytes, cut at a NUL) goes to the
// document's ReceiveChunk. The document creates, closes and deletes its links; a link never talks to
// the player.
#include <QByteArray>
#include <QObject>

class CVORNDoc;
class QTcpSocket;

class CServerLink : public QObject
{
    Q_OBJECT
public:
    enum Mode { Login = 0, Reserve = 1, Registration = 2 };
    static constexpr qsizetype kChunkSize = 256;

    CServerLink(CVORNDoc* document, Mode mode, QObject* parent = nullptr);
    ~CServerLink() override;

    Mode mode() const { return m_mode; }
    // The connection stands and the opening block has gone out.
    bool isConnected() const { return m_connected && !m_closed; }

    // Starts connecting. The outcome arrives later: the opening block goes out, or the document's
    // ReportConnectFailure is called (also for a port outside 1-65535 and a host that cannot be resolved).
    void Connect(const QByteArray& address, qint64 port);
    // Appends LF and sends while the application is connected; 0 when nothing was handed to the socket.
    // Before the connection stands the line is lost, so it can never overtake the opening block.
    qint64 SendLine(QByteArray text);
    // Stops all notifications and drops the connection; the document deletes the link afterwards.
    void Close();
    // Close without waiting for what was sent last: the descriptor is released at once.
    void Abort();

    // Where the link was to connect and why it could not, for the player: "address port: reason".
    QString FailureDetail() const;

    // Decimal digits, a blank counting as the digit 0; any other byte gives 0. No upper bound.
    static qint64 ParsePort(QByteArrayView text);

private:
    void OnConnected();
    void OnError();
    void OnDisconnected();
    void PostRead();
    void ReadChunk();

    CVORNDoc* m_document;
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
