#include "CLineSocket.h"

#include "WorldText.h"

#include <QHostAddress>
#include <QTcpSocket>

CLineSocket::CLineSocket(QTcpSocket* socket, QObject* parent) : QObject(parent), m_socket(socket)
{
  m_socket->setParent(this);
  connect(m_socket, &QTcpSocket::readyRead, this, &CLineSocket::ReadAvailable);
  connect(m_socket, &QTcpSocket::disconnected, this, &CLineSocket::Closed);
  connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
    if (m_closing && m_socket->bytesToWrite() == 0)
      m_socket->disconnectFromHost();
  });
}

void CLineSocket::SendLine(const QByteArray& line)
{
  if (IsOpen() && !m_closing)
    m_socket->write(line + '\n');
}

void CLineSocket::SendLines(const QList<QByteArray>& lines)
{
  QByteArray block;
  for (const QByteArray& line : lines)
    block += line + '\n';
  if (IsOpen() && !m_closing)
    m_socket->write(block);
}

void CLineSocket::CloseAfterSending()
{
  m_closing = true;
  if (m_socket->bytesToWrite() == 0)
    m_socket->disconnectFromHost();
}

bool CLineSocket::IsOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

bool CLineSocket::IsLoopbackPeer() const { return m_socket->peerAddress().isLoopback(); }

void CLineSocket::ReadAvailable()
{
  while (m_socket->bytesAvailable() > 0 && !m_closing) {
    m_buffer += m_socket->read(4096);
    qsizetype lf;
    while ((lf = m_buffer.indexOf('\n')) >= 0) {
      QByteArray line = m_buffer.left(lf);
      m_buffer.remove(0, lf + 1);
      if (m_discarding) {
        m_discarding = false;
        continue;
      }
      TakeLine(line);
      if (m_closing)
        return;
    }
    if (m_buffer.size() > kMaxLine) {
      m_buffer.clear();
      if (!m_discarding)
        emit BadLine(Fault::TooLong);
      m_discarding = true;
    }
  }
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
