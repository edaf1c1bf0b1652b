#include "FakeGameServer.h"
#include "RecordingScreen.h"
#include "ResetApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QTemporaryDir>
#include <QtTest>

// The session's states over loopback: connecting, the checks before it, its end and a new start, and
// lines whose pieces arrive in separate reads.
class TestSessionDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void connectTwice();
    void connectWithoutCharacter();
    void reconnectAfterClose();
    void interruptedSession();
    void framingAcrossReads_data();
    void framingAcrossReads();
    void commandBeforeConnectionStandsIsLost();
    void menuCommandGoesOutAsTwoLines();
    void newCharacterWhileConnected();
    void failedTransferTargetEndsSession();

private:
    CCharacterProfile Profile(const FakeGameServer& server) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    RecordingScreen m_screen;
};

namespace {

const QByteArray kLoginEnd = "see\n";

}

void TestSessionDocument::init()
{
    m_folder = ResetAppWithoutLog();
    m_screen = RecordingScreen();
}

CCharacterProfile TestSessionDocument::Profile(const FakeGameServer& server) const
{
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    return profile;
}

void TestSessionDocument::connectTwice()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    doc.ConnectToServer();
    QCOMPARE(m_screen.Log(), QByteArrayList{Sjis::fromUnicode(u"すでに接続されています。\n")});
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    QTest::qWait(50);
    QCOMPARE(server.clientCount(), 1);
}

void TestSessionDocument::connectWithoutCharacter()
{
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    QCOMPARE(doc.state(), CVORNDoc::State::NoCharacter);
    doc.ConnectToServer();
    QCOMPARE(m_screen.Named("ShowMessage"),
             QByteArrayList{Sjis::fromUnicode(
                 u" キャラが読み込まれていません。　新規接続か、もしくはキャラをインポートしてください。")});
    QVERIFY(!doc.IsConnected());
}

void TestSessionDocument::reconnectAfterClose()
{
    theApp().settings.Set(&SettingValues::log_save, true);
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    QCOMPARE(doc.state(), CVORNDoc::State::Idle);
    doc.ConnectToServer();
    QCOMPARE(doc.state(), CVORNDoc::State::Connecting);
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    QCOMPARE(doc.state(), CVORNDoc::State::LoggedIn);
    const QByteArray block = server.received();
    server.Send("half a li");
    QTRY_COMPARE(doc.receiveBuffer().Pending(), QByteArray("half a li"));
    server.Send("ne\n#close\n");
    QTRY_VERIFY(!doc.IsConnected());
    QCOMPARE(doc.state(), CVORNDoc::State::Idle);
    QVERIFY(!doc.IsConnected());
    QCOMPARE(m_screen.Log(), (QByteArrayList{"half a line", Sjis::fromUnicode(u"サーバへの接続が切断されました。\n")}));
    QVERIFY(m_screen.calls.endsWith("CloseLogFile"));
    QTRY_VERIFY(server.closedByClient(0));

    // The same identity logs in again without asking anything.
    doc.ConnectToServer();
    QTRY_VERIFY(server.received(1).endsWith(kLoginEnd));
    QCOMPARE(server.received(1), block);
    QVERIFY(doc.IsConnected());
}

void TestSessionDocument::interruptedSession()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    server.Send("#x\n");
    QTRY_VERIFY(!doc.IsConnected());
    QCOMPARE(m_screen.Log(), QByteArrayList{Sjis::fromUnicode(u"サーバへの接続は中断されました。\n")});
    QVERIFY(!doc.IsConnected());
}

void TestSessionDocument::framingAcrossReads_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("answers");  // what the client sends after its login block
    QTest::newRow("CR then LF") << QByteArrayList{"abc\r", "\n"} << QByteArrayList{"abc", ""} << QByteArray();
    QTest::newRow("LF then CR") << QByteArrayList{"abc\n", "\rd\n"} << QByteArrayList{"abc", "", "d"} << QByteArray();
    QTest::newRow("terminator in the next read")
        << QByteArrayList{"ab", "c\n"} << QByteArrayList{"abc"} << QByteArray();
    // "\x93\xfa" is one double-byte character.
    QTest::newRow("lead byte ends a read")
        << QByteArrayList{"x\x93", "\xfa\n"} << QByteArrayList{"x\x93\xfa"} << QByteArray();
    QTest::newRow("lead byte before LF") << QByteArrayList{"x\x93\nz", "\n"} << QByteArrayList{"x\x93\nz"}
                                         << QByteArray();
    // A read that ends in a CR or LF trail byte leaves nothing behind: the next read starts clean.
    QTest::newRow("lead byte and CR end a read")
        << QByteArrayList{"x\x93\r", "z\r"} << QByteArrayList{"z"} << QByteArray();
    QTest::newRow("lead byte and LF end a read, a directive follows")
        << QByteArrayList{"Y\x81\n", "#lag 3\nZ3\n"} << QByteArrayList{"Z3"} << QByteArray("#end-lag\n");
}

