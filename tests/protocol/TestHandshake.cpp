#include "FakeGameServer.h"
#include "RecordingScreen.h"
#include "ResetApp.h"
#include "core/SettingValues.h"
#include "protocol/CHandshakeBlocks.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The opening blocks, the answers to the session directives and the server transfer, each over
// loopback connections with the test playing the game servers.
class TestHandshake : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void loginBlock_data();
    void loginBlock();
    void blocksCarryEachSettingsOwnValue_data();
    void blocksCarryEachSettingsOwnValue();
    void registrationBlock();
    void setUserIdSendsExtensionBlock();
    void nameSetsCaptionAndSavesProfile();
    void lagIsAnsweredAtOnce();
    void transferBetweenTwoServers();
    void transferRefused();
    void secondChangeServerReplacesPendingLink();
    void transferAnswersOutOfTurnChangeNothing();
    void transferWithoutPortUsesDefault();

private:
    // Connects the document to server as identity and waits for the opening block.
    void LogIn(CVORNDoc& doc, FakeGameServer& server, const QByteArray& identity, qsizetype blockSize = 1);

    // Replacing this pointer in init deletes the previous folder with its profiles, so folder
    // numbers such as 00_ start afresh.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Documents hold a pointer to this one object, so init clears it by assignment; what a
    // document did can then be read back here.
    RecordingScreen m_screen;
};

void TestHandshake::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    ResetApp(m_folder->path());
    m_screen = RecordingScreen();
}

// The profile sets no server address, so its default is used; the file compared in
// nameSetsCaptionAndSavesProfile shows that to be 127.0.0.1. With the default blockSize of 1 the
// wait ends at the first byte received; a test that compares the whole block passes its length.
void TestHandshake::LogIn(CVORNDoc& doc, FakeGameServer& server, const QByteArray& identity, qsizetype blockSize)
{
    CCharacterProfile profile;
    profile.userId = identity;
    profile.serverPort = server.portText();
    doc.SetProfile(profile);
    doc.ConnectToServer();
    // At least, not exactly, blockSize: a block that is too long also ends the wait and then fails
    // in the caller's comparison, which shows the bytes.
    QTRY_VERIFY(server.received().size() >= blockSize);
}

void TestHandshake::loginBlock_data()
{
    QTest::addColumn<bool>("defaults");
    QTest::addColumn<QByteArray>("block");
    // Size 57 brings an extra eagleeye line directly after it, before the style line; size 40 in
    // the next row has none.
    QTest::newRow("built-in defaults")
        << true
        << QByteArray("#open abc\n#version-cli 5200000\n#map-iv 20\n#status-iv 20\n#ex-map size=57\n"
                      "#ex-switch eagleeye=form\n#ex-map style=solid\n#ex-switch dmmesg=on\n#ex-switch priv=on\n"
                      "#ex-switch psy=on\nsee\n");
    QTest::newRow("everything off")
        << false
        << QByteArray("#open abc\n#version-cli 5200000\n#map-iv 5\n#status-iv 300\n#ex-map size=40\n"
                      "#ex-map style=turn\n#ex-switch dmmesg=off\n#ex-switch priv=off\n#ex-switch psy=off\nsee\n");
}

void TestHandshake::loginBlock()
{
    QFETCH(bool, defaults);
    QFETCH(QByteArray, block);
    if (!defaults) {
        SettingValues settings;
        settings.map_iv = 5;
        settings.status_iv = 300;
        settings.map_m57 = settings.map_sld = false;
        settings.attend_dmmesg = settings.attend_priv = settings.attend_psy = false;
        theApp().settings.Set(settings);
    }
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, server, "abc", block.size());
    QVERIFY(doc.IsConnected());
    QTest::qWait(20);
    QCOMPARE(server.received(), block);
    // The daily log opens just before the login block is built.
    QCOMPARE(m_screen.calls, QByteArrayList{"OpenLogFile"});
}

