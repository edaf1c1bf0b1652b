#include "FakeGameServer.h"
#include "RecordingScreen.h"
#include "ResetApp.h"
#include "core/Sjis.h"
#include "protocol/CServerLink.h"
#include "protocol/CVORNDoc.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// The link over loopback: how received bytes are cut into chunks, what is sent when, and how a
// connection that fails or ends is reported.
class TestServerLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void parsePort_data();
    void parsePort();
    void readsChunksOf256Bytes();
    void drainsSeveralChunksPerTurn();
    void waitingInputEndsTheTurn();
    void floodWithoutLineEndsStaysBounded();
    void sendLineNeedsConnectionState();
    void commandLeavesWithoutTheEventLoop();
    void failedConnects_data();
    void failedConnects();
    void silentCloseEndsSession();
    void bytesBeforeCloseAreHandledFirst();
    void openingBlockOnceWhenServerSpeaksFirst();
    void linkEndsWhileAMessageIsOpen();
    void sessionEndsBeforeTheOpeningBlock();

private:
    void Connect(CVORNDoc& doc, FakeGameServer& server);

    std::unique_ptr<QTemporaryDir> m_folder;
    RecordingScreen m_screen;
};

void TestServerLink::init()
{
    m_folder = ResetAppWithoutLog();
    m_screen = RecordingScreen();
}

void TestServerLink::Connect(CVORNDoc& doc, FakeGameServer& server)
{
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith("see\n"));
}

void TestServerLink::parsePort_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("port");
    QTest::newRow("digits") << QByteArray("20017") << qint64(20017);
    QTest::newRow("blank inside") << QByteArray("20 17") << qint64(20017);
    QTest::newRow("blank first") << QByteArray(" 2001") << qint64(2001);
    QTest::newRow("blank last") << QByteArray("2001 ") << qint64(20010);
    QTest::newRow("letter") << QByteArray("20a17") << qint64(0);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("above 16 bits") << QByteArray("70000") << qint64(70000);
    QTest::newRow("very long saturates") << QByteArray(40, '9') << qint64(1'000'000'000'000);
}

void TestServerLink::parsePort()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, port);
    QCOMPARE(CServerLink::ParsePort(text), port);
}

void TestServerLink::readsChunksOf256Bytes()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    // A NUL ends each chunk's useful bytes, so what reaches the framer shows where the chunks began:
    // bytes 0, 256 and 512 of the 600 survive, those at 128 and 384 fall behind a NUL.
    QByteArray bytes(600, '\0');
    bytes[0] = 'a';
    bytes[128] = 'q';
    bytes[256] = 'b';
    bytes[384] = 'q';
    bytes[512] = 'c';
    server.Send(bytes);
    QTRY_COMPARE(doc.receiveBuffer().Pending(), QByteArray("abc"));
    // Without a NUL the whole 256 bytes go on.
    const QByteArray line(255, 'x');
    server.Send(line + '\n');
    QTRY_COMPARE(m_screen.Named("DisplayLine"), QByteArrayList{"abc" + line});
}

void TestServerLink::drainsSeveralChunksPerTurn()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    // Ten chunks of 256 bytes in one send: 40 lines of 64 bytes.
    QByteArrayList lines;
    QByteArray bytes;
    // Enough chunks for several looks at the input (one every CServerLink::kChunksPerLook chunks).
    for (int i = 0; i < 40 * CServerLink::kChunksPerLook; ++i) {
        lines << QByteArray(59, char('a' + i % 26)) + QByteArray::number(i).rightJustified(4, '0');
        bytes += lines.last() + '\n';
    }
    // A chain of queued calls ticks once per turn of the event loop; count the turns that showed lines.
    QObject ticker;
    int turnsWithLines = 0;
    qsizetype seen = 0;
    bool ticking = true;
    std::function<void()> tick = [&] {
        const qsizetype shown = m_screen.Named("DisplayLine").size();
        if (shown != seen) {
            ++turnsWithLines;
            seen = shown;
        }
        if (ticking)
            QMetaObject::invokeMethod(&ticker, tick, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&ticker, tick, Qt::QueuedConnection);
    server.Send(bytes);
    QTRY_COMPARE(m_screen.Named("DisplayLine").size(), lines.size());
    ticking = false;
    QCoreApplication::processEvents();
    // In order, each line whole, and far fewer turns than chunks.
    QCOMPARE(m_screen.Named("DisplayLine"), lines);
    QVERIFY2(turnsWithLines < 10, qPrintable(QString::number(turnsWithLines)));
}

