#include "FakeGameServer.h"
#include "WholeClient.h"

#include "core/CommandIds.h"
#include "core/Sjis.h"

#include <QTemporaryDir>

// Reconnecting after a dropped connection, with the client wired as the program wires it.
class TestReconnect : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    // Only starts the connection and returns at once; callers must wait for "see\n", the end of
    // the login block, before they let the server act.
    static void Login(WholeClient& c, FakeGameServer& server)
    {
        CCharacterProfile profile;
        profile.userId = "vtest0001";
        profile.serverPort = server.portText();
        c.doc.SetProfile(profile);
        c.doc.ConnectToServer();
    }

    // The log view holds text back, so it is flushed first; otherwise the last lines could be
    // missing from the comparison.
    static QString Log(WholeClient& c)
    {
        c.view->Log()->Flush();
        return c.LogText();
    }

private slots:
    void initTestCase() { theApp().SetProgramFolder(home.path()); }
    void init()
    {
        theApp().settings.Set(SettingValues());
        theApp().settings.Set(&SettingValues::log_save, false);
    }

    // "#name" is what tells a running session from a refused login. "#close" and "#x" are the
    // server's own ways of ending it, after which a reconnect would be unwanted.
    void onlyADroppedSessionIsReconnected_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QByteArray>("server");  // what the server sends before it hangs up
        QTest::addColumn<bool>("reconnects");
        QTest::newRow("dropped, on") << true << QByteArray("#name Lina\n") << true;
        QTest::newRow("dropped, off") << false << QByteArray("#name Lina\n") << false;
        QTest::newRow("#close, on") << true << QByteArray("#name Lina\n#close\n") << false;
        QTest::newRow("#x, on") << true << QByteArray("#name Lina\n#x\n") << false;
        QTest::newRow("refused login, on") << true << QByteArray("no such adventurer\n") << false;
    }

    void onlyADroppedSessionIsReconnected()
    {
        QFETCH(bool, on);
        QFETCH(QByteArray, server);
        QFETCH(bool, reconnects);
        theApp().settings.Set(&SettingValues::auto_reconnect, on);
        FakeGameServer fake;
        WholeClient c;
        Login(c, fake);
        QTRY_VERIFY(fake.received().endsWith("see\n"));
        fake.Send(server);
        fake.Close();
        QTRY_VERIFY(!c.doc.IsConnected());
        QCOMPARE(c.client.Reconnect().IsCounting(), reconnects);
        if (!reconnects) {
            if (!server.contains("#close") && !server.contains("#x"))
                QVERIFY2(Log(c).endsWith(QStringLiteral("(切断) F1 で接続し直せます。\n")), qPrintable(Log(c)));
            return;
        }
        QVERIFY2(Log(c).contains(QStringLiteral("(切断) 2 秒後に再接続します (1/10 回目)")), qPrintable(Log(c)));
        QVERIFY(c.frame.StatusText().startsWith(QStringLiteral("再接続まで 2 秒")));
        // As F1 does: the login block again, on a second connection.
        QTRY_COMPARE_WITH_TIMEOUT(fake.clientCount(), 2, 10000);
        QTRY_VERIFY(fake.received(1).endsWith("see\n"));
        QVERIFY(fake.received(1).startsWith("#open vtest0001\n#version-cli 5200000\n"));
        QCOMPARE(fake.received(1), fake.received(0));
        QCOMPARE(c.frame.StatusText(), QStringLiteral(" "));
    }

    void aKeyInTheLogOrEscStopsTheCountdown_data()
    {
        QTest::addColumn<bool>("inLog");
        QTest::addColumn<int>("key");
        QTest::newRow("a letter in the log") << true << int(Qt::Key_A);
        QTest::newRow("Esc in the command line") << false << int(Qt::Key_Escape);
    }

    void aKeyInTheLogOrEscStopsTheCountdown()
    {
        QFETCH(bool, inLog);
        QFETCH(int, key);
        theApp().settings.Set(&SettingValues::auto_reconnect, true);
        FakeGameServer fake;
        WholeClient c;
        c.frame.show();
        Login(c, fake);
        QTRY_VERIFY(fake.received().endsWith("see\n"));
        fake.Send("#name Lina\n");
        QTRY_COMPARE(c.frame.windowTitle(), QStringLiteral("VORN : Lina"));
        fake.Close();
        QTRY_VERIFY(c.client.Reconnect().IsCounting());
        QTest::keyClick(inLog ? static_cast<QWidget*>(c.view->Log()) : c.view->CommandLine(), Qt::Key(key));
        QVERIFY(!c.client.Reconnect().IsCounting());
        QVERIFY(Log(c).endsWith(QStringLiteral("再接続を取りやめました。F1 で接続し直せます。\n")));
        QCOMPARE(c.frame.StatusText(), QStringLiteral(" "));
    }

    void menuItemTurnsItOnAndOff()
    {
        WholeClient c;
        QVERIFY(!theApp().settings.Values().auto_reconnect);
        c.frame.ExecuteCommand(CommandId::AutoReconnect);
        QVERIFY(theApp().settings.Values().auto_reconnect);
        c.frame.ExecuteCommand(CommandId::AutoReconnect);
        QVERIFY(!theApp().settings.Values().auto_reconnect);
    }
};

WHOLE_CLIENT_TEST_MAIN(TestReconnect)
#include "TestReconnect.moc"
