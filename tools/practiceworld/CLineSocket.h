#pragma once
// One client connection cut into lines at LF (a CR before it is dropped). Overlong lines and lines
// that are not Shift-JIS text are reported and dropped; they never reach the game.
#include <QByteArray>
#include <QObject>

class QTcpSocket;

class CLineSocket : public QObject
{
  Q_OBJECT
public:
  enum class Fault { TooLong, NotText };
  static constexpr int kMaxLine = 2048;

  CLineSocket(QTcpSocket* socket, QObject* parent = nullptr);

  void SendLine(const QByteArray& line);
  void SendLines(const QList<QByteArray>& lines);
  // Closes once everything queued has been written.
  void CloseAfterSending();
  bool IsOpen() const;
  bool IsLoopbackPeer() const;

signals:
  void LineReceived(const QByteArray& line);
  void BadLine(CLineSocket::Fault fault);
  void Closed();

private:
  void ReadAvailable();
  void TakeLine(QByteArray line);

  QTcpSocket* m_socket;
  QByteArray m_buffer;
  bool m_discarding = false; // inside an overlong line, until its LF
  bool m_closing = false;
};
