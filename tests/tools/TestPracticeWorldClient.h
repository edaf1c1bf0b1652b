#pragma once
// A line client for the practice world's tests: talks over a real loopback socket while the event loop
// keeps running, so the server in the same process answers.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <functional>

class TestPracticeWorldClient
{
public:
    bool Connect(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return Spin([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }

    void Send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    void SendLines(const QList<QByteArray>& lines)
    {
        QByteArray block;
        for (const QByteArray& line : lines)
            block += line + '\n';
        Send(block);
    }

    // Lines received up to and including the first one that matches; empty when none came in time.
    QList<QByteArray> Until(const std::function<bool(const QByteArray&)>& match, int timeoutMs = 3000)
    {
        QList<QByteArray> taken;
        const bool found = Spin(
            [&] {
                while (!m_lines.isEmpty()) {
                    taken.append(m_lines.takeFirst());
                    if (match(taken.back()))
                        return true;
                }
                return false;
            },
            timeoutMs);
        if (!found) {
            m_lines = taken + m_lines;
            return {};
        }
        return taken;
    }
    QList<QByteArray> UntilLine(const QByteArray& line, int timeoutMs = 3000)
    {
        return Until([&](const QByteArray& l) { return l == line; }, timeoutMs);
    }
    // The first received line that starts with prefix (earlier lines are dropped), or an empty line.
    QByteArray Next(const QByteArray& prefix, int timeoutMs = 3000)
    {
        const QList<QByteArray> lines = Until([&](const QByteArray& l) { return l.startsWith(prefix); }, timeoutMs);
        return lines.isEmpty() ? QByteArray() : lines.back();
    }
    // Everything that arrives within ms.
    QList<QByteArray> Drain(int ms = 150)
    {
        Spin([] { return false; }, ms);
        return std::exchange(m_lines, {});
    }
    bool WaitClosed(int timeoutMs = 3000)
    {
        return Spin([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }
    QTcpSocket& Socket() { return m_socket; }

private:
    bool Spin(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (true) {
            Read();
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            m_socket.waitForReadyRead(5);
        }
    }
    void Read()
    {
        m_buffer += m_socket.readAll();
        qsizetype lf;
        while ((lf = m_buffer.indexOf('\n')) >= 0) {
            m_lines.append(m_buffer.left(lf));
            m_buffer.remove(0, lf + 1);
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
};
