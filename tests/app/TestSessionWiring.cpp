#include "FakeGameServer.h"
#include "WholeClient.h"

#include "core/CommandIds.h"

#include <QDirIterator>
#include <QTemporaryDir>

// What the document says reaches the window as the program wires it: the menus follow the connection,
// the title the caption; and the daily log file follows log_save alone.
class TestSessionWiring : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    // A character folder whose profile names the server; the first show selects it.
    static void MakeCharacter(const QString& home, const FakeGameServer& server)
    {
        QVERIFY(QDir(home).mkpath("03_Alice.Chara"));
        QFile profile(QDir(home).filePath("03_Alice.Chara/.vokrc"));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("valice0001\r\n127.0.0.1 " + server.portText() + "\r\n127.0.0.1 20017\r\n");
    }

private slots:
    void init()
    {
        QDir(home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(home.path()));
        theApp().SetProgramFolder(home.path());
        theApp().settings.Set(SettingValues());
    }

    void menusAndTitleFollowTheSession()
    {
        FakeGameServer server;
        MakeCharacter(home.path(), server);
        theApp().settings.Set(&SettingValues::log_save, false);
        WholeClient c;
        c.frame.show();
        const auto state = [&] {
            return QStringLiteral("%1 %2 %3 | %4")
                .arg(c.frame.IsCommandEnabled(CommandId::Connect))
                .arg(c.frame.IsCommandEnabled(CommandId::Disconnect))
                .arg(c.frame.IsCommandEnabled(CommandId::CharacterFirst))
                .arg(c.frame.windowTitle());
        };
        QCOMPARE(state(), QStringLiteral("1 0 1 | VORN (接続待ち) : Alice"));
        QTest::keyClick(&c.frame, Qt::Key_F1);
        QCOMPARE(state(), QStringLiteral("0 1 0 | VORN (接続待ち) : Alice"));
        QTRY_VERIFY(server.received().endsWith("see\n"));
        server.Send("#name Alice\n");
        QTRY_COMPARE(state(), QStringLiteral("0 1 0 | VORN : Alice"));
        server.Send("#close\n");
        QTRY_COMPARE(state(), QStringLiteral("1 0 1 | VORN (切断) : Alice"));
    }

    void dailyLogFollowsLogSave_data()
    {
        QTest::addColumn<bool>("logSave");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("off") << false << QStringList{};
        QTest::newRow("on") << true
                            << QStringList{"03_Alice.Chara/" + QDate::currentDate().toString("'log'yyyyMMdd'.txt'")};
    }

    void dailyLogFollowsLogSave()
    {
        QFETCH(bool, logSave);
        QFETCH(QStringList, files);
        FakeGameServer server;
        MakeCharacter(home.path(), server);
        theApp().settings.Set(&SettingValues::log_save, logSave);
        const QDate day = QDate::currentDate();
        {
            WholeClient c;
            c.frame.show();
            QTest::keyClick(&c.frame, Qt::Key_F1);
            QTRY_VERIFY(server.received().endsWith("see\n"));
            server.Send("a line of the game\n#close\n");
            QTRY_VERIFY(!c.doc.IsConnected());
        }
        if (QDate::currentDate() != day)
            QSKIP("the day changed during the session");
        QStringList found;
        QDirIterator it(home.path(), {QStringLiteral("log*.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(home.path()).relativeFilePath(it.next());
        QCOMPARE(found, files);
        if (logSave) {
            QFile log(QDir(home.path()).filePath(files.first()));
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().contains("a line of the game\r\n"));
        }
    }
};

WHOLE_CLIENT_TEST_MAIN(TestSessionWiring)
#include "TestSessionWiring.moc"
