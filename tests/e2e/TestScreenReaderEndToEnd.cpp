// The real client as a screen reader sees it, over AT-SPI on a bus of the test's own: the main window's
// controls have names, the HP gauge has the value of the last "#status", the log's text holds the
// received lines, and each line shown reaches the screen reader as one insertion of text.
#include "CClientRun.h"
#include "CPrivateSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString kSmallWorld = QStringLiteral(VORN_SMALL_WORLD);
const QString kProbe = QStringLiteral(VORN_SOURCE_DIR "/tests/e2e/atspi-probe.py");

// The first object of the tree with this name (and role, when given).
QJsonObject Find(const QJsonArray& tree, const QString& name, const QString& role = {})
{
    for (const auto& node : tree) {
        QJsonObject object = node.toObject();
        if (object["name"].toString() == name && (role.isEmpty() || object["role"].toString() == role))
            return object;
    }
    return {};
}

}

class TestScreenReaderEndToEnd : public QObject
{
    Q_OBJECT

    CPrivateSession session;

    QByteArray m_probeOutput;

    QJsonArray Tree()
    {
        QProcess probe;
        probe.setProcessEnvironment(session.Environment());
        probe.start("/usr/bin/python3", {kProbe, "tree", "VORN"});
        probe.waitForFinished(30000);
        const QByteArray out = probe.readAllStandardOutput();
        m_probeOutput = out + probe.readAllStandardError();
        return QJsonDocument::fromJson(out).array();
    }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_DISPLAY();
        QString error;
        QVERIFY2(session.Start(&error), qPrintable(error));
        QVERIFY2(session.StartAtSpi(&error), qPrintable(error));
    }

    void screenReaderReadsTheGame()
    {
        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        desk.SetEnvironment(session.Environment());
        START_CLIENT();
        CONNECT();
        QVERIFY(worlds.WaitSent(0, "#status"));

        // The tree once the screen reader sees the greeting in the log and the gauge of the "#status".
        QJsonArray tree;
        const bool read = WaitFor([&] {
            tree = Tree();
            return Find(tree, QStringLiteral("ゲームログ"))["text"].toString().contains(
                       QStringLiteral("へようこそ、Lina"))
                && Find(tree, "HP", "progress bar")["maximum"].toDouble() > 0;
        });
        QVERIFY2(!tree.isEmpty(), m_probeOutput.left(2000).constData());
        QVERIFY(read);
        QVERIFY(!Find(tree, QStringLiteral("コマンド入力")).isEmpty());
        QVERIFY(!Find(tree, QStringLiteral("ステータス")).isEmpty());
        const QJsonObject map = Find(tree, QStringLiteral("地図"));
        QVERIFY(!map.isEmpty());
        QVERIFY2(map["description"].toString().contains(QStringLiteral("エリア: ")),
                 qPrintable(map["description"].toString()));
        for (const char* tab : {"Move", "State", "Chat"})
            QVERIFY2(!Find(tree, tab, "page tab").isEmpty(), tab);
        for (const char* button : {"7", "8", "Equip", "CHK", "Write"})
            QVERIFY2(!Find(tree, button, "push button").isEmpty(), button);

        // The gauge has the values of the world's "#status": Lina has 120 of 120 HP.
        const QJsonObject hp = Find(tree, "HP", "progress bar");
        QCOMPARE(hp["value"].toDouble(), 120.0);
        QCOMPARE(hp["maximum"].toDouble(), 120.0);

        const QJsonObject log = Find(tree, QStringLiteral("ゲームログ"));
        QVERIFY(log["text"].toString().contains(QStringLiteral("へようこそ、Lina")));

        // New lines reach the screen reader one by one, as they are shown: the answers to keypad 0, then a
        // line said, whose echo by the world ends the listening.
        QProcess listener;
        listener.setProcessEnvironment(session.Environment());
        listener.start("/usr/bin/python3",
                       {kProbe, "listen", "VORN", QStringLiteral("ゲームログ"), QString::number(kWaitMs / 1000),
                        QStringLiteral("「heard」")});
        QVERIFY(listener.waitForReadyRead(kWaitMs));
        QVERIFY(listener.readLine().contains("listening"));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"KP_0"}));
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("heard"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY(listener.waitForFinished(kWaitMs + 10000));
        const QJsonArray inserted = QJsonDocument::fromJson(listener.readAll())["inserted"].toArray();
        QVERIFY2(inserted.size() >= 2, "no answer to keypad 0 reached the screen reader");
        QVERIFY(inserted.last().toString().contains(QStringLiteral("「heard」")));
        for (const auto& text : inserted) {
            const QString line = text.toString();
            QVERIFY2(line.endsWith('\n') && line.count('\n') == 1, qPrintable(line));
        }
        desk.Screenshot(desk.MainWindow(), ShotPath("80-screen-reader"));
        desk.CloseClient();
    }
};

QTEST_GUILESS_MAIN(TestScreenReaderEndToEnd)
#include "TestScreenReaderEndToEnd.moc"
