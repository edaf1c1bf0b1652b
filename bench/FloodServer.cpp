#include "FloodServer.h"

#include "core/Sjis.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// name includes the colon. From "VmRSS: 12345 kB" the rest is trimmed and its first word gives
// 12345; a missing file or field gives 0.
long StatusField(const char* name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').first().toLong();
    }
    return 0;
}

bool SendAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool WaitForEndLag(int fd, QByteArray& received)
{
    char buffer[4096];
    while (!received.contains("#end-lag\n")) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        received.append(buffer, n);
    }
    // Drops everything up to and including the 9 bytes of the marker; what follows stays in
    // received for the next round.
    received.remove(0, received.indexOf("#end-lag\n") + 9);
    return true;
}

}

long ResidentKiB() { return StatusField("VmRSS:"); }
long PeakResidentKiB() { return StatusField("VmHWM:"); }

// The same i gives the same text, so runs can be compared. i % 6 picks the kind of line and i / 6
// varies its text: 7 gives kind 1 with ascii[1], the harbour bell, and " #7".
QByteArray FloodServer::Line(long i)
{
    static const QByteArray japanese[] = {
        Sjis::fromUnicode(u"あなたは北へ進んだ。冷たい風が吹いている。"),
        Sjis::fromUnicode(u"ゴブリンが現れた！　ゴブリンは棍棒を振り上げた。"),
        Sjis::fromUnicode(u"宿屋の主人「いらっしゃい。一晩五十ゴールドだよ」"),
        Sjis::fromUnicode(u"アリスは剣を鞘に収めた。"),
    };
    static const QByteArray ascii[] = {
        "Alice says: has anyone seen the ferry to the northern isle?",
        "You hear the bell of the harbour tower ring twice.",
        "Bob waves at you.",
    };
    const QByteArray n = QByteArray::number(i);
    switch (i % 6) {
    case 0: return japanese[(i / 6) % 4] + " (" + n + ")";
    case 1: return ascii[(i / 6) % 3] + " #" + n;
    case 2: return "/*cl=red*/" + japanese[1] + "/*.*/ " + n;
    case 3: return japanese[(i / 6 + 2) % 4];
    case 4: return ascii[(i / 6 + 1) % 3];
    default:
        return "/*color=+hp*/HP +" + n + "/*.*/ /*st=bold*/" + japanese[3] + "/*sz=large cl=gold*/"
            + QByteArray("Gold!") + (i % 4 == 0 ? "/*ft=IPAGothic*/ font" : "") + "/*.*/";
    }
}

FloodServer::FloodServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot bind a loopback port");
    ::listen(m_listener, 1);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

FloodServer::~FloodServer()
{
    // A std::thread destroyed while still joinable would terminate the program.
    Wait();
    ::close(m_listener);
}

void FloodServer::Start(const std::vector<int>& roundLines, const std::function<void()>& onDone)
{
    m_thread = std::thread([this, roundLines, onDone] { Serve(roundLines, onDone); });
}

// Blocks until Serve returns, and Serve first waits in accept for a client.
void FloodServer::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void FloodServer::Serve(const std::vector<int>& roundLines, const std::function<void()>& onDone)
{
    m_rounds.clear();
    const int fd = ::accept(m_listener, nullptr, nullptr);
    QByteArray received;
    long next = 0;
    for (const int lines : roundLines) {
        // The round is made before the clock starts, so that the client, not the making of its text,
        // sets the pace.
        QByteArray stream;
        for (int i = 0; i < lines; ++i)
            stream.append(Line(next++)).append('\n');
        stream += "#lag\n";
        QElapsedTimer timer;
        timer.start();
        constexpr qsizetype kPiece = 64 * 1024;
        for (qsizetype at = 0; at < stream.size(); at += kPiece)
            SendAll(fd, stream.sliced(at, std::min(kPiece, stream.size() - at)));
        if (!WaitForEndLag(fd, received))
            break;
        m_rounds.push_back({lines, timer.nsecsElapsed() / 1e9, ResidentKiB()});
    }
    ::close(fd);
    onDone();
}
