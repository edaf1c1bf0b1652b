// The practice world among clients that misbehave: one that never reads what it is sent, one that
// floods it with lines, one that never says who it is, too many at once, a forged hand-over, and no
// descriptor left to accept with.
#include "CLineSocket.h"
#include "CWorldServer.h"
#include "CWorldSession.h"
#include "TestPracticeWorldClient.h"
#include "WorldText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace world;
using WorldText::Sjis;

namespace {

const QString kWorld = QStringLiteral(VORN_TEST_DATA "/tools/practice-world.txt");

// The name is the fifth line of the block and the answers after it are fixed, so a test chooses
// nothing but the name. The block ends before "see": Enter adds that itself, while the lobby test
// sends the block alone to stop short of the world.
QList<QByteArray> RegistrationBlock(const QByteArray& name)
{
    return {"#open newuser", "#version-cli 5200000", "#map-iv 20", "#status-iv 20", name, "00abcd", "@", "y"};
}

// Registers name and enters the world; returns the identity.
QByteArray Enter(TestPracticeWorldClient& c, const QByteArray& name)
{
    c.SendLines(RegistrationBlock(name));
    // The prefix "#set-user-id " is 13 characters long, so mid(13) leaves the bare identity. An
    // empty line would give an empty identity.
    const QByteArray id = c.Next("#set-user-id ").mid(13);
    c.SendLines({"#ex-map size=40", "#ex-map style=solid", "see"});
    // The identity is handed back only once "#map ." has been seen, so a non-empty result means
    // both registered and in the world. Callers test for empty instead of checking each step.
    return c.UntilLine("#map .").isEmpty() ? QByteArray() : id;
}

// A loopback connection whose receive buffer is 4 KiB, set before it connects.
int SmallWindowSocket(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // TCP settles its window scale during the handshake, so a buffer size set after connect would
    // come too late to keep the window small.
    const int size = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure the descriptor is closed here and -1 returned. On success the caller owns it and
    // passes it on to a QTcpSocket.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Bytes that have arrived at the socket and wait in the system.
int Unread(const QTcpSocket& socket)
{
    // A failing ioctl gives -1, which never equals the 0 a caller waits for, so an error cannot
    // pass for an empty queue.
    int n = -1;
    return ::ioctl(int(socket.socketDescriptor()), FIONREAD, &n) == 0 ? n : -1;
}

// One connection seen from both ends: the world's line socket on the accepted side, a plain client
// on the other.
struct LinePair
{
    // The listener owns the line socket made in Open. Declared first, it is destroyed last, so the
    // client end goes before the accepted end.
    QTcpServer listener;
    QTcpSocket client;
    world::CLineSocket* lines = nullptr;

    bool Open(const world::CLineSocket::Limits& limits)
    {
        // Port 0 lets the system choose a free port, which serverPort() then reports to the
        // client.
        if (!listener.listen(QHostAddress::LocalHost, 0))
            return false;
        client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        // Both ends live in this thread, yet the blocking waits do not lock each other out: the
        // system completes the handshake for a listening socket on its own.
        if (!listener.waitForNewConnection(5000) || !client.waitForConnected(5000))
            return false;
        // The accepted socket goes to the line socket, which becomes a child of the listener.
        // Nothing here deletes the pointer by hand, and it must not be used once the pair is gone.
        lines = new world::CLineSocket(listener.nextPendingConnection(), limits, &listener);
        return true;
    }
};

// A file that cannot be opened reads as empty, so a QTRY check may poll for a file that does not
// exist yet and simply tries again.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// Each test function makes its own world, temporary folder and clients, so no state passes from
// one to the next. The folder is declared before the world and the clients after it: destruction
// runs the other way, clients first, then the world, then the folder with its files.
class TestPracticeWorldService : public QObject
{
    Q_OBJECT

private:
    // The options are taken by value: the six fields set below override the caller's, and the
    // rest, such as limits, time-outs and trace file, come through as given. The caller's own copy
    // stays unchanged, which is why tests can still read o.traceFile. A failed start only logs a
    // warning; the test then fails at its first Connect.
    std::unique_ptr<CWorldServer> StartWorld(const QString& dataDir, CWorldOptions o = {})
    {
        o.worldFile = kWorld;
        o.dataDir = dataDir;
        // The system picks the port and tests ask for it through Port(), so several worlds can run
        // at the same time.
        o.port = 0;
        o.wanderMs = 0;
        o.seed = 7;
        auto server = std::make_unique<CWorldServer>(o);
        QString error;
        if (!server->Start(&error))
            qWarning("%s", qPrintable(error));
        return server;
    }

private slots:
    void aClientThatNeverReadsIsDropped()
    {
        QTemporaryDir dir;
        CWorldOptions o;
        o.linesPerSecond = 0;  // the flood reaches the world at once
        o.traceFile = dir.filePath("trace.txt");
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient good, reader;
        QVERIFY(good.Connect(world->Port()));
        QVERIFY(!Enter(good, "Alice").isEmpty());
        const int fd = SmallWindowSocket(world->Port());
        QVERIFY(fd >= 0);
        // The QTcpSocket takes over the descriptor, so the test does not close it. Setting it by
        // hand is what lets the receive buffer be chosen before the connection exists.
        QVERIFY(reader.Socket().setSocketDescriptor(fd));
        // Registration has to finish while the reader still takes its input, since Enter waits for
        // answers. The read limit is therefore set only after both players are in.
        QVERIFY(!Enter(reader, "Mallory").isEmpty());
        QCOMPARE(world->Players().size(), 2);

        // From here on the reader takes nothing: Qt holds at most 4 KiB of it, the system as much again.
        reader.Socket().setReadBufferSize(4096);
        // 100000 times five bytes are 500000 bytes of commands, and their answers have nowhere to
        // go once the small buffers on the reader's side are full.
        reader.Send(QByteArray("look\n").repeated(100000));
        QTRY_COMPARE_WITH_TIMEOUT(world->Players().size(), 1, 20000);
        // The player left must be the one who reads; the next two lines check that she is still
        // answered as well.
        QCOMPARE(world->Players().first()->Character().name, QByteArray("Alice"));
        good.SendLines({"#ulist"});
        QCOMPARE(good.Next("#user"), QByteArray("#user 0001 Alice"));
        // The trace gives the reason, which tells this drop from a connection lost in some other
        // way.
        QVERIFY(ReadAll(o.traceFile).contains(" ! output not read\n"));
    }

    // The bound counts what is already waiting and the block being written: a block that reaches it
    // exactly is sent, one byte more drops the client.
    void outputBoundCountsTheBlockBeingWritten_data()
    {
        QTest::addColumn<QList<int>>("blocks");  // line lengths, each written with its LF
        QTest::addColumn<bool>("dropped");
        // With the bound at 100 bytes, 99 characters and the LF make exactly 100, so the line is
        // sent.
        QTest::newRow("one block at the bound") << QList<int>{99} << false;
        QTest::newRow("one block a byte over") << QList<int>{100} << true;
        QTest::newRow("two blocks at the bound") << QList<int>{49, 49} << false;
        // The first block takes 49 + 1 = 50 bytes and the second 50 + 1 = 51. Each alone is well
        // under 100; only their sum, 101, crosses the bound.
        QTest::newRow("the second block a byte over") << QList<int>{49, 50} << true;
        // Nine blocks of 10 bytes make 90 and the last adds 11, giving 101. This catches a count
        // that loses track over many small writes.
        QTest::newRow("the last of many a byte over") << QList<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 10} << true;
    }
    void outputBoundCountsTheBlockBeingWritten()
    {
        QFETCH(QList<int>, blocks);
        QFETCH(bool, dropped);
        LinePair pair;
        world::CLineSocket::Limits limits;
        limits.maxPending = 100;
        QVERIFY(pair.Open(limits));
        // The spy is attached before the first write because the loop below looks for the fault
        // straight after each SendLine, with no event loop in between.
        QSignalSpy faults(pair.lines, &world::CLineSocket::BadLine);
        QByteArray sent;
        // No turn of the event loop between the writes: nothing leaves the socket's buffer meanwhile.
        for (int length : blocks) {
            // The lengths in the table leave out the LF, so a line takes one byte more of the
            // bound than its row says.
            const QByteArray line(length, 'x');
            pair.lines->SendLine(line);
            if (faults.isEmpty())
                sent += line + '\n';
        }
        // A drop must be reported once, not again for the same connection.
        QCOMPARE(faults.size(), dropped ? 1 : 0);
        if (dropped) {
            QCOMPARE(faults.first().first().value<world::CLineSocket::Fault>(), world::CLineSocket::Fault::Unread);
            QTRY_COMPARE(pair.client.state(), QAbstractSocket::UnconnectedState);
        } else {
            // The bytes may arrive in several pieces, so the test waits for the full count before
            // it reads and compares the content.
            QTRY_COMPARE(pair.client.bytesAvailable(), sent.size());
            QCOMPARE(pair.client.readAll(), sent);
            QVERIFY(pair.lines->IsOpen());
        }
    }

    // 2048 bytes are the longest line taken; a CR before the LF is not part of the line, also when
    // the LF comes in a later packet.
    void lineLengthAtTheLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<bool>("splitBeforeLf");
        QTest::addColumn<bool>("taken");
        QTest::newRow("2047") << 2047 << QByteArray("\n") << false << true;
        QTest::newRow("2048") << 2048 << QByteArray("\n") << false << true;
        QTest::newRow("2049") << 2049 << QByteArray("\n") << false << false;
        QTest::newRow("2047, CR LF") << 2047 << QByteArray("\r\n") << false << true;
        // This line takes 2050 bytes on the wire, two over the limit, and is still taken because
        // neither the CR nor the LF counts.
        QTest::newRow("2048, CR LF") << 2048 << QByteArray("\r\n") << false << true;
        QTest::newRow("2049, CR LF") << 2049 << QByteArray("\r\n") << false << false;
        QTest::newRow("2048, LF apart") << 2048 << QByteArray("\n") << true << true;
        QTest::newRow("2049, LF apart") << 2049 << QByteArray("\n") << true << false;
        // Here 2049 bytes wait without an LF: the 2048 of the line and a CR. A check that compared
        // the waiting bytes with 2048 would refuse a line that is allowed.
        QTest::newRow("2048, CR, LF apart") << 2048 << QByteArray("\r\n") << true << true;
        // With 2049 characters before the CR the line is too long whichever way the packets fall.
        QTest::newRow("2049, CR, LF apart") << 2049 << QByteArray("\r\n") << true << false;
    }
    void lineLengthAtTheLimit()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, ending);
        QFETCH(bool, splitBeforeLf);
        QFETCH(bool, taken);
        LinePair pair;
        // Empty braces give the default limits, so the 2048 tested here is the line socket's own
        // default.
        QVERIFY(pair.Open({}));
        QSignalSpy received(pair.lines, &world::CLineSocket::LineReceived);
        QSignalSpy faults(pair.lines, &world::CLineSocket::BadLine);
        const QByteArray line(length, 'a');
        // The short line "next" serves as a marker. Lines come in order, so once it is received
        // the long line before it has been either taken or refused. It also shows that a refused
        // line costs neither the connection nor the line after it.
        const QByteArray bytes = line + ending + "next\n";
        if (splitBeforeLf) {
            // Everything up to the LF first, and read by the world, before the rest.
            const qsizetype lf = bytes.indexOf('\n');
            // The line socket holds the accepted socket as its child; finding it there lets the
            // test see when the first part has been read.
            QTcpSocket* accepted = pair.lines->findChild<QTcpSocket*>();
            QVERIFY(accepted);
            QSignalSpy readable(accepted, &QTcpSocket::readyRead);
            pair.client.write(bytes.first(lf));
            QVERIFY(pair.client.waitForBytesWritten(5000));
            // All three conditions are needed. An empty Qt buffer and an empty system queue can
            // also be found before anything has arrived, so readyRead must have fired too. Only
            // then is the LF sure to come as a separate read.
            QTRY_VERIFY(!readable.isEmpty() && accepted->bytesAvailable() == 0 && Unread(*accepted) == 0);
            // sliced(lf) starts with the LF itself. For 2048 characters with CR LF, lf is 2049:
            // the first write ends with the CR and this one begins with the LF.
            pair.client.write(bytes.sliced(lf));
        } else {
            pair.client.write(bytes);
        }
        // The wait is for the marker and not for a number of lines, since that number differs
        // between taken and refused rows.
        QTRY_VERIFY(!received.isEmpty() && received.last().first().toByteArray() == "next");
        QList<QByteArray> lines;
        for (const QList<QVariant>& args : received)
            lines << args.first().toByteArray();
        QCOMPARE(lines, taken ? (QList<QByteArray>{line, "next"}) : (QList<QByteArray>{"next"}));
        // A line that is too long gives a single fault, even when it arrives in two parts.
        QCOMPARE(faults.size(), taken ? 0 : 1);
        if (!taken)
            QCOMPARE(faults.first().first().value<world::CLineSocket::Fault>(), world::CLineSocket::Fault::TooLong);
    }

    void aFloodWaitsItsTurnAndLosesNothing()
    {
        QTemporaryDir dir;
        CWorldOptions o;
        // After a burst of about 10 lines the rest go at 20 a second, so 100 lines need roughly
        // 4.5 seconds. That leaves ample time to ask for the list in between, and the 15 second
        // wait below is long enough for the end.
        o.linesPerSecond = 20;
        o.lineBurst = 10;
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient good, flood;
        QVERIFY(good.Connect(world->Port()));
        QVERIFY(!Enter(good, "Alice").isEmpty());
        QVERIFY(flood.Connect(world->Port()));
        QVERIFY(!Enter(flood, "Mallory").isEmpty());
        // What Alice has been sent so far is cleared away, so that the lines counted later belong
        // to the flood.
        good.Drain();

        constexpr int kLines = 100;
        QList<QByteArray> words;
        for (int i = 0; i < kLines; ++i)
            words.append("w" + QByteArray::number(i));
        flood.SendLines(words);
        // What the sender already hears of its own words is kept, because the check of the order
        // below has to begin with w0.
        QList<QByteArray> said = flood.Drain(50);
        good.SendLines({"#ulist"});
        // The other player is answered while most of the flood still waits in its sender's socket.
        const QList<QByteArray> before = good.Until([](const QByteArray& l) { return l.startsWith("#user"); });
        QVERIFY(!before.isEmpty());
        int heard = 0;
        for (const QByteArray& line : before)
            heard += line.contains(Sjis("「w")) ? 1 : 0;
        // Fewer than 50 of the 100 words may have reached Alice before her answer. If the flood
        // were handled in one go, nearly all of them would stand in front of it.
        QVERIFY2(heard < kLines / 2, qPrintable(QString::number(heard)));

        // Every line of the flood is taken in the end, in the order it was sent.
        const QByteArray last = Sjis("「w") + QByteArray::number(kLines - 1) + Sjis("/*.*/」");
        const QList<QByteArray> rest = flood.Until([&](const QByteArray& l) { return l.endsWith(last); }, 15000);
        QVERIFY(!rest.isEmpty());
        said += rest;
        // The counter moves on only when the very next word turns up. A missing word would stop it
        // for good, and so would one that came too early, so reaching 100 shows both that nothing
        // was lost and that the order held.
        int next = 0;
        for (const QByteArray& line : said)
            if (line.contains(Sjis("「w" + QByteArray::number(next) + "/*.*/」")))
                ++next;
        QCOMPARE(next, kLines);
    }

    void aSilentConnectionIsClosed_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("says nothing") << QList<QByteArray>{};
        QTest::newRow("half a registration") << QList<QByteArray>{"#open newuser", "#version-cli 5200000", "Bob"};
        // This row is sent without an LF, so the world never gets a complete line from it.
        QTest::newRow("half a line") << QList<QByteArray>{"#open"};
    }
    void aSilentConnectionIsClosed()
    {
        QFETCH(QList<QByteArray>, lines);
        QTemporaryDir dir;
        CWorldOptions o;
        // 300 ms keeps the test short; a client has to finish greeting within that time.
        o.greetingMs = 300;
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient silent, player;
        QVERIFY(player.Connect(world->Port()));
        QVERIFY(!Enter(player, "Alice").isEmpty());
        QVERIFY(silent.Connect(world->Port()));
        // The half line goes out through Send as raw bytes, since it must not get a line end. The
        // other rows are made of whole lines.
        if (lines == QList<QByteArray>{"#open"})
            silent.Send("#open");
        else
            silent.SendLines(lines);
        QVERIFY(silent.Next("/*color=red*/").contains(Sjis("#open で名乗ってください")));
        QVERIFY(!silent.UntilLine("#close").isEmpty());
        QVERIFY(silent.WaitClosed());

        // A player who greeted in time stays.
        player.Drain(400);
        QCOMPARE(player.Socket().state(), QAbstractSocket::ConnectedState);
        player.SendLines({"#ulist"});
        QCOMPARE(player.Next("#user"), QByteArray("#user 0001 Alice"));
    }

    void connectionsBeyondTheCapAreTurnedAway()
    {
        QTemporaryDir dir;
        CWorldOptions o;
        o.maxConnections = 3;
        o.traceFile = dir.filePath("trace.txt");
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient first, second, third, fourth;
        QVERIFY(first.Connect(world->Port()));
        QVERIFY(!Enter(first, "Alice").isEmpty());
        QVERIFY(second.Connect(world->Port()));
        QVERIFY(!Enter(second, "Carol").isEmpty());
        QVERIFY(third.Connect(world->Port()));
        QVERIFY(!Enter(third, "Dave").isEmpty());
        fourth.Socket().connectToHost(QHostAddress::LocalHost, world->Port());
        QVERIFY(fourth.Next("/*color=red*/").contains(Sjis("満員")));
        QVERIFY(fourth.WaitClosed());
        // The refusal is told to the client and also written to the trace.
        QVERIFY(ReadAll(o.traceFile).contains(" ! full\n"));
        first.SendLines({"#ulist"});
        QCOMPARE(first.Next("#user"), QByteArray("#user 0001 Alice"));

        // A place that comes free is taken again.
        second.Socket().disconnectFromHost();
        QVERIFY(second.WaitClosed());
        // The client end is closed at once, but the world has to notice it before the place is
        // free; this pause gives it time to do so.
        second.Drain(100);
        TestPracticeWorldClient fifth;
        QVERIFY(fifth.Connect(world->Port()));
        QVERIFY(!Enter(fifth, "Bob").isEmpty());
    }

    void connectionsOnTheirWayInHoldNoPlace()
    {
        // Three connections that logged in and never said "see", and one that never greeted: the one
        // place of the world is still there for a player.
        QTemporaryDir dir;
        CWorldOptions o;
        // With a single place, one connection wrongly counted from the lobby would be enough to
        // keep Bob out.
        o.maxConnections = 1;
        auto world = StartWorld(dir.path(), o);
        std::vector<std::unique_ptr<TestPracticeWorldClient>> lobby;
        for (int i = 0; i < 4; ++i) {
            lobby.push_back(std::make_unique<TestPracticeWorldClient>());
            QVERIFY(lobby.back()->Connect(world->Port()));
            // The first three wait for "#name ", which shows their login has been handled. The
            // fourth only connects and says nothing.
            if (i < 3) {
                lobby.back()->SendLines(RegistrationBlock("Waiter" + QByteArray::number(i)));
                QVERIFY(!lobby.back()->Next("#name ").isEmpty());
            }
        }
        TestPracticeWorldClient bob;
        QVERIFY(bob.Connect(world->Port()));
        QVERIFY(!Enter(bob, "Bob").isEmpty());
        // The world is full now: a lobby connection that says "see" is turned away.
        lobby.front()->SendLines({"see"});
        QVERIFY(lobby.front()->Next("/*color=red*/").contains(Sjis("満員")));
        QVERIFY(lobby.front()->WaitClosed());
    }

    void idleConnectionsAreClosed_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");  // sent after connecting
        QTest::addColumn<QByteArray>("reason");
        // "ID" is a placeholder: the identity exists only once Alice has registered, and the test
        // puts it in before sending.
        QTest::newRow("logged in, never \"see\"") << QList<QByteArray>{"#open ID"} << Sjis("世界に入らない");
        QTest::newRow("reserved, never \"#ch-srv-ok\"") << QList<QByteArray>{"#reserve ID"} << Sjis("世界に入らない");
        QTest::newRow("in the world, no command")
            << QList<QByteArray>{"#open ID", "see"} << Sjis("しばらく何もなかった");
    }
    void idleConnectionsAreClosed()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, reason);
        QTemporaryDir dir;
        CWorldOptions o;
        // The two limits lie well apart and the closing message names the reason, so a row cannot
        // pass because the wrong timer fired.
        o.lobbyMs = 400;
        o.idleMs = 1200;
        o.peerSecret = "s3cret";
        o.traceFile = dir.filePath("trace.txt");
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient first;
        QVERIFY(first.Connect(world->Port()));
        const QByteArray id = Enter(first, "Alice");
        QVERIFY(!id.isEmpty());
        // Alice leaves so that her identity can log in or be reserved again by the connection
        // under test.
        first.SendLines({"exit"});
        QVERIFY(first.WaitClosed());
        // A reservation needs a character handed over beforehand, so for this row a peer with the
        // right secret first announces Alice.
        if (lines.front().startsWith("#reserve")) {
            TestPracticeWorldClient peer;
            QVERIFY(peer.Connect(world->Port()));
            peer.SendLines({"#peer-arrive s3cret " + id + "\tAlice\t1\t1\t0\t1\t1\t1\t1\t0\t5\t1\t1\t1\t1\t\t-------"});
            QCOMPARE(peer.Next("#peer-"), QByteArray("#peer-ok"));
        }

        TestPracticeWorldClient idle, busy;
        QVERIFY(idle.Connect(world->Port()));
        // The loop variable is a copy because replace changes it in place; "see" contains no "ID"
        // and goes out unchanged.
        for (QByteArray line : lines)
            idle.SendLines({line.replace("ID", id)});
        // A player who keeps playing stays meanwhile; answering "#lag" alone does not count as playing.
        QVERIFY(busy.Connect(world->Port()));
        QVERIFY(!Enter(busy, "Bob").isEmpty());
        QElapsedTimer clock;
        clock.start();
        QByteArray closing;
        // 2500 ms is more than twice the longer limit. Each round takes about 100 ms in Drain, so
        // the busy player sends some ten commands a second. If "#end-lag" counted as playing, the
        // idle connection would never be closed and closing would stay empty.
        while (clock.elapsed() < 2500 && closing.isEmpty()) {
            busy.SendLines({"look"});
            idle.SendLines({"#end-lag"});
            for (const QByteArray& l : idle.Drain(100))
                if (l.startsWith("/*color=red*/"))
                    closing = l;
        }
        QVERIFY2(closing.contains(reason), closing.constData());
        QVERIFY(idle.WaitClosed());
        busy.Drain(100);
        QCOMPARE(busy.Socket().state(), QAbstractSocket::ConnectedState);
    }

    void guessedSecretsAreThrottled()
    {
        QTemporaryDir dir;
        CWorldOptions o;
        o.peerSecret = "s3cret";
        o.handOverBlockMs = 800;
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient player;
        QVERIFY(player.Connect(world->Port()));
        const QByteArray id = Enter(player, "Alice");
        player.SendLines({"exit"});
        QVERIFY(player.WaitClosed());
        // Every attempt uses a new connection, so the wrong secrets must be counted across
        // connections. An empty result means that connecting failed and equals neither answer.
        const auto handOver = [&](const QByteArray& secret) {
            TestPracticeWorldClient peer;
            if (!peer.Connect(world->Port()))
                return QByteArray();
            peer.SendLines(
                {"#peer-arrive " + secret + ' ' + id + "\tAlice\t1\t1\t0\t1\t1\t1\t1\t0\t5\t1\t1\t1\t1\t\t-------"});
            return peer.Next("#peer-");
        };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(handOver("guess" + QByteArray::number(i)), QByteArray("#peer-no"));
        QCOMPARE(handOver("s3cret"), QByteArray("#peer-ok"));  // four wrong ones in a minute are forgiven
        // "#peer-no" answers a wrong secret and a blocked one alike, so these five replies do not
        // show whether the block is on. Only the right secret sent next does.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(handOver("guess" + QByteArray::number(i)), QByteArray("#peer-no"));
        // After five, not even the secret is taken, until the block has passed.
        QCOMPARE(handOver("s3cret"), QByteArray("#peer-no"));
        // 900 ms outlasts the block of 800 ms.
        QTest::qWait(900);
        QCOMPARE(handOver("s3cret"), QByteArray("#peer-ok"));
    }

    void aForgedHandOverIsRefused_data()
    {
        QTest::addColumn<QByteArray>("secret");  // of the world
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no secret, a dash") << QByteArray() << QByteArray("-") << false;
        QTest::newRow("no secret, an empty one") << QByteArray() << QByteArray() << false;
        QTest::newRow("wrong secret") << QByteArray("s3cret") << QByteArray("wrong") << false;
        // A comparison that stopped at the length of the sent text would accept these first three
        // characters.
        QTest::newRow("a part of it") << QByteArray("s3cret") << QByteArray("s3c") << false;
        QTest::newRow("the secret") << QByteArray("s3cret") << QByteArray("s3cret") << true;
    }
    void aForgedHandOverIsRefused()
    {
        QFETCH(QByteArray, secret);
        QFETCH(QByteArray, sent);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        CWorldOptions o;
        o.peerSecret = secret;
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient player;
        QVERIFY(player.Connect(world->Port()));
        const QByteArray id = Enter(player, "Alice");
        QVERIFY(!id.isEmpty());
        player.SendLines({"exit"});
        QVERIFY(player.WaitClosed());
        // This copy is taken once Alice has left; a refused hand-over must leave the file exactly
        // like it, byte for byte.
        const QByteArray saved = ReadAll(dir.filePath("characters.txt"));
        QVERIFY(saved.contains(id + "\tAlice\t"));

        TestPracticeWorldClient forger;
        QVERIFY(forger.Connect(world->Port()));
        // The numbers are far above a new character's, so any of them reaching the file would
        // show.
        forger.SendLines({"#peer-arrive " + sent + ' ' + id
                          + "\tAlice\t1\t1\t0\t999\t999\t99\t99\t0\t2000000000\t99\t99\t99\t99\t\t-------"});
        QCOMPARE(forger.Next("#peer-"), QByteArray(accepted ? "#peer-ok" : "#peer-no"));
        QVERIFY(forger.WaitClosed());

        TestPracticeWorldClient arrival;
        QVERIFY(arrival.Connect(world->Port()));
        arrival.SendLines({"#reserve " + id});
        // The refusal is checked twice over: no reservation was made for the identity, and nothing
        // was written to the saved characters.
        if (!accepted) {
            QVERIFY(arrival.Next("/*").contains(Sjis("予約が見つかりません")));
            QCOMPARE(ReadAll(dir.filePath("characters.txt")), saved);
            return;
        }
        QCOMPARE(arrival.Next("#"), QByteArray("#rsv-ok"));
        arrival.SendLines({"#ch-srv-ok"});
        // The accepted row proves the other way round that the values handed over are the ones
        // stored. The file is polled because it is written some time after the command is sent.
        QTRY_VERIFY(ReadAll(dir.filePath("characters.txt")).contains("\t2000000000\t"));
    }

    void withoutASecretThePortalSendsNobody()
    {
        QTemporaryDir dir;
        CWorldOptions o;
        o.peerHost = "127.0.0.1";
        o.peerPort = 1;  // never reached
        auto world = StartWorld(dir.path(), o);
        TestPracticeWorldClient c;
        QVERIFY(c.Connect(world->Port()));
        QVERIFY(!Enter(c, "Alice").isEmpty());
        // From (3, 6) to the portal at (7, 2).
        c.SendLines({"go N", "go E", "go E", "go E", "go E", "go N", "go N", "go N"});
        QVERIFY(!c.Until([](const QByteArray& l) { return l == Sjis("魔法陣は静まりかえっている。"); }).isEmpty());
    }

    void aCrowdBeyondTheDescriptorsLeavesSomeSpare()
    {
        QTemporaryDir dir;
        QProcess world;
        // Few descriptors (the hard limit too: Qt raises the soft one), which the crowd below would use up.
        world.setChildProcessModifier([] {
            // This runs in the child process before the world program starts, so the limit binds
            // the world and leaves the test's own descriptors alone.
            const rlimit limit{32, 32};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        world.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The cap of 100 connections lies above the 41 opened here, so it is the descriptors that
        // run out and not the places.
        world.start(
            QStringLiteral(VORN_WORLD_PATH),
            {"--world", kWorld, "--port", "0", "--data", dir.path(), "--wander-ms", "0", "--max-connections", "100"});
        QVERIFY(world.waitForReadyRead(10000));
        // The world picks its own port and prints it on its first line; the digits before ", help
        // page" are captured.
        const QRegularExpressionMatch listening =
            QRegularExpression(":(\\d+), help page").match(QString::fromLatin1(world.readLine()));
        QVERIFY(listening.hasMatch());
        const quint16 port = listening.captured(1).toUShort();

        TestPracticeWorldClient player;
        QVERIFY(player.Connect(port));
        const QByteArray id = Enter(player, "Alice");
        QVERIFY(!id.isEmpty());
        // The step from (3, 6) to (3, 5) changes what has to be saved, so the file can show that
        // the save at the exit really happened.
        player.SendLines({"go N"});
        QVERIFY(!player.Next("#map .").isEmpty());
        std::vector<std::unique_ptr<TestPracticeWorldClient>> crowd;
        // Forty connections are more than the 32 descriptors allowed. Connecting still works for
        // those the world has not accepted, because the system completes them in the listening
        // queue.
        for (int i = 0; i < 40; ++i) {
            crowd.push_back(std::make_unique<TestPracticeWorldClient>());
            QVERIFY(crowd.back()->Connect(port));
        }
        player.Drain(300);
        // The world still has a descriptor to save the player with as they leave.
        player.SendLines({"exit"});
        QVERIFY(!player.UntilLine("#close").isEmpty());
        QVERIFY(player.WaitClosed());
        QTRY_VERIFY(ReadAll(dir.filePath("characters.txt")).contains(id + "\tAlice\t3\t5\t"));

        // Once the crowd has gone, new clients are served again.
        crowd.clear();
        TestPracticeWorldClient late;
        QVERIFY(late.Connect(port));
        // Any proper answer will do here. An unknown identity gets one without a registration, and
        // the longer wait gives the world time to clear away the crowd.
        late.SendLines({"#open nobody"});
        QVERIFY(late.Next("/*color=red*/", 10000).contains(Sjis("記録はありません")));
        world.terminate();
        QVERIFY(world.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(TestPracticeWorldService)
#include "TestPracticeWorldService.moc"
