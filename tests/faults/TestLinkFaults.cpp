#include "StalledListener.h"
#include "../protocol/FakeGameServer.h"
#include "../protocol/RecordingScreen.h"
#include "../protocol/ResetApp.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

// Servers that go away at the wrong moment: in the middle of a line, before the opening block, at
// every step of a transfer (either server), and a transfer target that never answers the connect.
class TestLinkFaults : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before every row of a data-driven test, not just once per function, so
    // rows do not see each other's log or folder.
    void init();
    void closeMidLine_data();
    void closeMidLine();
    void closeBeforeOpeningBlock_data();
    void closeBeforeOpeningBlock();
    void closeMidTransfer_data();
    void closeMidTransfer();
    void stalledTargetLeavesSessionRunning();
    void stalledTargetEndsWithItsSession();
    void burstOfTransfersHoldsFewDescriptors();

private:
    // client is the index of the connection at the server: a second login to the same server is
    // read with received(1).
    void Connect(CVORNDoc& doc, FakeGameServer& server, qsizetype client = 0);

    std::unique_ptr<QTemporaryDir> m_folder;
    RecordingScreen m_screen;
};

namespace {

// The two endings tell a plain login from the one after a transfer, which has an extra empty line:
// "see\n\n" does not end with "see\n", so neither wait can be met by the other's finished text.
const QByteArray kLoginEnd = "see\n";
const QByteArray kExtensionEnd = "see\n\n";

// Compared byte for byte with the log, hence Shift-JIS. The notice keeps its LF, while lines
// received from a server are logged without theirs.
QByteArray Closed() { return Sjis::fromUnicode(u"サーバへの接続が切断されました。\n"); }

QByteArray Failed() { return Sjis::fromUnicode(u"/*color=-hp*/接続に失敗しました。/*.*/\n"); }

enum class Closer { Old, New };
// A stage is reached when the server concerned has received the client's text, not when the client
// has written it; closing earlier would test a different moment.
enum class Stage { Accepted, ReserveSent, TransSent, ChSrvOkSent, Completed };

}

// Lets addColumn and QFETCH carry the enums in a QVariant. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Closer)
Q_DECLARE_METATYPE(Stage)

void TestLinkFaults::init()
{
    m_folder = ResetAppWithoutLog();
    m_screen = RecordingScreen();
}

void TestLinkFaults::Connect(CVORNDoc& doc, FakeGameServer& server, qsizetype client)
{
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    doc.SetProfile(profile);
    doc.ConnectToServer();
    // The login text is the sign that the link works in both directions; a test that sent or
    // closed earlier would race with the connect.
    QTRY_VERIFY(server.received(client).endsWith(kLoginEnd));
}

void TestLinkFaults::closeMidLine_data()
{
    // sent goes out before the close and must give lines; pending is what stays in the receive
    // buffer. next is the first data of the second connection and must give nextLines.
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("pending");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QByteArrayList>("nextLines");
    QTest::newRow("text line") << QByteArray("one\ntwo thr") << QByteArrayList{"one"} << QByteArray("two thr")
                               << QByteArray("ee\n") << QByteArrayList{"two three"};
    // "#sta" is not judged until its line is complete: with "ys" it becomes "#stays", which is no
    // directive and is shown as text.
    QTest::newRow("directive keyword") << QByteArray("#sta") << QByteArrayList{} << QByteArray("#sta")
                                       << QByteArray("ys\n") << QByteArrayList{"#stays"};
    // The character goes on in the next connection: its trail byte LF is no line end.
    QTest::newRow("after a lead byte") << QByteArray("ab\x82") << QByteArrayList{} << QByteArray("ab\x82")
                                       << QByteArray("\ncd\n") << QByteArrayList{"ab\x82\ncd"};
    // CR ends the line at once, so "abc" is shown and nothing is pending. The LF that opens the
    // next connection is then a line end of its own and gives an empty line.
    QTest::newRow("between CR and LF") << QByteArray("abc\r") << QByteArrayList{"abc"} << QByteArray()
                                       << QByteArray("\ndef\n") << QByteArrayList{"", "def"};
}

void TestLinkFaults::closeMidLine()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, pending);
    QFETCH(QByteArray, next);
    QFETCH(QByteArrayList, nextLines);
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, server);
    server.Send(sent);
    server.Close();
    QTRY_VERIFY(!doc.IsConnected());
    QCOMPARE(m_screen.Log(), lines + QByteArrayList{Closed()});
    QCOMPARE(doc.receiveBuffer().Pending(), pending);

    m_screen.calls.clear();
    doc.ConnectToServer();
    QTRY_VERIFY(server.received(1).endsWith(kLoginEnd));
    server.Send(next, 1);
    QTRY_COMPARE(m_screen.Log(), nextLines);
    QVERIFY(doc.IsConnected());
}

