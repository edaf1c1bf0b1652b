#include "WholeClient.h"
#include "../protocol/ResetApp.h"
#include "app/CWebBrowser2.h"
#include "app/CWebPageDlg.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// "#web" from the server through the whole client: only http and https pages are ever navigated (an
// address without a scheme is an http one); any other scheme is refused with a line in the log, opens
// no page window, and an open one does not move.
class TestWebAddresses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void otherSchemesAreRefused_data();
    void otherSchemesAreRefused();
    void webPagesOpen();

private:
    // Declared ahead of m_client, so the folder outlives the client on destruction.
    QTemporaryDir m_home;
    std::unique_ptr<WholeClient> m_client;
};

namespace {

// Counted as a substring of the whole log, so it must match the client's message letter for
// letter; otherwise the refusal checks time out.
const QString kRefused = QStringLiteral("http または https のアドレスではないため開きません");

// Answers every request with a page whose title is the requested path.
class PageServer : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop. The sockets
            // are children of the server and go with it.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    // The second word of the request line: "GET /welcome HTTP/1.1" gives
                    // "/welcome".
                    const QByteArray path = s->readAll().split(' ').value(1);
                    const QByteArray body = "<html><head><title>" + path + "</title></head><body>page</body></html>";
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the bytes queued by write() have gone out.
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one; Url() reads it back.
        listen(QHostAddress::LocalHost);
    }
    QByteArray Url(const char* path) const { return "http://127.0.0.1:" + QByteArray::number(serverPort()) + path; }
};

}

void TestWebAddresses::initTestCase()
{
    ResetApp(m_home.path());
    theApp().settings.Set(&SettingValues::log_save, false);
    m_client = std::make_unique<WholeClient>();
    m_client->frame.SetDefaultPage(QStringLiteral("about:blank"));
    m_client->frame.show();
}

void TestWebAddresses::cleanupTestCase() { m_client.reset(); }

void TestWebAddresses::otherSchemesAreRefused_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
    QTest::newRow("file, localhost") << QByteArray("file://localhost/etc/passwd");
    QTest::newRow("file, one slash") << QByteArray("file:/etc/passwd");
    QTest::newRow("file, upper case") << QByteArray("FILE:///etc/passwd");
    QTest::newRow("javascript") << QByteArray("javascript:alert(document.cookie)");
    QTest::newRow("javascript, mixed case") << QByteArray("JaVaScRiPt:alert(1)");
    QTest::newRow("javascript, blank first") << QByteArray(" javascript:alert(1)");
    // Browsers drop tabs inside an address, so this would run as a javascript one.
    QTest::newRow("javascript, tab inside") << QByteArray("java\tscript:alert(1)");
    QTest::newRow("javascript, control byte first") << QByteArray("\x01javascript:alert(1)");
    QTest::newRow("data") << QByteArray("data:text/html,<script>alert(1)</script>");
    QTest::newRow("data, base64") << QByteArray("data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==");
    QTest::newRow("vbscript") << QByteArray("vbscript:msgbox(1)");
    QTest::newRow("about") << QByteArray("about:blank");
    QTest::newRow("chrome") << QByteArray("chrome://settings");
    // An allowed address nested in a refused scheme: finding "http:" somewhere in the text is not
    // enough. The blob and filesystem rows do the same.
    QTest::newRow("view-source") << QByteArray("view-source:http://example.com/");
    QTest::newRow("qrc") << QByteArray("qrc:/pictures/130.png");
    QTest::newRow("blob") << QByteArray("blob:http://example.com/1234");
    QTest::newRow("filesystem") << QByteArray("filesystem:http://example.com/temporary/a");
    QTest::newRow("ftp") << QByteArray("ftp://example.com/");
    QTest::newRow("websocket") << QByteArray("ws://example.com/");
    QTest::newRow("mailto") << QByteArray("mailto:a@example.com");
    QTest::newRow("smb") << QByteArray("smb://example.com/share");
    QTest::newRow("jar") << QByteArray("jar:file:///x.jar!/a");
    QTest::newRow("scheme-relative") << QByteArray("//example.com/a");
    // The scheme is allowed but no host follows, and that alone refuses it.
    QTest::newRow("http without host") << QByteArray("http:/etc/passwd");
    QTest::newRow("http, empty") << QByteArray("http://");
    QTest::newRow("Shift-JIS text") << QByteArray("\x83\x5c\x83\x74\x83\x67");
}

void TestWebAddresses::otherSchemesAreRefused()
{
    QFETCH(QByteArray, address);
    const int before = int(m_client->LogText().count(kRefused));
    m_client->Receive("#web " + address + "\n");
    // The log is polled because the line may show up later. Exactly one more is wanted, so a
    // doubled message fails too.
    QTRY_COMPARE(int(m_client->LogText().count(kRefused)), before + 1);
    QVERIFY(!m_client->frame.WebPage());
}

void TestWebAddresses::webPagesOpen()
{
    PageServer server;
    QVERIFY(server.isListening());
    int refused = int(m_client->LogText().count(kRefused));
    m_client->Receive("#web " + server.Url("/welcome") + "\n");
    // The first evaluation already dereferences WebPage(), so the window must exist when Receive
    // returns; only the navigation is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(m_client->frame.WebPage()->Browser()->Url().path(), QStringLiteral("/welcome"), 20000);
    m_client->Receive("#web HTTP://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/upper\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_client->frame.WebPage()->Browser()->Url().path(), QStringLiteral("/upper"), 20000);
    // What stands before the first colon here is a host, not a scheme.
    m_client->Receive("#web 127.0.0.1:" + QByteArray::number(server.serverPort()) + "/no-scheme\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_client->frame.WebPage()->Browser()->Url().path(), QStringLiteral("/no-scheme"), 20000);
    QCOMPARE(int(m_client->LogText().count(kRefused)), refused);

    // Refused while a page is shown: the page stays where it is.
    for (const QByteArray address : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x"}) {
        m_client->Receive("#web " + address + "\n");
        ++refused;
        QTRY_COMPARE(int(m_client->LogText().count(kRefused)), refused);
        // Gives a wrongly started navigation time to show; without the wait the path would be
        // compared before it could change.
        QTest::qWait(50);
        QCOMPARE(m_client->frame.WebPage()->Browser()->Url().path(), QStringLiteral("/no-scheme"));
    }
}

// Used in place of QTEST_MAIN because the shared OpenGL contexts must be set before the
// QApplication exists.
WHOLE_CLIENT_TEST_MAIN(TestWebAddresses)

#include "TestWebAddresses.moc"
