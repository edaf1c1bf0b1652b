#pragma once
// One client connection cut into lines at LF (a CR before it is dropped). Overlong lines and lines
// that are not Shift-JIS text are reported and dropped; they never reach the game. Lines are taken at
// a bounded rate (the rest wait in the socket, so a flood slows its sender only), and a client that
// leaves too much output unread is dropped.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace world {

class CLineSocket : public QObject
{
    Q_OBJECT
public:
    enum class Fault { TooLong, NotText, Unread };
    static constexpr int kMaxLine = 2048;

    struct Limits
    {
        qint64 maxPending = 1 << 20;  // bytes written but not yet taken by the client
        int linesPerSecond = 0;       // 0: no limit
        int burst = 1;                // lines taken at once before the rate applies
    };

    CLineSocket(QTcpSocket* socket, const Limits& limits, QObject* parent = nullptr);

    void SendLine(const QByteArray& line);
    void SendLines(const QList<QByteArray>& lines);
    // Closes once everything queued has been written.
    void CloseAfterSending();
    bool IsOpen() const;

signals:
    void LineReceived(const QByteArray& line);
    void BadLine(CLineSocket::Fault fault);
    void Closed();

private:
    void Write(const QByteArray& bytes);
    void ReadAvailable();
    bool TakeAllowance();
    void TakeLine(QByteArray line);

    QTcpSocket* m_socket;
    Limits m_limits;
    QByteArray m_buffer;
    bool m_discarding = false;  // inside an overlong line, until its LF
    bool m_closing = false;
    double m_allowance = 0;  // lines that may be taken now
    QElapsedTimer m_refilled;
    QTimer m_resume;  // takes the waiting lines once the allowance has grown again
};

}  // namespace world