void TestServerLink::waitingInputEndsTheTurn()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    QByteArrayList lines;
    QByteArray bytes;
    // Enough chunks for several looks at the input (one every CServerLink::kChunksPerLook chunks).
    for (int i = 0; i < 40 * CServerLink::kChunksPerLook; ++i) {
        lines << QByteArray(59, char('a' + i % 26)) + QByteArray::number(i).rightJustified(4, '0');
        bytes += lines.last() + '\n';
    }
    // Turns of the event loop, and the turn each look for input was made in.
    QObject ticker;
    int turn = 0;
    bool ticking = true;
    std::function<void()> tick = [&] {
        ++turn;
        if (ticking)
            QMetaObject::invokeMethod(&ticker, tick, Qt::QueuedConnection);
    };
    // Input always waiting; the turns it was asked in.
    struct AlwaysWaiting final : IInputProbe
    {
        const int& turn;
        QList<int> askedIn;
        explicit AlwaysWaiting(const int& t) : turn(t) { }
        bool InputWaiting() override
        {
            askedIn << turn;
            return true;
        }
    } probe(turn);
    QList<int>& askedIn = probe.askedIn;
    doc.SetInputProbe(&probe);
    QMetaObject::invokeMethod(&ticker, tick, Qt::QueuedConnection);
    server.Send(bytes);
    QTRY_COMPARE(m_screen.Named("DisplayLine").size(), lines.size());
    ticking = false;
    QCoreApplication::processEvents();
    // Input always waiting: one look per turn, the lines still whole and in order.
    QCOMPARE(m_screen.Named("DisplayLine"), lines);
    QVERIFY(askedIn.size() >= 2);
    for (qsizetype i = 1; i < askedIn.size(); ++i)
        QVERIFY2(askedIn[i] > askedIn[i - 1], qPrintable(QString::number(i)));
}

void TestServerLink::floodWithoutLineEndsStaysBounded()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    constexpr qsizetype kMax = CLineFramer::kMaxLineLength;
    server.Send(QByteArray(2 * kMax + 100, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(m_screen.Named("DisplayLine").size(), 2, 30000);
    for (const QByteArray& line : m_screen.Named("DisplayLine"))
        QCOMPARE(line.size(), kMax);
    QTRY_COMPARE(doc.receiveBuffer().Pending().size(), 100);
}

void TestServerLink::sendLineNeedsConnectionState()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    const qsizetype opening = server.received().size();
    doc.SendCommand("cast\nwizard eye");
    QTRY_COMPARE(server.received().mid(opening), QByteArray("cast\nwizard eye\n"));
}

// A command goes to the network inside SendCommand, not at a later turn of the event loop, so a key
// pressed during a flood is not held up by the turns that handle received text.
void TestServerLink::commandLeavesWithoutTheEventLoop()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    const qsizetype opening = server.received().size();
    doc.SendCommand("go N");
    // Waits on the server's socket alone; the client's notifications do not run meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (server.received().size() < opening + 5 && waited.elapsed() < 2000)
        server.Client()->waitForReadyRead(100);
    QCOMPARE(server.received().mid(opening), QByteArray("go N\n"));
    // Nor is the next command held back while this one waits for its acknowledgement (Nagle).
    const QList<QTcpSocket*> sockets = doc.findChildren<QTcpSocket*>();
    QCOMPARE(sockets.size(), 1);
    QCOMPARE(sockets.front()->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
}

void TestServerLink::failedConnects_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("port");
    QTest::newRow("refused") << QByteArray("127.0.0.1") << QByteArray();  // a port nobody listens on
    QTest::newRow("unresolvable host") << QByteArray("no-such-host.invalid") << QByteArray("20017");
    QTest::newRow("empty host") << QByteArray() << QByteArray("20017");
    QTest::newRow("port 0") << QByteArray("127.0.0.1") << QByteArray("4000 x");
    QTest::newRow("port above 65535") << QByteArray("127.0.0.1") << QByteArray("85553");
}

