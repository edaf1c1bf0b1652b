#include "app/CMainFrame.h"
#include "app/CWebAddress.h"
#include "app/CWebBrowser2.h"
#include "app/CWebPageDlg.h"

#include "core/CVORNApp.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

namespace {

// Answers every request with a page whose title is the requested path.
class PageServer : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body = "<html><head><title>" + path + "</title></head><body>page</body></html>";
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QByteArray Url(const char* path) const { return "http://127.0.0.1:" + QByteArray::number(serverPort()) + path; }
};

}

class TestWebPage : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << QByteArray("http://example.com/a") << "http://example.com/a";
        QTest::newRow("https, blanks around") << QByteArray(" https://example.com/ ") << "https://example.com/";
        QTest::newRow("upper-case scheme") << QByteArray("HTTP://example.com/") << "http://example.com/";
        QTest::newRow("empty opens the default") << QByteArray() << "http://home.example/";
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << QString();
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << QString();
        QTest::newRow("data") << QByteArray("data:text/html,<b>x</b>") << QString();
        QTest::newRow("no scheme") << QByteArray("example.com") << QString();
        QTest::newRow("not an address") << QByteArray("http://") << QString();
        QTest::newRow("about") << QByteArray("about:blank") << QString();
    }

    void addresses()
    {
        QFETCH(QByteArray, address);
        QFETCH(QString, opened);
        QString reason;
        const QUrl url = CWebAddress::Resolve(address, "http://home.example/", &reason);
        QCOMPARE(url.toString(), opened);
        QCOMPARE(reason.isEmpty(), !opened.isEmpty());
    }

    void defaultPageMustBeAWebPageOrBlank()
    {
        QCOMPARE(CWebAddress::Resolve("", "about:blank").toString(), QStringLiteral("about:blank"));
        QVERIFY(!CWebAddress::Resolve("", "file:///home").isValid());
    }

    void openedReusedAndRecreated()
    {
        PageServer server;
        QVERIFY(server.isListening());
        QList<QByteArray> log;
        CMainFrame frame;
        ViewHooks hooks;
        hooks.displayPlainLine = [&log](const QByteArray& line) { log << line; };
        frame.SetViewHooks(hooks);
        frame.show();

        frame.OpenWebPage(server.Url("/first"));
        QPointer<CWebPageDlg> window = frame.WebPage();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(window->Browser()->Title(), QStringLiteral("/first"), 20000);

        frame.OpenWebPage(server.Url("/second"));
        QCOMPARE(frame.WebPage(), window.data());
        QTRY_COMPARE_WITH_TIMEOUT(window->Browser()->Title(), QStringLiteral("/second"), 20000);

        // A refused address leaves the page as it is and says so in the log.
        frame.OpenWebPage("file:///etc/passwd");
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].contains("file:///etc/passwd"));
        QCOMPARE(window->Browser()->Url().path(), QStringLiteral("/second"));

        window->close();
        QTRY_VERIFY(window.isNull());
        QVERIFY(!frame.WebPage());
        frame.OpenWebPage(server.Url("/third"));
        QVERIFY(frame.WebPage());
        QTRY_COMPARE_WITH_TIMEOUT(frame.WebPage()->Browser()->Title(), QStringLiteral("/third"), 20000);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    TestWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestWebPage.moc"
