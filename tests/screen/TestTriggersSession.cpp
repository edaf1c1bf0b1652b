#include "FakeGameServer.h"

#include "CMarkupEdit.h"
#include "CSplitLog.h"
#include "CVORNView.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TriggerRule Trigger(const QString& name, const QString& pattern, std::vector<QString> lines, bool regex = false)
{
    TriggerRule rule;
    rule.name = name;
    rule.pattern = pattern;
    rule.regex = regex;
    rule.lines = std::move(lines);
    return rule;
}

// The view and the session document against a loopback server, logged in.
struct Session
{
    FakeGameServer server;
    CVORNView view{theApp().settings};
    CVORNDoc document{theApp().settings, theApp().programFolder};

    bool Connect(const PlayerTools& tools)
    {
        theApp().settings.Set(SettingValues());
        theApp().settings.Set(&SettingValues::log_save, false);
        document.SetScreen(&view);
        view.SetSession(&document);
        view.Tools().SetTools(tools);
        CCharacterProfile profile;
        profile.userId = "vtest0001";
        profile.serverPort = server.portText();
        document.SetProfile(profile);
        view.resize(920, 534);
        view.show();
        document.ConnectToServer();
        return QTest::qWaitFor([&] { return server.received().endsWith("see\n"); }, 5000);
    }

    QString Log()
    {
        // Lines can still be waiting outside the widget; without the flush the text read could
        // lack the newest ones.
        view.Log()->Flush();
        return view.Log()->toPlainText();
    }

    // The lines the client sent after the login block.
    QByteArrayList Sent() const
    {
        QByteArray after = server.received();
        // The 4 is the length of "see\n". Call this only after Connect succeeded: with no match
        // indexOf gives -1 and the cut would start at 3.
        after = after.mid(after.indexOf("see\n") + 4);
        QByteArrayList lines = after.split('\n');
        // "pong\n" splits into "pong" and an empty piece, which is dropped here. A line whose
        // newline has not arrived yet is dropped the same way.
        lines.removeLast();
        return lines;
    }
};

}

class TestTriggersSession : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase() { theApp().SetProgramFolder(home.path()); }

    void matchingLineSendsTheTriggersLines()
    {
        PlayerTools tools;
        tools.triggers.push_back(Trigger(QStringLiteral("挨拶"), QStringLiteral("(\\w+) waves"),
                                         {QStringLiteral("wave $1"), QStringLiteral("say やあ $1")}, true));
        TriggerRule quiet = Trigger("loot", QStringLiteral("倒れた"), {"get all"});
        quiet.quiet = true;
        tools.triggers.push_back(quiet);
        Session s;
        QVERIFY(s.Connect(tools));
        // The markup stands between the name and " waves", so the pattern can only match the text
        // with the markup removed.
        s.server.Send("/*cl=red*/Mika/*.*/ waves at you\n" + Sjis::fromUnicode(u"ゴブリンは倒れた。\n"));
        QTRY_COMPARE(s.Sent(), (QByteArrayList{"wave Mika", Sjis::fromUnicode(u"say やあ Mika"), "get all"}));
        const QString log = s.Log();
        QVERIFY2(log.contains(QStringLiteral("トリガー「挨拶」: wave Mika\nトリガー「挨拶」: say やあ Mika\n")),
                 qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("トリガー「loot」")), qPrintable(log));
    }

    void firesWhileTheLogIsHeldAndNotWhenPaused()
    {
        PlayerTools tools;
        tools.triggers.push_back(Trigger("t", "ping", {"pong"}));
        Session s;
        QVERIFY(s.Connect(tools));
        for (int i = 0; i < 60; ++i)
            s.view.DisplayLine("filler " + QByteArray::number(i));
        s.view.Log()->Flush();
        s.view.SplitLog().Hold(s.view.SplitLog().History().EndSerial() - 50);
        QVERIFY(s.view.SplitLog().IsHeld());
        s.server.Send("ping\n");
        QTRY_COMPARE(s.Sent(), QByteArrayList{"pong"});
        s.view.Tools().SetTriggersPaused(true);
        s.server.Send("ping\n");
        s.server.Send("#lag\n");  // answered at once: the ping before it has been handled
        QTRY_VERIFY(s.server.received().endsWith("#end-lag\n"));
        // Had the paused trigger fired, a second "pong" would stand before "#end-lag".
        QCOMPARE(s.Sent(), (QByteArrayList{"pong", "#end-lag"}));
    }

    void loopThroughTheServersEchoStops_data()
    {
        QTest::addColumn<QByteArray>("echo");
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("paused");
        // The server repeats what the client said: the trigger's own text is not matched again.
        QTest::newRow("echoed as sent") << QByteArray("say ping") << 1 << false;
        // Reworded, it matches again; the limit stops it after five sends.
        QTest::newRow("echoed reworded") << QByteArray("You say: ping") << CTriggerEngine::kMaxSendsPerSecond << true;
    }

    void loopThroughTheServersEchoStops()
    {
        QFETCH(QByteArray, echo);
        PlayerTools tools;
        tools.triggers.push_back(Trigger("echo", "ping", {"say ping"}));
        Session s;
        QVERIFY(s.Connect(tools));
        s.server.Send("ping\n");
        // The server answers every "say ping" with its echo, until nothing more comes for a while.
        qsizetype answered = 0;
        QElapsedTimer quiet;
        quiet.start();
        // Each new send is echoed once and restarts the clock, so the loop ends after 700 ms
        // without a send.
        while (quiet.elapsed() < 700) {
            QTest::qWait(20);
            const qsizetype sent = s.Sent().size();
            if (sent > answered) {
                for (; answered < sent; ++answered)
                    s.server.Send(echo + '\n');
                quiet.restart();
            }
        }
        QTEST(int(s.Sent().size()), "sends");
        QVERIFY(s.Sent().size() == 1 || s.Sent() == QByteArrayList(s.Sent().size(), "say ping"));
        const bool pausedLine = s.Log().contains(QStringLiteral("すべてのトリガーを 10 秒止めます"));
        QTEST(pausedLine, "paused");
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestTriggersSession)
#include "TestTriggersSession.moc"