void TestServerLink::failedConnects()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, port);
    if (port.isEmpty()) {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        port = QByteArray::number(closed.serverPort());
    }
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverAddress = address;
    profile.serverPort = port;
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QVERIFY(doc.IsConnected());
    QTRY_VERIFY_WITH_TIMEOUT(!doc.IsConnected(), 20000);
    // The first line as ever, then the server, the port and the system's reason on a line of their own.
    const QByteArrayList log = m_screen.Log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0], Sjis::fromUnicode(u"/*color=-hp*/接続に失敗しました。/*.*/\n"));
    const QByteArray where = Sjis::fromUnicode(u"サーバ ") + address + Sjis::fromUnicode(u" ポート ")
        + QByteArray::number(CServerLink::ParsePort(port)) + ": ";
    QVERIFY2(log[1].startsWith(where), log[1].constData());
    const QByteArray reason = log[1].mid(where.size()).trimmed();
    QVERIFY2(!reason.isEmpty(), log[1].constData());
    if (CServerLink::ParsePort(port) < 1 || CServerLink::ParsePort(port) > 65535)
        QCOMPARE(reason, Sjis::fromUnicode(u"ポート番号は 1 から 65535 までです"));
    // The profile is saved on the way out, but a character without a name gets no folder yet.
    QVERIFY(QDir(m_folder->path()).entryList({"*.Chara"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    QVERIFY(doc.profilePath().isEmpty());
}

void TestServerLink::silentCloseEndsSession()
{
    theApp().settings.Set(&SettingValues::log_save, true);
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    server.Send("partial");
    server.Close();
    QTRY_VERIFY(!doc.IsConnected());
    QCOMPARE(m_screen.Log(), QByteArrayList{Sjis::fromUnicode(u"サーバへの接続が切断されました。\n")});
    QVERIFY(m_screen.calls.contains("CloseLogFile"));
    // The partial line waits for the next connection.
    QCOMPARE(doc.receiveBuffer().Pending(), QByteArray("partial"));
}

void TestServerLink::bytesBeforeCloseAreHandledFirst()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "line " + QByteArray::number(i) + '\n';
    server.Send(lines + "#close\n");
    server.Close();
    QTRY_VERIFY(!doc.IsConnected());
    const QByteArrayList log = m_screen.Log();
    QCOMPARE(log.size(), 101);
    QCOMPARE(log.first(), QByteArray("line 0"));
    QCOMPARE(log[99], QByteArray("line 99"));
    // "#close" ended the session; the close that followed found no link to end again.
    QCOMPARE(log.last(), Sjis::fromUnicode(u"サーバへの接続が切断されました。\n"));
}

void TestServerLink::openingBlockOnceWhenServerSpeaksFirst()
{
    QTcpServer eager;
    QVERIFY(eager.listen(QHostAddress::LocalHost));
    QTcpSocket* client = nullptr;
    QByteArray received;
    connect(&eager, &QTcpServer::newConnection, this, [&] {
        client = eager.nextPendingConnection();
        connect(client, &QTcpSocket::readyRead, this, [&] { received += client->readAll(); });
        client->write("hello\n#lag\n");
    });
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = QByteArray::number(eager.serverPort());
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QTRY_VERIFY(received.endsWith("#end-lag\n"));
    QCOMPARE(received.count("#open u1\n"), 1);
    QVERIFY(received.startsWith("#open u1\n"));
    QVERIFY(received.endsWith("see\n#end-lag\n"));
    QCOMPARE(m_screen.Named("DisplayLine"), QByteArrayList{"hello"});
}

namespace {

// A message box the player leaves open: the events go on underneath it. The log file's warning is one.
class ModalMessageScreen : public RecordingScreen
{
public:
    std::function<void()> whileOpen;
    bool logFileFails = false;
    void ShowMessage(const QByteArray& text) override
    {
        RecordingScreen::ShowMessage(text);
        if (auto run = std::exchange(whileOpen, nullptr))
            run();
    }
    void OpenLogFile(const QString& folder) override
    {
        RecordingScreen::OpenLogFile(folder);
        if (logFileFails)
            ShowMessage("log");
    }
};

void RunEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}

void TestServerLink::linkEndsWhileAMessageIsOpen()
{
    // No profile folder can be made, so saving the profile after "#name" shows a message.
    ResetApp(m_folder->filePath("missing/folder"));
    theApp().settings.Set(&SettingValues::log_save, false);
    ModalMessageScreen screen;
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith("see\n"));
    screen.whileOpen = [&] {
        // The server ends the session while the message is open; the link that read "#name" goes.
        server.Send("#close\n");
        RunEventsFor(200);
        QVERIFY(!doc.IsConnected());
    };
    server.Send("#name Alice\nafter\n");
    QTRY_VERIFY(!doc.IsConnected());
    QTRY_COMPARE(screen.Log(), (QByteArrayList{"after", Sjis::fromUnicode(u"サーバへの接続が切断されました。\n")}));
    QVERIFY(!doc.IsConnected());
}

void TestServerLink::sessionEndsBeforeTheOpeningBlock()
{
    // The server speaks at once and hangs up while the log file's warning is still open.
    QTcpServer eager;
    QVERIFY(eager.listen(QHostAddress::LocalHost));
    QTcpSocket* client = nullptr;
    QByteArray received;
    connect(&eager, &QTcpServer::newConnection, this, [&] {
        client = eager.nextPendingConnection();
        connect(client, &QTcpSocket::readyRead, this, [&] { received += client->readAll(); });
        client->write("#lag\n#close\n");
    });
    theApp().settings.Set(&SettingValues::log_save, true);
    ModalMessageScreen screen;
    screen.logFileFails = true;
    screen.whileOpen = [] { RunEventsFor(200); };
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = QByteArray::number(eager.serverPort());
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QTRY_VERIFY(!doc.IsConnected());
    QTRY_VERIFY(client && client->state() == QAbstractSocket::UnconnectedState);
    // Nothing overtook the opening block, and nothing followed the end of the session.
    QCOMPARE(received, QByteArray());
    QCOMPARE(screen.Log(), QByteArrayList{Sjis::fromUnicode(u"サーバへの接続が切断されました。\n")});
    QVERIFY(!doc.IsConnected());
}

QTEST_GUILESS_MAIN(TestServerLink)
#include "TestServerLink.moc"
