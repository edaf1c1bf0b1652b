#include "FileSizeLimit.h"
#include "WholeClient.h"
#include "../protocol/FakeGameServer.h"
#include "../protocol/ResetApp.h"
#include "protocol/CHandshakeBlocks.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// A notice raised while server lines are handled (a profile that cannot be saved, a log file that cannot
// be opened or written) stays open while the session goes on: the lines behind it are answered at once
// and in order, the opening block goes out first, and nothing is dropped.
class TestNoticesWhileReceiving : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesRunOnWhileANoticeIsOpen_data();
    void linesRunOnWhileANoticeIsOpen();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

namespace {

enum class Fault { ProfileName, LogOpen, LogWrite };

QList<QMessageBox*> OpenBoxes(const QWidget& frame)
{
    QList<QMessageBox*> open;
    for (QMessageBox* box : frame.findChildren<QMessageBox*>()) {
        if (box->isVisible())
            open << box;
    }
    return open;
}

QStringList Texts(const QList<QMessageBox*>& boxes)
{
    QStringList texts;
    for (const QMessageBox* box : boxes)
        texts << box->text();
    return texts;
}

}

void TestNoticesWhileReceiving::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    ResetApp(m_home->filePath("home"));
    QVERIFY(QDir().mkpath(theApp().programFolder));
}

void TestNoticesWhileReceiving::cleanup() { m_home.reset(); }

void TestNoticesWhileReceiving::linesRunOnWhileANoticeIsOpen_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArrayList>("sends");  // what the server sends, one write each, after the login
    QTest::addColumn<QByteArray>("answers");    // what the client sends after its login block
    QTest::addColumn<QString>("first");         // text of the first box left open; empty: any text
    QTest::addColumn<int>("boxes");             // boxes left open; 0: at least one

    const QByteArray extension = CHandshakeBlocks::Extension(SettingValues()) + "\n";
    QTest::newRow("one burst") << Fault::ProfileName << QByteArrayList{"#name ../../x\n#set-user-id b2\n#lag\n"}
                               << extension + "#end-lag\n"
                               << QString() << 0;
    // The second write reaches the client while the first notice is up.
    QTest::newRow("lag in a later write")
        << Fault::ProfileName << QByteArrayList{"#name ../../x\n#set-user-id b2\n", "#lag\n"}
        << extension + "#end-lag\n"
        << QString() << 0;
    QTest::newRow("log file cannot be opened at login")
        << Fault::LogOpen << QByteArrayList{"#lag\n", "#set-user-id b2\n"} << "#end-lag\n" + extension
        << QStringLiteral("*WARNING* ログファイルを開けません！") << 0;
    // A line longer than the file's buffer fails its write at once; the file is closed then, so the
    // second long line raises no second notice.
    const QByteArray longLine(20000, 'a');
    QTest::newRow("log write fails in a live session")
        << Fault::LogWrite << QByteArrayList{longLine + "\n#lag\n", longLine + "\n#lag\n"}
        << QByteArray("#end-lag\n#end-lag\n") << QStringLiteral("*WARNING* ログファイルに書き込めません！") << 1;
}

void TestNoticesWhileReceiving::linesRunOnWhileANoticeIsOpen()
{
    QFETCH(Fault, fault);
    QFETCH(QByteArrayList, sends);
    QFETCH(QByteArray, answers);
    QFETCH(QString, first);
    QFETCH(int, boxes);

    theApp().settings.Set(&SettingValues::log_save, fault != Fault::ProfileName);
    WholeClient client;
    if (fault != Fault::ProfileName) {
        // A chosen character, so its folder is the log folder.
        const QDir folder(QDir(theApp().programFolder).filePath("00_Alice.Chara"));
        QVERIFY(folder.mkpath("."));
        QFile file(folder.filePath(".vokrc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("u1\r\n127.0.0.1 20017\r\n127.0.0.1 20017\r\n");
        file.close();
        // The day's log file cannot be opened where a folder has its name.
        if (fault == Fault::LogOpen)
            QVERIFY(folder.mkdir(QDate::currentDate().toString("'log'yyyyMMdd'.txt'")));
        client.doc.SelectCharacter("00_Alice");
        QVERIFY(!client.doc.session().logFolder.isEmpty());
    }
    std::unique_ptr<FileSizeLimit> full;
    if (fault == Fault::LogWrite)
        full = std::make_unique<FileSizeLimit>(100);

    FakeGameServer server;
    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = server.portText();
    client.doc.SetProfile(profile);

    // A box that ran its own event loop would hold the test inside it: after a while one is closed
    // from here, and that counts as a failure.
    bool closedByTest = false;
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, this, [&] {
        for (QMessageBox* box : OpenBoxes(client.frame)) {
            closedByTest = true;
            box->done(QMessageBox::Ok);
        }
    });
    watchdog.start(8000);
    // Each write goes out as soon as the previous one has been answered in part, or the connection
    // stands; a client stuck in a box still gets them.
    qsizetype next = 0;
    QTimer feeder;
    connect(&feeder, &QTimer::timeout, this, [&] {
        if (next < sends.size() && server.clientCount() > 0 && (next == 0 || !OpenBoxes(client.frame).isEmpty()))
            server.Send(sends[next++]);
    });
    feeder.start(20);

    const QByteArray login = CHandshakeBlocks::Login("u1", theApp().settings.Values());
    client.doc.ConnectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(server.received(), login + answers, 15000);
    QVERIFY2(!closedByTest, "a notice held the session until it was closed");
    QCOMPARE(next, sends.size());

    const QList<QMessageBox*> open = OpenBoxes(client.frame);
    QVERIFY(!open.isEmpty());
    if (boxes > 0)
        QCOMPARE(open.size(), boxes);
    const QStringList texts = Texts(open);
    QCOMPARE(texts.first(), first.isEmpty() ? texts.first() : first);
    for (QMessageBox* box : open) {
        QVERIFY(!box->text().isEmpty());
        QVERIFY(box->isModal());
        box->done(QMessageBox::Ok);
    }
}

WHOLE_CLIENT_TEST_MAIN(TestNoticesWhileReceiving)
#include "TestNoticesWhileReceiving.moc"