void TestLinkFaults::closeBeforeOpeningBlock_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("orderly close") << false;
    QTest::newRow("reset") << true;
}

void TestLinkFaults::closeBeforeOpeningBlock()
{
    QFETCH(bool, reset);
    QTcpServer slammer;
    QVERIFY(slammer.listen(QHostAddress::LocalHost));
    connect(&slammer, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* client = slammer.nextPendingConnection()) {
            if (reset)
                client->abort();
            else
                client->disconnectFromHost();
            client->deleteLater();
        }
    });
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = QByteArray::number(slammer.serverPort());
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QTRY_VERIFY(!doc.IsConnected());
    // Whether the close beat the connect notification or not, the player reads one line about it.
    const QByteArrayList log = m_screen.Log();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0] == Closed() || log[0] == Failed(), log[0].constData());
    QVERIFY(QDir(m_folder->path()).entryList({"*.Chara"}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // Ready for the next attempt.
    m_screen.calls.clear();
    FakeGameServer server;
    Connect(doc, server);
    QVERIFY(doc.IsConnected());
    QVERIFY(m_screen.Log().isEmpty());
}

void TestLinkFaults::closeMidTransfer_data()
{
    QTest::addColumn<Closer>("closer");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<bool>("sessionEnds");
    // The old server carries the session until it has answered #trs-ok, and its close ends the
    // session up to then; a close of the new server merely cancels the transfer. After that the
    // roles are swapped.
    QTest::addColumn<bool>("onNewServer");  // when it goes on: with the new server as its main link
    QTest::newRow("old server, reserve sent") << Closer::Old << Stage::ReserveSent << true << false;
    QTest::newRow("old server, #trans sent") << Closer::Old << Stage::TransSent << true << false;
    QTest::newRow("old server, #ch-srv-ok sent") << Closer::Old << Stage::ChSrvOkSent << false << true;
    QTest::newRow("new server, at once") << Closer::New << Stage::Accepted << false << false;
    QTest::newRow("new server, reserve sent") << Closer::New << Stage::ReserveSent << false << false;
    QTest::newRow("new server, #trans sent") << Closer::New << Stage::TransSent << false << false;
    QTest::newRow("new server, transfer completed") << Closer::New << Stage::Completed << true << false;
}

void TestLinkFaults::closeMidTransfer()
{
    QFETCH(Closer, closer);
    QFETCH(Stage, stage);
    QFETCH(bool, sessionEnds);
    QFETCH(bool, onNewServer);

    FakeGameServer oldServer;
    FakeGameServer newServer;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, oldServer);
    const QByteArray target = "127.0.0.1 " + newServer.portText();

    // Walks the transfer up to the stage, then the closer hangs up.
    auto reached = [&](Stage at) {
        if (stage != at)
            return false;
        (closer == Closer::Old ? oldServer : newServer).Close();
        return true;
    };
    [&] {
        oldServer.Send("#ch-srv " + target + "\n");
        QTRY_COMPARE(newServer.clientCount(), 1);
        if (reached(Stage::Accepted))
            return;
        QTRY_COMPARE(newServer.received(), QByteArray("#reserve u1\n"));
        if (reached(Stage::ReserveSent))
            return;
        newServer.Send("#rsv-ok\n");
        QTRY_VERIFY(oldServer.received().endsWith("#trans " + target + "\n"));
        if (reached(Stage::TransSent))
            return;
        oldServer.Send("#trs-ok\n");
        QTRY_VERIFY(oldServer.received().endsWith("#ch-srv-ok\n"));
        if (reached(Stage::ChSrvOkSent))
            return;
        QTRY_VERIFY(newServer.received().endsWith(kExtensionEnd));
        reached(Stage::Completed);
    }();
    if (QTest::currentTestFailed())
        return;

    if (sessionEnds) {
        QTRY_VERIFY(!doc.IsConnected());
        QVERIFY(!doc.hasPendingLink());
        QCOMPARE(m_screen.Log().count(Closed()), 1);
        QTRY_VERIFY(oldServer.closedByClient() || closer == Closer::Old);
        QTRY_VERIFY(newServer.closedByClient() || closer == Closer::New);
        return;
    }
    if (closer == Closer::New)
        QTRY_VERIFY(!doc.hasPendingLink());
    QTest::qWait(100);  // a close of the old link, already discarded, must change nothing
    QVERIFY(doc.IsConnected());
    QVERIFY(!doc.hasPendingLink());
    QVERIFY(!m_screen.Log().contains(Closed()));
    FakeGameServer& current = onNewServer ? newServer : oldServer;
    if (!onNewServer) {
        // The old server's late answer finds no transfer to complete.
        oldServer.Send("#trs-ok\n");
    }
    current.Send("still here\n");
    QTRY_VERIFY(m_screen.Log().contains("still here"));
    const qsizetype before = current.received().size();
    doc.SendCommand("look");
    QTRY_COMPARE(current.received().mid(before), QByteArray("look\n"));
    QVERIFY(doc.IsConnected());
}

