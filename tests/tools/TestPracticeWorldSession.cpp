// The client's own session document against the practice world, both over loopback in one process:
// registration, keys, the shop list, the portal between two instances and a new login after "exit".
#include "core/VirtualKey.h"
#include "CWorldServer.h"
#include "CWorldSession.h"
#include "WorldText.h"

#include "protocol/CVORNDoc.h"
#include "protocol/RecordingScreen.h"
#include "protocol/ResetApp.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace world;

namespace {

// The macro is a string literal, so the compiler joins it with the rest of the path.
const QString kWorld = QStringLiteral(VORN_TEST_DATA "/tools/practice-world.txt");
constexpr int kNumpad0 = VirtualKey::Numpad(0), kNumpad6 = VirtualKey::Numpad(6), kNumpad8 = VirtualKey::Numpad(8);
constexpr int kWait = 5000;

}

class TestPracticeWorldSession : public QObject
{
    Q_OBJECT

private:
    // A peerPort of 0 leaves the world without a peer. All worlds get the same secret, without
    // which one would refuse the character another hands over.
    std::unique_ptr<CWorldServer> StartWorld(const QString& dataDir, const QByteArray& land = {}, quint16 peerPort = 0)
    {
        CWorldOptions o;
        o.worldFile = kWorld;
        o.dataDir = dataDir;
        o.port = 0;
        o.wanderMs = 0;
        o.land = land;
        o.peerSecret = "shared";
        if (peerPort) {
            o.peerHost = "127.0.0.1";
            o.peerPort = peerPort;
        }
        auto server = std::make_unique<CWorldServer>(o);
        QString error;
        if (!server->Start(&error))
            qWarning("%s", qPrintable(error));
        return server;
    }

    // A new character registered through the new-character start, in the world after its first map.
    bool Register(CVORNDoc& doc, const CWorldServer& world, const QByteArray& name)
    {
        // The document takes host, port and name from the screen, as if a user had filled them in,
        // so they must be set before the start. The wait for "#m57 ." looks through all recorded
        // calls; a second login therefore needs the recording cleared first.
        m_screen.newCharacter = NewCharacter{"127.0.0.1", QByteArray::number(world.Port()), name};
        doc.StartNewCharacter();
        return QTest::qWaitFor([&] { return m_screen.Named("Map57Line").contains("#m57 ."); }, kWait);
    }

    // Gives the first player or null. Each world here has one player at most, so the first is the
    // one meant.
    CWorldSession* Player(const CWorldServer& world) const
    {
        const QList<CWorldSession*> players = world.Players();
        return players.isEmpty() ? nullptr : players.first();
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    RecordingScreen m_screen;

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder, and ResetApp then points to
        // the new one.
        m_folder = std::make_unique<QTemporaryDir>();
        ResetApp(m_folder->path());
        m_screen = RecordingScreen();
    }

    void registrationKeysAndMapsAgree()
    {
        QTemporaryDir data;
        auto world = StartWorld(data.path());
        CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
        m_screen.Follow(doc);
        QVERIFY(Register(doc, *world, "Alice"));
        QVERIFY(m_screen.Named("SetCaption").contains("VORN : Alice"));
        QCOMPARE(doc.session().mapStyle, 1);
        QCOMPARE(doc.session().landName, WorldText::Sjis("テスト島"));
        const CWorldSession* alice = Player(*world);
        QVERIFY(alice);
        QCOMPARE(doc.profile().userId, alice->Character().id);
        QFile vokrc(m_folder->path() + "/00_Alice.Chara/.vokrc");
        QVERIFY(vokrc.open(QIODevice::ReadOnly));
        QVERIFY(vokrc.readAll().startsWith(alice->Character().id + "\r\n127.0.0.1 "));

        // Every map line reaches the map whole: the flag bytes of the 7 x 7 cells never end a line early.
        for (const QByteArray& line : m_screen.Named("Map57Line"))
            QVERIFY2(line == "#m57 ." || line.size() == 74 || line.size() == 142 || line.size() == 116
                         || line.size() == 117,
                     line.toHex().constData());

        // The north-up map with the 7 x 7 size makes the keypad absolute.
        QVERIFY(doc.KeyCommand(kNumpad8));
        QTRY_COMPARE_WITH_TIMEOUT(alice->Character().pos, QPoint(3, 5), kWait);
        QVERIFY(doc.KeyCommand(kNumpad6));
        QTRY_COMPARE_WITH_TIMEOUT(alice->Character().pos, QPoint(4, 5), kWait);
        QCOMPARE(alice->Character().facing, 1);
    }

    void shopListIsCapturedAndAnswered()
    {
        QTemporaryDir data;
        auto world = StartWorld(data.path());
        CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
        QVERIFY(Register(doc, *world, "Alice"));
        doc.KeyCommand(kNumpad8);
        doc.KeyCommand(kNumpad8);
        doc.KeyCommand(kNumpad0);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.calls.contains("FocusSelectionList"), kWait);
        QCOMPARE(m_screen.listRows.size(), 9);
        QCOMPARE(m_screen.listRows.first(), "01 " + WorldText::Fixed(WorldText::Sjis("パン"), 14) + "   8gp");
        // What the selection list sends for its first row: the number and an empty line.
        doc.SendCommand("1\n");
        QTRY_COMPARE_WITH_TIMEOUT(Player(*world)->Character().gold, 192, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.Named("SetStatus").last().contains("   192 "), kWait);
    }

    void portalMovesTheSessionToThePeer()
    {
        QTemporaryDir dataA, dataB;
        auto worldB = StartWorld(dataB.path(), WorldText::Sjis("北の島"));
        auto worldA = StartWorld(dataA.path(), {}, worldB->Port());
        CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
        QVERIFY(Register(doc, *worldA, "Alice"));
        for (int key : {kNumpad8, kNumpad6, kNumpad6, kNumpad6, kNumpad6, kNumpad8, kNumpad8, kNumpad8})
            doc.KeyCommand(key);
        QTRY_VERIFY_WITH_TIMEOUT(Player(*worldB) && Player(*worldB)->InWorld(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(worldA->Players().isEmpty(), kWait);
        QVERIFY(!doc.hasPendingLink());
        QCOMPARE(doc.profile().serverPort, QByteArray::number(worldB->Port()));
        QTRY_COMPARE_WITH_TIMEOUT(doc.session().landName, WorldText::Sjis("北の島"), kWait);

        // Playing on in the second world.
        doc.KeyCommand(kNumpad8);
        QTRY_COMPARE_WITH_TIMEOUT(Player(*worldB)->Character().pos, QPoint(9, 5), kWait);
    }

    void exitClosesAndF1LogsInAgain()
    {
        QTemporaryDir data;
        auto world = StartWorld(data.path());
        CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
        m_screen.Follow(doc);
        QVERIFY(Register(doc, *world, "Alice"));
        doc.SendCommand("exit");
        QTRY_VERIFY_WITH_TIMEOUT(!doc.IsConnected(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(world->Players().isEmpty(), kWait);

        m_screen.calls.clear();
        doc.ConnectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.Named("Map57Line").contains("#m57 ."), kWait);
        QVERIFY(m_screen.Named("SetCaption").contains("VORN : Alice"));
        QCOMPARE(world->Players().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPracticeWorldSession)
#include "TestPracticeWorldSession.moc"