// One setting on and the rest off, with the two intervals apart: a line that reads another setting's
// value shows here, where with every setting at its default all lines look alike.
void TestHandshake::blocksCarryEachSettingsOwnValue_data()
{
    QTest::addColumn<QByteArray>("on");  // the one flag switched on
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("switches");
    const QByteArray size40 = "#ex-map size=40\n";
    const QByteArray size57 = "#ex-map size=57\n#ex-switch eagleeye=form\n";
    const QByteArray turn = "#ex-map style=turn\n";
    const QByteArray solid = "#ex-map style=solid\n";
    // The first operand of each sum has to be joined to a QByteArray, since two char pointers
    // cannot be added; from there on the plain pointers append.
    const auto switches = [](const char* dmmesg, const char* priv, const char* psy) {
        return "#ex-switch dmmesg=" + QByteArray(dmmesg) + "\n#ex-switch priv=" + priv + "\n#ex-switch psy=" + psy
            + "\n";
    };
    // The empty name equals none of the flag names tested below, so this row leaves all five flags
    // off.
    QTest::newRow("none") << QByteArray() << size40 + turn << switches("off", "off", "off");
    QTest::newRow("map_m57") << QByteArray("map_m57") << size57 + turn << switches("off", "off", "off");
    QTest::newRow("map_sld") << QByteArray("map_sld") << size40 + solid << switches("off", "off", "off");
    QTest::newRow("attend_dmmesg") << QByteArray("attend_dmmesg") << size40 + turn << switches("on", "off", "off");
    QTest::newRow("attend_priv") << QByteArray("attend_priv") << size40 + turn << switches("off", "on", "off");
    QTest::newRow("attend_psy") << QByteArray("attend_psy") << size40 + turn << switches("off", "off", "on");
}

void TestHandshake::blocksCarryEachSettingsOwnValue()
{
    QFETCH(QByteArray, on);
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, switches);
    SettingValues settings;
    settings.map_iv = 7;
    settings.status_iv = 300;
    settings.map_m57 = on == "map_m57";
    settings.map_sld = on == "map_sld";
    settings.attend_dmmesg = on == "attend_dmmesg";
    settings.attend_priv = on == "attend_priv";
    settings.attend_psy = on == "attend_psy";
    const QByteArray intervals = "#version-cli 5200000\n#map-iv 7\n#status-iv 300\n";

    QCOMPARE(CHandshakeBlocks::Login("abc", settings), "#open abc\n" + intervals + map + switches + "see\n");
    QCOMPARE(CHandshakeBlocks::Extension(settings), map + "see\n");
    QCOMPARE(CHandshakeBlocks::Registration("newuser", "Alice", "00abcd", settings),
             "#open newuser\n" + intervals + "Alice\n00abcd\n@\ny\n");
    QCOMPARE(CHandshakeBlocks::TransferCompletion(settings), "#ch-srv-ok\n" + intervals.chopped(1));
}

