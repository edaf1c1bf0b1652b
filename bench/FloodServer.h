#pragma once
// A loopback game server on its own thread that floods one client with generated game text. Each
// round sends its lines and then "#lag", and waits for the "#end-lag" the client sends back.
#include <QByteArray>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class FloodServer
{
public:
    struct Round
    {
        int lines = 0;
        double seconds = 0;  // from the first byte sent to "#end-lag" read
        long rssKiB = 0;     // resident size of the process when "#end-lag" arrived
    };

    // Listens on 127.0.0.1 at a free port.
    FloodServer();
    ~FloodServer();
    int Port() const { return m_port; }

    // Serves one client: the rounds in turn, then closes. onDone runs on the server thread.
    void Start(const std::vector<int>& roundLines, const std::function<void()>& onDone);
    void Wait();
    const std::vector<Round>& Rounds() const { return m_rounds; }

    // Line i of the stream: Japanese and ASCII game text, every third line with 2 to 5 tags.
    static QByteArray Line(long i);

private:
    void Serve(const std::vector<int>& roundLines, const std::function<void()>& onDone);

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::vector<Round> m_rounds;
};

long ResidentKiB();
long PeakResidentKiB();