void TestLinkFaults::stalledTargetLeavesSessionRunning()
{
    FakeGameServer oldServer;
    StalledListener stalled;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, oldServer);
    oldServer.Send("#ch-srv 127.0.0.1 " + stalled.portText() + "\n");
    QTRY_VERIFY(doc.hasPendingLink());
    // Past the first SYN retry: the connect still hangs, and the session goes on meanwhile.
    QTest::qWait(1200);
    QVERIFY(doc.hasPendingLink());
    QVERIFY(doc.IsConnected());
    oldServer.Send("meanwhile\n");
    QTRY_COMPARE(m_screen.Log(), QByteArrayList{"meanwhile"});
    const qsizetype before = oldServer.received().size();
    doc.SendCommand("look");
    QTRY_COMPARE(oldServer.received().mid(before), QByteArray("look\n"));

    // A newer target replaces the stalled one; the transfer to it completes.
    FakeGameServer newServer;
    oldServer.Send("#ch-srv 127.0.0.1 " + newServer.portText() + "\n");
    QTRY_COMPARE(newServer.received(), QByteArray("#reserve u1\n"));
    newServer.Send("#rsv-ok\n");
    QTRY_VERIFY(oldServer.received().endsWith("#trans 127.0.0.1 " + newServer.portText() + "\n"));
    oldServer.Send("#trs-ok\n");
    QTRY_VERIFY(newServer.received().endsWith(kExtensionEnd));

    // The dropped connect attempt is gone for good: its port refusing now reaches nobody.
    stalled.Refuse();
    QTest::qWait(2500);
    QVERIFY(doc.IsConnected());
    QVERIFY(!m_screen.Log().contains(Failed()));
}

void TestLinkFaults::stalledTargetEndsWithItsSession()
{
    FakeGameServer oldServer;
    StalledListener stalled;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, oldServer);
    oldServer.Send("#ch-srv 127.0.0.1 " + stalled.portText() + "\n");
    QTRY_VERIFY(doc.hasPendingLink());
    oldServer.Send("#close\n");
    QTRY_VERIFY(!doc.IsConnected());
    QVERIFY(!doc.hasPendingLink());

    // The next session must not be ended by the old attempt failing at last.
    m_screen.calls.clear();
    doc.ConnectToServer();
    QTRY_VERIFY(oldServer.received(1).endsWith(kLoginEnd));
    stalled.Refuse();
    QTest::qWait(2500);
    QVERIFY(doc.IsConnected());
    QVERIFY(m_screen.Log().isEmpty());
}

void TestLinkFaults::burstOfTransfersHoldsFewDescriptors()
{
    FakeGameServer oldServer;
    StalledListener stalled;
    FakeGameServer newServer;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    Connect(doc, oldServer);

    // Room for 64 more descriptors than are open: 1,100 targets that never answer would need them all.
    const auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).count() - 2; };
    const rlimit before = [] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        return limit;
    }();
    struct Restore
    {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{before};
    rlimit tight = before;
    tight.rlim_cur = rlim_t(openDescriptors()) + 64;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const qint64 baseline = openDescriptors();

    QByteArray burst;
    for (int i = 0; i < 1100; ++i)
        burst += "#ch-srv 127.0.0.1 " + stalled.portText() + "\n";
    oldServer.Send(burst + "after the burst\n");
    QTRY_COMPARE(m_screen.Log(), QByteArrayList{"after the burst"});
    const qint64 afterBurst = openDescriptors();

    // The last target of all is a real one, and the transfer to it completes.
    oldServer.Send("#ch-srv 127.0.0.1 " + newServer.portText() + "\n");
    QTRY_COMPARE(newServer.received(), QByteArray("#reserve u1\n"));
    newServer.Send("#rsv-ok\n");
    QTRY_VERIFY(oldServer.received().endsWith("#trans 127.0.0.1 " + newServer.portText() + "\n"));
    oldServer.Send("#trs-ok\n");
    QTRY_VERIFY(newServer.received().endsWith(kExtensionEnd));

    QVERIFY2(afterBurst - baseline <= 4, qPrintable(QString::number(afterBurst - baseline)));
    QVERIFY(!m_screen.Log().contains(Failed()));
}

// Creates a QCoreApplication, which the sockets and the waits need, but no GUI, so the test runs
// without a display.
QTEST_GUILESS_MAIN(TestLinkFaults)
#include "TestLinkFaults.moc"