void TestSessionDocument::framingAcrossReads()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, answers);
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    const QByteArray block = server.received();
    // Each piece is read on its own before the next is sent: the framer then holds what a framer fed
    // only the pieces so far holds.
    CLineFramer sent;
    qsizetype linesSoFar = 0;
    for (const QByteArray& piece : pieces) {
        server.Send(piece);
        sent.Append(piece);
        while (const auto line = sent.TakeLine())
            linesSoFar += line->startsWith('#') ? 0 : 1;  // directives are not logged
        QTRY_COMPARE(doc.receiveBuffer().Dropped(), sent.Dropped());
        QTRY_COMPARE(doc.receiveBuffer().Pending(), sent.Pending());
        QTRY_COMPARE(m_screen.Log().size(), linesSoFar);
    }
    QTRY_COMPARE(m_screen.Log(), lines);
    QTRY_COMPARE(server.received().mid(block.size()), answers);
}

void TestSessionDocument::commandBeforeConnectionStandsIsLost()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    doc.SendCommand("look");
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    QVERIFY(server.received().startsWith("#open u1\n"));
    doc.SendCommand("look");
    QTRY_VERIFY(server.received().endsWith(kLoginEnd + "look\n"));
}

void TestSessionDocument::menuCommandGoesOutAsTwoLines()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    QVERIFY(doc.OnCommand(CommandId::WizardEye));
    QVERIFY(!doc.OnCommand(CommandId::Telepathy));
    QVERIFY(doc.KeyCommand('R'));
    QTRY_VERIFY(server.received().endsWith(kLoginEnd + "cast\nwizard eye\nspells\n"));
    QCOMPARE(m_screen.Named("StepAnimation").size(), 1);
}

void TestSessionDocument::newCharacterWhileConnected()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    const CCharacterProfile before = doc.profile();
    const QByteArray name = doc.characterName();
    m_screen.newCharacter = NewCharacter{"10.0.0.9", "4000", "Bob"};
    doc.OnCommand(CommandId::NewStart);
    // The session keeps the character being played: no dialog, nothing replaced.
    QVERIFY(m_screen.Named("RunNewCharacterDialog").isEmpty());
    QCOMPARE(doc.profile().userId, before.userId);
    QCOMPARE(doc.profile().serverAddress, before.serverAddress);
    QCOMPARE(doc.profile().transferPort, before.transferPort);
    QCOMPARE(doc.characterName(), name);
    QCOMPARE(m_screen.Log(), QByteArrayList{Sjis::fromUnicode(u"すでに接続されています。\n")});
    QVERIFY(server.received().endsWith(kLoginEnd));

    // Not connected, Cancel changes nothing either.
    CVORNDoc idle(theApp().settings, theApp().programFolder, &m_screen);
    idle.SetProfile(Profile(server));
    m_screen.newCharacter.reset();
    idle.OnCommand(CommandId::NewStart);
    QCOMPARE(m_screen.Named("RunNewCharacterDialog").size(), 1);
    QCOMPARE(idle.profile().userId, before.userId);
    QVERIFY(!idle.IsConnected());
}

void TestSessionDocument::failedTransferTargetEndsSession()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetProfile(Profile(server));
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith(kLoginEnd));
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QByteArray deadPort = QByteArray::number(closed.serverPort());
    closed.close();
    server.Send("#ch-srv 127.0.0.1 " + deadPort + "\n");
    QTRY_VERIFY(!doc.IsConnected());
    QVERIFY(!doc.hasPendingLink());
    QVERIFY(!doc.IsConnected());
    const QByteArrayList log = m_screen.Log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0], Sjis::fromUnicode(u"/*color=-hp*/接続に失敗しました。/*.*/\n"));
    QVERIFY2(log[1].startsWith(Sjis::fromUnicode(u"サーバ 127.0.0.1 ポート ") + deadPort + ": "), log[1].constData());
    QTRY_VERIFY(server.closedByClient());
}

QTEST_GUILESS_MAIN(TestSessionDocument)
#include "TestSessionDocument.moc"
