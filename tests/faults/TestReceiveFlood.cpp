#include "../protocol/RecordingScreen.h"
#include "../protocol/ResetApp.h"
#include "core/Sjis.h"
#include "protocol/CLineFramer.h"
#include "protocol/CVORNDoc.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define VORN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_ASAN 1
#endif
#endif

// A server that sends 200 MiB without a single line end: the client hands it on in bounded lines and
// its memory stays bounded while it does.
class TestReceiveFlood : public QObject
{
    Q_OBJECT
private slots:
    void floodWithoutLineEnd();
};

namespace {

constexpr qint64 kFloodBytes = 200LL << 20;
constexpr qint64 kWriteSize = 1 << 20;
// Far above what a bounded client needs (a line, the socket buffer, a few copies), far below the flood.
constexpr qint64 kPeakGrowthLimit = 48LL << 20;

// Keeps only the size of each shown line, so the screen holds no copy of the flood.
class CountingScreen : public RecordingScreen
{
public:
    qint64 lineBytes = 0;
    qint64 longestLine = 0;
    void DisplayLine(QByteArrayView text) override
    {
        if (text.startsWith('x')) {
            lineBytes += text.size();
            longestLine = std::max<qint64>(longestLine, text.size());
        } else {
            RecordingScreen::DisplayLine(text);
        }
    }
};

// kB from a "Name:  value kB" line of /proc/self/status.
qint64 StatusKilobytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a new peak-RSS measurement; false when the kernel does not offer it.
bool ResetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Accepts one client, sends the flood in large writes, ends its side and waits for the client to close.
class FloodServer
{
public:
    FloodServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("cannot bind a loopback port");
        ::listen(m_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~FloodServer()
    {
        // Unblocks the thread whatever it waits for, also when the test ended early.
        ::shutdown(m_listener, SHUT_RDWR);
        if (const int client = m_client; client >= 0)
            ::shutdown(client, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    QByteArray portText() const { return QByteArray::number(m_port); }
    qint64 sent() const { return m_sent; }

private:
    void Run()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        m_client = client;
        const QByteArray block(kWriteSize, 'x');
        while (m_sent < kFloodBytes) {
            const ssize_t n =
                ::send(client, block.constData(), std::min(kWriteSize, kFloodBytes - m_sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            m_sent += n;
        }
        ::shutdown(client, SHUT_WR);
        char sink[4096];
        while (::recv(client, sink, sizeof sink, 0) > 0) { }
        m_client = -1;
        ::close(client);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<int> m_client = -1;
    std::atomic<qint64> m_sent = 0;
    std::thread m_thread;
};

}

void TestReceiveFlood::floodWithoutLineEnd()
{
    QTemporaryDir folder;
    ResetApp(folder.path());
    theApp().settings.Set(&SettingValues::log_save, false);
    CountingScreen screen;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    FloodServer server;
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    doc.SetProfile(profile);

    qsizetype largestPending = 0;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this,
            [&] { largestPending = std::max(largestPending, doc.receiveBuffer().Pending().size()); });
    sampler.start(5);
    const bool peakReset = ResetPeakRss();
    const qint64 rssBefore = StatusKilobytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();

    doc.ConnectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(!doc.IsConnected(), 120000);
    const qint64 elapsed = clock.elapsed();
    const qint64 peak = StatusKilobytes("VmHWM:");
    sampler.stop();

    // Every byte arrived, as lines of at most the bound and a tail that waits for its line end.
    QCOMPARE(server.sent(), kFloodBytes);
    QCOMPARE(screen.lineBytes + doc.receiveBuffer().Pending().size(), kFloodBytes);
    QCOMPARE(screen.longestLine, CLineFramer::kMaxLineLength);
    QVERIFY(largestPending <= CLineFramer::kMaxLineLength);
    QCOMPARE(screen.Log(), QByteArrayList{Sjis::fromUnicode(u"サーバへの接続が切断されました。\n")});

    qInfo("flood: %lld MiB in %lld ms; resident %lld MiB before, peak %lld MiB%s; receive buffer at most %lld bytes",
          kFloodBytes >> 20, elapsed, rssBefore >> 10, peak >> 10, peakReset ? "" : " (peak since start)",
          qint64(largestPending));
#ifdef VORN_ASAN
    QSKIP("AddressSanitizer keeps freed memory in quarantine, so the resident size says nothing here");
#else
    QVERIFY2(peak >= 0 && rssBefore >= 0, "no /proc/self/status");
    QVERIFY2((peak - rssBefore) * 1024 < kPeakGrowthLimit,
             qPrintable(QStringLiteral("peak grew by %1 MiB").arg((peak - rssBefore) >> 10)));
#endif
}

QTEST_GUILESS_MAIN(TestReceiveFlood)
#include "TestReceiveFlood.moc"
