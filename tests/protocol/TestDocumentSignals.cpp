#include "FakeGameServer.h"
#include "RecordingScreen.h"
#include "ResetApp.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// What the document says changed: connected, caption and profile file, each said once for a real
// change and never for a repeat.
class TestDocumentSignals : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void changes_data();
    void changes();
    void disconnectStopsMusicAndSendsExit();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    RecordingScreen m_screen;
};

void TestDocumentSignals::init()
{
    m_folder = ResetAppWithoutLog();
    m_screen = RecordingScreen();
}

void TestDocumentSignals::changes_data()
{
    // A step is "select ENTRY", "connect", "fail", "open FILE", "save FILE" or a directive; PORT is
    // the practice server's port.
    QTest::addColumn<QByteArrayList>("steps");
    QTest::addColumn<QStringList>("said");
    const QString waiting = QStringLiteral("caption VORN (接続待ち) : Alice");
    const QString ended = QStringLiteral("caption VORN (切断) : Alice");
    QTest::newRow("sessions") << QByteArrayList{"select 03_Alice", "connect", "#close", "connect", "#x"}
                              << QStringList{waiting,       "connected 1", ended, "connected 0",
                                             "connected 1", waiting,       ended, "connected 0"};
    QTest::newRow("repeats say nothing") << QByteArrayList{"select 03_Alice", "select 03_Alice", "connect",
                                                           "connect",         "#name Bob",       "#name Bob"}
                                         << QStringList{waiting, "connected 1", QStringLiteral("caption VORN : Bob")};
    QTest::newRow("an ended session ends once")
        << QByteArrayList{"select 03_Alice", "connect", "#close", "#close", "#x"}
        << QStringList{waiting, "connected 1", ended, "connected 0"};
    QTest::newRow("a failed connect") << QByteArrayList{"select 03_Alice", "connect", "fail", "connect"}
                                      << QStringList{waiting, "connected 1", "connected 0", "connected 1"};
    QTest::newRow("a transfer stays connected")
        << QByteArrayList{"select 03_Alice", "connect", "#ch-srv 127.0.0.1 PORT", "#trs-ok"}
        << QStringList{waiting, "connected 1"};
    QTest::newRow("profile files") << QByteArrayList{"open a.vokrc", "open a.vokrc", "select 03_Alice",
                                                     "save b.vokrc", "save b.vokrc", "open missing.vokrc",
                                                     "open a.vokrc"}
                                   << QStringList{"profile a.vokrc", waiting, "profile b.vokrc", "profile a.vokrc"};
}

void TestDocumentSignals::changes()
{
    QFETCH(QByteArrayList, steps);
    FakeGameServer server;
    const QDir home(m_folder->path());
    const QByteArray profile = "u1\r\n127.0.0.1 " + server.portText() + "\r\n127.0.0.1 20017\r\n";
    QVERIFY(home.mkdir("03_Alice.Chara"));
    for (const QString& name : {QStringLiteral("03_Alice.Chara/.vokrc"), QStringLiteral("a.vokrc")}) {
        QFile file(home.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(profile);
    }

    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    QStringList said;
    connect(&doc, &CVORNDoc::connectedChanged, this,
            [&](bool connected) { said << QStringLiteral("connected %1").arg(int(connected)); });
    connect(&doc, &CVORNDoc::captionChanged, this, [&](const QString& caption) { said << "caption " + caption; });
    connect(&doc, &CVORNDoc::profileChanged, this,
            [&](const QString& path) { said << "profile " + QFileInfo(path).fileName(); });
    for (QByteArray step : steps) {
        step.replace("PORT", server.portText());
        const QByteArray argument = step.mid(step.indexOf(' ') + 1);
        if (step.startsWith("select "))
            doc.SelectCharacter(argument);
        else if (step == "connect")
            doc.ConnectToServer();
        else if (step == "fail")
            doc.ReportConnectFailure();
        else if (step.startsWith("open "))
            doc.OnOpenDocument(home.filePath(QString::fromLatin1(argument)));
        else if (step.startsWith("save "))
            QVERIFY(doc.SaveDocument(home.filePath(QString::fromLatin1(argument))));
        else
            doc.DispatchDirective(step);
    }
    QTEST(said, "said");
    const QStringList captions = said.filter(QStringLiteral("caption "));
    QCOMPARE("caption " + doc.caption(),
             captions.isEmpty() ? QStringLiteral("caption VORN (新規接続)") : captions.last());
}

// The player's disconnect: the music stops at once and "exit" goes out; the session stays until the
// server answers.
void TestDocumentSignals::disconnectStopsMusicAndSendsExit()
{
    FakeGameServer server;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    doc.SetProfile(profile);
    doc.ConnectToServer();
    QTRY_VERIFY(server.received().endsWith("see\n"));
    doc.SetMusicPlayer(&m_screen);
    m_screen.calls.clear();
    doc.Disconnect();
    QCOMPARE(m_screen.calls, QByteArrayList{"StopMusic"});
    QTRY_VERIFY(server.received().endsWith("see\nexit\n"));
    QVERIFY(doc.IsConnected());
}

QTEST_GUILESS_MAIN(TestDocumentSignals)
#include "TestDocumentSignals.moc"
