/*
 * Cuts a TCP byte stream into checked lines and sends lines back. ReadAvailable gathers bytes in
 * m_buffer and splits them at LF, TakeAllowance decides whether a line may go on now, and TakeLine
 * signals it as text or as a fault. New data and the m_resume timer both enter the same loop, so
 * lines held back by the rate move on without fresh input. Once m_closing is set, no further line
 * is taken or queued.
 */
#include "CLineSocket.h"

#include "WorldText.h"

#include <QTcpSocket>

namespace world {

namespace {

// What Qt reads ahead from the system; lines beyond wait there while the rate holds them back.
constexpr qint64 kReadAhead = 64 * 1024;

}

CLineSocket::CLineSocket(QTcpSocket* socket, const Limits& limits, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_limits(limits)
    , m_allowance(limits.burst)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadAhead);
    m_refilled.start();
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, &CLineSocket::ReadAvailable);
    connect(m_socket, &QTcpSocket::readyRead, this, &CLineSocket::ReadAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &CLineSocket::Closed);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_closing && m_socket->bytesToWrite() == 0)
            m_socket->disconnectFromHost();
    });
}

void CLineSocket::SendLine(const QByteArray& line) { Write(line + '\n'); }

void CLineSocket::SendLines(const QList<QByteArray>& lines)
{
    QByteArray block;
    for (const QByteArray& line : lines)
        block += line + '\n';
    Write(block);
}

void CLineSocket::Write(const QByteArray& bytes)
{
    if (!IsOpen() || m_closing)
        return;
    if (m_socket->bytesToWrite() + bytes.size() > m_limits.maxPending) {
        // The client does not read: stop serving it, and drop it once the lines in hand are done.
        m_closing = true;
        m_resume.stop();
        emit BadLine(Fault::Unread);
        QMetaObject::invokeMethod(m_socket, &QTcpSocket::abort, Qt::QueuedConnection);
        return;
    }
    m_socket->write(bytes);
}

void CLineSocket::CloseAfterSending()
{
    m_closing = true;
    m_resume.stop();
    // With nothing queued no bytesWritten signal would come, so the handler in the constructor
    // could not close the connection.
    if (m_socket->bytesToWrite() == 0)
        m_socket->disconnectFromHost();
}

bool CLineSocket::IsOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

void CLineSocket::ReadAvailable()
{
    while (!m_closing) {
        const qsizetype lf = m_buffer.indexOf('\n');
        if (lf < 0) {
            if (m_socket->bytesAvailable() == 0)
                return;
            m_buffer += m_socket->read(4096);
            // A CR at the end may be the line's own end, which is not counted.
            const qsizetype held = m_buffer.size() - (m_buffer.endsWith('\r') ? 1 : 0);
            // Clearing the buffer keeps an endless line from filling memory. m_discarding lets the
            // fault go out once for the whole line, however many chunks it spans, and the rest up
            // to its LF is thrown away below.
            if (held > kMaxLine && !m_buffer.contains('\n')) {
                m_buffer.clear();
                if (!m_discarding)
                    emit BadLine(Fault::TooLong);
                m_discarding = true;
            }
            continue;
        }
        if (m_discarding) {
            m_buffer.remove(0, lf + 1);
            m_discarding = false;
            continue;
        }
        // A refused line stays in m_buffer for the next run. Discarded remains never get here and
        // cost no allowance.
        if (!TakeAllowance())
            return;
        QByteArray line = m_buffer.left(lf);
        m_buffer.remove(0, lf + 1);
        TakeLine(line);
    }
}

bool CLineSocket::TakeAllowance()
{
    if (m_limits.linesPerSecond <= 0)
        return true;
    // At 5 lines a second, 200 ms add 1 line; a long silence adds no more than burst.
    m_allowance = qMin<double>(m_limits.burst, m_allowance + m_refilled.restart() * m_limits.linesPerSecond / 1000.0);
    if (m_allowance >= 1) {
        m_allowance -= 1;
        return true;
    }
    // With 0.5 left at 10 lines a second the wait is 50 + 1 ms; the extra one makes up for the
    // fraction that int cuts off.
    if (!m_resume.isActive())
        m_resume.start(qMax(1, int((1 - m_allowance) * 1000 / m_limits.linesPerSecond) + 1));
    return false;
}

void CLineSocket::TakeLine(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > kMaxLine)
        emit BadLine(Fault::TooLong);
    else if (!WorldText::IsValidSjis(line))
        emit BadLine(Fault::NotText);
    else
        emit LineReceived(line);
}

}  // namespace world