void TestHandshake::registrationBlock()
{
    m_screen.newCharacter = NewCharacter{"127.0.0.1", {}, "Alice"};
    FakeGameServer server;
    m_screen.newCharacter->port = server.portText();
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    doc.OnCommand(57600);
    QTRY_VERIFY(server.received().endsWith("\n@\ny\n"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const QRegularExpression block(
        "^#open newuser\n#version-cli 5200000\n#map-iv 20\n#status-iv 20\nAlice\n([0-9a-f]{6})\n@\ny\n$");
    const auto match = block.match(QString::fromLatin1(server.received()));
    QVERIFY2(match.hasMatch(), server.received().constData());
    const QByteArray code = match.captured(1).toLatin1();
    QVERIFY(code == CHandshakeBlocks::RegistrationCode(before) || code == CHandshakeBlocks::RegistrationCode(after));
    QCOMPARE(CHandshakeBlocks::RegistrationCode(0x12345678), QByteArray("345678"));
    QCOMPARE(CHandshakeBlocks::RegistrationCode(0xab), QByteArray("0000ab"));
    QCOMPARE(doc.characterName(), QByteArray("Alice"));
    QVERIFY(doc.profilePath().isEmpty());
}

void TestHandshake::setUserIdSendsExtensionBlock()
{
    theApp().settings.Set(&SettingValues::map_m57, false);
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, server, "newuser");
    const qsizetype opening = server.received().size();
    server.Send("#set-user-id u1\n");
    QTRY_COMPARE(server.received().mid(opening), QByteArray("#ex-map size=40\n#ex-map style=solid\nsee\n\n"));
    QCOMPARE(doc.profile().userId, QByteArray("u1"));
    QCOMPARE(m_screen.Named("SetPlayerName"), QByteArrayList{"#name "});
    // No folder before the character has a name; the first save with one creates it.
    QVERIFY(QDir(m_folder->path()).entryList({"*.Chara"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    QVERIFY(doc.profilePath().isEmpty());
    QCOMPARE(m_screen.Named("OpenLogFile").size(), 1);  // after the identity
    server.Send("#name Alice\n");
    QTRY_VERIFY(QFileInfo::exists(m_folder->filePath("00_Alice.Chara/.vokrc")));
    QCOMPARE(m_screen.Named("OpenLogFile").size(), 2);  // the new folder
}

void TestHandshake::nameSetsCaptionAndSavesProfile()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    m_screen.Follow(doc);
    QSignalSpy remembered(&doc, &CVORNDoc::characterRemembered);
    LogIn(doc, server, "u7");
    server.Send("#name Alice\n");
    QTRY_COMPARE(m_screen.Named("SetCaption"), QByteArrayList{"VORN : Alice"});
    QCOMPARE(m_screen.Named("SetPlayerName"), QByteArrayList{"#name Alice"});
    QCOMPARE(doc.characterName(), QByteArray("Alice"));
    QCOMPARE(remembered.count(), 1);
    QCOMPARE(remembered.at(0).at(0).toByteArray(), QByteArray("00_Alice"));
    QFile file(m_folder->filePath("00_Alice.Chara/.vokrc"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "u7\r\n127.0.0.1 " + server.portText() + "\r\n127.0.0.1 20017\r\n");
    QCOMPARE(doc.caption(), QStringLiteral("VORN : Alice"));
}

void TestHandshake::lagIsAnsweredAtOnce()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, server, "u1");
    const qsizetype opening = server.received().size();
    doc.ToggleEcho(SessionState::SendEcho);
    server.Send("#lag\n#lag 123\n#LAG\n");
    QTRY_COMPARE(server.received().mid(opening), QByteArray("#end-lag\n#end-lag\n"));
    QTRY_COMPARE(m_screen.Log(), (QByteArrayList{"<SEND> [#end-lag]", "<SEND> [#end-lag]", "#LAG"}));
}

void TestHandshake::transferBetweenTwoServers()
{
    FakeGameServer oldServer;
    FakeGameServer newServer;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, oldServer, "u1");
    const qsizetype opening = oldServer.received().size();
    oldServer.Send("#name Alice\n");
    QTRY_COMPARE(doc.characterName(), QByteArray("Alice"));

    oldServer.Send("#ch-srv 127.0.0.1 " + newServer.portText() + "\n");
    QTRY_COMPARE(newServer.received(), QByteArray("#reserve u1\n"));
    QCOMPARE(doc.state(), CVORNDoc::State::Transferring);
    newServer.Send("#rsv-ok\n");
    const QByteArray target = "127.0.0.1 " + newServer.portText();
    QTRY_COMPARE(oldServer.received().mid(opening), "#trans " + target + "\n");
    doc.DispatchDirective("#ex-map style=solid");
    QCOMPARE(doc.session().mapStyle, 1);
    oldServer.Send("#trs-ok\n");
    QTRY_VERIFY(oldServer.closedByClient());
    QCOMPARE(oldServer.received().mid(opening), "#trans " + target + "\n#ch-srv-ok\n");
    QTRY_COMPARE(newServer.received(),
                 QByteArray("#reserve u1\n"
                            "#ch-srv-ok\n#version-cli 5200000\n#map-iv 20\n#status-iv 20\n"
                            "#ex-map size=57\n#ex-switch eagleeye=form\n#ex-map style=solid\nsee\n\n"));
    QCOMPARE(doc.state(), CVORNDoc::State::LoggedIn);
    QCOMPARE(doc.profile().serverPort, newServer.portText());
    QCOMPARE(doc.session().mapStyle, 0);
    QVERIFY(doc.IsConnected());
    QVERIFY(m_screen.calls.contains("ClearPlayerCondition"));
    QVERIFY(m_screen.Log().isEmpty());

    // Commands now go to the new server.
    doc.SendCommand("look");
    QTRY_VERIFY(newServer.received().endsWith("\n\nlook\n"));
    QFile file(m_folder->filePath("00_Alice.Chara/.vokrc"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "u1\r\n" + target + "\r\n" + target + "\r\n");
}

void TestHandshake::transferRefused()
{
    FakeGameServer oldServer;
    FakeGameServer newServer;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, oldServer, "u1");
    const qsizetype opening = oldServer.received().size();
    oldServer.Send("#ch-srv 127.0.0.1 " + newServer.portText() + "\n");
    QTRY_VERIFY(!newServer.received().isEmpty());
    oldServer.Send("#trs-no\n");
    QTRY_COMPARE(oldServer.received().mid(opening), QByteArray("#ch-srv-no\n"));
    QVERIFY(!doc.hasPendingLink());
    QTRY_VERIFY(newServer.closedByClient());
    doc.SendCommand("look");
    QTRY_COMPARE(oldServer.received().mid(opening), QByteArray("#ch-srv-no\nlook\n"));
}

void TestHandshake::secondChangeServerReplacesPendingLink()
{
    FakeGameServer oldServer;
    FakeGameServer first;
    FakeGameServer second;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, oldServer, "u1");
    oldServer.Send("#ch-srv 127.0.0.1 " + first.portText() + "\n");
    QTRY_COMPARE(first.received(), QByteArray("#reserve u1\n"));
    oldServer.Send("#ch-srv 127.0.0.1 " + second.portText() + "\n");
    QTRY_COMPARE(second.received(), QByteArray("#reserve u1\n"));
    QTRY_VERIFY(first.closedByClient());
    QVERIFY(doc.hasPendingLink());
}

void TestHandshake::transferAnswersOutOfTurnChangeNothing()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    LogIn(doc, server, "u1");
    const qsizetype opening = server.received().size();
    server.Send("#trs-ok\n#trs-no\n#lag\n");
    QTRY_COMPARE(server.received().mid(opening), QByteArray("#end-lag\n"));
    QVERIFY(doc.IsConnected());
    QCOMPARE(doc.profile().serverPort, server.portText());
    QVERIFY(!server.closedByClient());
}

void TestHandshake::transferWithoutPortUsesDefault()
{
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.DispatchDirective("#ch-srv host2");
    QCOMPARE(doc.profile().transferAddress, QByteArray("host2"));
    QCOMPARE(doc.profile().transferPort, QByteArray("20017"));
    doc.DispatchDirective("#ch-srv host3 4000 x");
    QCOMPARE(doc.profile().transferAddress, QByteArray("host3"));
    QCOMPARE(doc.profile().transferPort, QByteArray("4000 x"));
    QVERIFY(!doc.IsConnected());
}

// Runs on a QCoreApplication, which gives the sockets an event loop without a display. The moc
// file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestHandshake)
#include "TestHandshake.moc"
