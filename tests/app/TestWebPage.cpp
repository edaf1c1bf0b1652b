#include "app/CMainFrame.h"
#include "app/CWebAddress.h"
#include "app/CWebBrowser2.h"
#include "app/CWebPageDlg.h"
#include "RecordingView.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"

#include <QAbstractButton>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

namespace {

// Answers every request with a page whose title is the requested path.
class PageServer : public QTcpServer
{
public:
    // Listens on a free local port chosen by the system, which Url() reads back. Requests are
    // answered from the test's own event loop, so a blocking wait without events would stall the
    // page.
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // More than one connection may be pending, so the queue is emptied on each signal.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    // The path is the second word of the request line: "GET /first HTTP/1.1" gives
                    // "/first". value(1) yields an empty path rather than failing when there is no
                    // second word.
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body =
                        pages.value(path, "<html><head><title>" + path + "</title></head><body>page</body></html>");
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes after the pending bytes are written, so the answer is not cut short.
                    s->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QByteArray Url(const char* path) const { return "http://127.0.0.1:" + QByteArray::number(serverPort()) + path; }
    QHash<QByteArray, QByteArray> pages;  // path -> body; other paths get a page titled with the path
};

// Tells whether the web engine library is loaded into this process, by looking for its name among
// the mapped files. Relies on Linux's /proc; where that can't be read the result is false.
bool WebEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The script runs after the title has been set, so a title still reading "start" means the script
// has not got as far as changing it.
QByteArray ScriptPage(const QByteArray& script)
{
    return "<html><head><title>start</title></head><body><script>" + script + "</script></body></html>";
}

}

class TestWebPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing before it has opened a page.
    void webEngineLoadedWithTheFirstPage()
    {
        PageServer server;
        CMainFrame frame{theApp().settings};
        frame.show();
        QVERIFY(!WebEngineMapped());
        frame.OpenWebPage(server.Url("/first"));
        QVERIFY(frame.WebPage());
        QVERIFY(WebEngineMapped());
        QTRY_COMPARE_WITH_TIMEOUT(frame.WebPage()->Browser()->Title(), QStringLiteral("/first"), 20000);
        QVERIFY(frame.WebPage()->Browser()->NoticeText().isEmpty());
    }

    void addresses_data()
    {
        QTest::addColumn<QByteArray>("address");
        // What the address should resolve to, or an empty string where it must be refused.
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << QByteArray("http://example.com/a") << "http://example.com/a";
        QTest::newRow("https, blanks around") << QByteArray(" https://example.com/ ") << "https://example.com/";
        QTest::newRow("upper-case scheme") << QByteArray("HTTP://example.com/") << "http://example.com/";
        QTest::newRow("empty opens the default") << QByteArray() << "http://home.example/";
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << QString();
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << QString();
        QTest::newRow("data") << QByteArray("data:text/html,<b>x</b>") << QString();
        // The scheme is put in front and nothing else is changed: no slash is added at the end.
        QTest::newRow("no scheme is http") << QByteArray("example.com") << "http://example.com";
        QTest::newRow("host:port/path") << QByteArray("127.0.0.1:8080/help") << "http://127.0.0.1:8080/help";
        // "localhost:" has the form of a URL scheme, so a plain URL parse would not see a host and
        // port here.
        QTest::newRow("name:port/path") << QByteArray("localhost:20018/help?x=1") << "http://localhost:20018/help?x=1";
        QTest::newRow("local path") << QByteArray("/etc/passwd") << QString();
        // Without a dot, port or scheme a word is not taken for a host, unlike "example.com"
        // above.
        QTest::newRow("a bare word") << QByteArray("help") << QString();
        QTest::newRow("ftp host") << QByteArray("ftp.example.com") << QString();
        QTest::newRow("not an address") << QByteArray("http://") << QString();
        QTest::newRow("about") << QByteArray("about:blank") << QString();
    }

    void addresses()
    {
        QFETCH(QByteArray, address);
        QFETCH(QString, opened);
        QString reason;
        const QUrl url = CWebAddress::Resolve(address, "http://home.example/", &reason);
        // An invalid QUrl prints as an empty string, so this one comparison covers refused
        // addresses too.
        QCOMPARE(url.toString(), opened);
        // A reason must be given exactly when the address is refused.
        QCOMPARE(reason.isEmpty(), !opened.isEmpty());
    }

    void defaultPageMustBeAWebPageOrBlank()
    {
        // about:blank is accepted as the configured default, though the same text is refused as a
        // requested address in the rows above.
        QCOMPARE(CWebAddress::Resolve("", "about:blank").toString(), QStringLiteral("about:blank"));
        QVERIFY(!CWebAddress::Resolve("", "file:///home").isValid());
    }

    void openedReusedAndRecreated()
    {
        PageServer server;
        QVERIFY(server.isListening());
        RecordingView view;
        QList<QByteArray>& log = view.shown;
        CMainFrame frame{theApp().settings};
        frame.SetMainView(&view);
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
        // Closed, a refused address opens no window either.
        frame.OpenWebPage("javascript:alert(1)");
        QVERIFY(!frame.WebPage());
        QCOMPARE(log.size(), 2);
        QVERIFY(log[1].contains("javascript:alert(1)"));
        QVERIFY(!frame.WebPage());
        frame.OpenWebPage(server.Url("/third"));
        QVERIFY(frame.WebPage());
        QTRY_COMPARE_WITH_TIMEOUT(frame.WebPage()->Browser()->Title(), QStringLiteral("/third"), 20000);
    }

    void escClosesAPageShownAtAPageSize()
    {
        PageServer server;
        CMainFrame frame{theApp().settings};
        frame.show();
        frame.OpenWebPage(server.Url("/page"));
        QPointer<CWebPageDlg> window = frame.WebPage();
        QVERIFY(window);
        const QSize room = window->screen()->availableGeometry().size();
        QCOMPARE(window->size(), QSize(800, 600).boundedTo(room * 9 / 10));
        QTRY_COMPARE_WITH_TIMEOUT(window->Browser()->Title(), QStringLiteral("/page"), 20000);
        QWidget* view = window->Browser()->View();
        QVERIFY(view);
        QWidget* page = view->focusProxy() ? view->focusProxy() : view;
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(window.isNull());
        QVERIFY(!frame.WebPage());
    }

    // A page's alert, confirm and prompt block the page window only; the main window keeps taking
    // keys, and a page that keeps asking gets no more dialogs after a few.
    void scriptDialogsDoNotLockTheGame_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("suppressed");
        // Of 50 alerts three are shown; the rest must return at once so that the loop ends and the
        // title becomes "done".
        QTest::newRow("alert loop") << QByteArray(
            "for (let i = 0; i < 50; ++i) alert('a' + i); document.title = 'done';")
                                    << "done" << 3 << true;
        // OK makes confirm true and the prompt returns the "typed" entered below. Two dialogs stay
        // under the limit, so no notice is expected. The <b> tags are there for the plain text
        // check.
        QTest::newRow("confirm and prompt")
            << QByteArray("document.title = (confirm('<b>q</b>') ? 'yes' : 'no') + ':' + prompt('<b>p</b>', 'x');")
            << "yes:typed" << 2 << false;
        // Three confirms are answered with OK, taking n to 3. The fourth is not shown and counts
        // as refused, which ends the loop with the title "n3".
        QTest::newRow("confirm loop") << QByteArray(
            "let n = 0; while (confirm('again?')) ++n; document.title = 'n' + n;")
                                      << "n3" << 3 << true;
    }

    void scriptDialogsDoNotLockTheGame()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, dialogs);
        QFETCH(bool, suppressed);
        PageServer server;
        server.pages["/ask"] = ScriptPage(script);
        struct Commands final : ICommandTarget
        {
            QList<int> ids;
            bool OnCommand(int id) override
            {
                ids << id;
                return true;
            }
        } target;
        QList<int>& commands = target.ids;
        CMainFrame frame{theApp().settings};
        frame.AddCommandTarget(&target);
        auto* child = new QLineEdit;
        frame.SetView(child);
        frame.show();

        // Answers each dialog from inside its event loop, after checking that nothing else is blocked.
        int answered = 0;
        QStringList faults;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QPointer<CWebPageDlg> window = frame.WebPage();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog || !dialog->isVisible() || dialog->parentWidget() != window)
                    continue;
                if (QApplication::activeModalWidget())
                    faults << "an application-modal window is open";
                if (dialog->windowModality() != Qt::NonModal)
                    faults << "the dialog blocks other windows";
                if (window->Browser()->View()->isEnabled())
                    faults << "the page takes input under its dialog";
                const int before = commands.count(CommandId::Connect);
                QTest::keyClick(child, Qt::Key_F1);
                if (commands.count(CommandId::Connect) != before + 1)
                    faults << "F1 in the main window did nothing";
                ++answered;
                for (QLabel* label : dialog->findChildren<QLabel*>()) {
                    if (label->text().contains(QStringLiteral("<b>")) && label->textFormat() != Qt::PlainText)
                        faults << "the page's text is read as markup";
                }
                if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
                    input->setTextValue(QStringLiteral("typed"));
                    input->accept();
                } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        answer.start(20);
        frame.OpenWebPage(server.Url("/ask"));
        QPointer<CWebPageDlg> window = frame.WebPage();
        QFETCH(QString, title);
        QTRY_COMPARE_WITH_TIMEOUT(window->Browser()->Title(), title, 30000);
        QCOMPARE(faults, QStringList());
        QCOMPARE(answered, dialogs);
        QCOMPARE(!window->Browser()->NoticeText().isEmpty(), suppressed);
        QVERIFY(window->Browser()->View()->isEnabled());
    }

    void pageWindowClosedWhileItsDialogIsOpen()
    {
        PageServer server;
        server.pages["/ask"] = ScriptPage("alert('first'); alert('second');");
        CMainFrame frame{theApp().settings};
        frame.show();
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMessageBox*>(w) && w->isVisible() && frame.WebPage())
                    frame.WebPage()->close();
            }
        });
        closer.start(20);
        frame.OpenWebPage(server.Url("/ask"));
        QPointer<CWebPageDlg> window = frame.WebPage();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
        // The next "#web" gets a window of its own.
        frame.OpenWebPage(server.Url("/again"));
        QVERIFY(frame.WebPage());
        QTRY_COMPARE_WITH_TIMEOUT(frame.WebPage()->Browser()->Title(), QStringLiteral("/again"), 20000);
    }
};

// Written out instead of QTEST_MAIN because the settings below must be in place before
// QApplication exists.
int main(int argc, char** argv)
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has no effect once the
    // application has been created. It matters here as the engine is loaded later, with the first
    // page.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to start as root with its sandbox on, which would fail the tests in a
    // container running as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    TestWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestWebPage.moc"
