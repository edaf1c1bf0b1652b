/*
 * Checks CTriggerEngine, which answers a line of game text with the lines to send, and the file
 * form of its rules in PlayerTools. The time is passed to OnLine() in milliseconds, so rate limit,
 * pause and echo are tested without waiting. The engine keeps state between calls, its recent
 * sends and any pause, so each test makes its own engine, sets the rules first and passes times
 * that do not run backwards. The file tests parse and write the tab-separated lines.
 */
#include "CTriggerEngine.h"
#include "PlayerTools.h"

#include "core/Sjis.h"

#include <QtTest>

using Send = CTriggerEngine::Send;

namespace {

// The pattern serves as the name too; a test that needs another name sets it afterwards.
TriggerRule Rule(const QString& pattern, std::vector<QString> lines, bool regex = false)
{
    TriggerRule rule;
    rule.name = pattern;
    rule.pattern = pattern;
    rule.regex = regex;
    rule.lines = std::move(lines);
    return rule;
}

}

class TestTriggerEngine : public QObject
{
    Q_OBJECT

private slots:
    void matchesAndSubstitutes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("send");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("sent");
        // Plain patterns ignore case, and $0 gives the matched text as it stands in the line.
        QTest::newRow("plain, $0 keeps the line's own form") << "goblin" << false << "kill $0"
                                                             << "A GOBLIN appears." << QStringList{"kill GOBLIN"};
        // Four full-width characters match six half-width ones, because the voiced marks stand
        // apart there. $0 must still cover exactly those six, so a place in the folded text cannot
        // be used for the line as it is.
        QTest::newRow("plain, width forms fold") << "ゴブリン" << false << "[$0]"
                                                 << "ｺﾞﾌﾞﾘﾝが来た" << QStringList{"[ｺﾞﾌﾞﾘﾝ]"};
        QTest::newRow("plain, no match") << "orc" << false << "x"
                                         << "A goblin appears." << QStringList{};
        // $$ gives one dollar sign and $2 the second group, so "$$$2!" becomes "$30!".
        QTest::newRow("groups") << "(\\w+) gives you (\\d+) gold" << true << "say thanks $1 for $2, $$$2!"
                                << "Lina gives you 30 gold" << QStringList{"say thanks Lina for 30, $30!"};
        QTest::newRow("group of another case") << "from (\\w+)" << true << "tell $1 ok"
                                               << "A letter FROM Mika" << QStringList{"tell Mika ok"};
        // $5 names a group the pattern does not have and becomes empty, while $x and the lone $
        // name none and are kept.
        QTest::newRow("missing group is empty, other $ stay") << "hp (\\d+)" << true << "$1/$5 $x $"
                                                              << "hp 12" << QStringList{"12/ $x $"};
        QTest::newRow("group that took no part") << "a(b)?c" << true << "<$1>"
                                                 << "ac" << QStringList{"<>"};
        QTest::newRow("first match only") << "\\d" << true << "$0"
                                          << "1 2 3" << QStringList{"1"};
    }

    void matchesAndSubstitutes()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, regex);
        QFETCH(QString, send);
        QFETCH(QString, line);
        CTriggerEngine engine;
        engine.SetRules({Rule(pattern, {send}, regex)});
        QStringList sent;
        for (const Send& s : engine.OnLine(line, 0).sends)
            sent << s.text;
        QTEST(sent, "sent");
    }

    void eachTriggerFiresOncePerLineInListOrder()
    {
        CTriggerEngine engine;
        engine.SetRules({Rule("bat", {"hit bat", "look"}), Rule("orc", {"flee"}), Rule("bat", {"shout bat"})});
        const CTriggerEngine::Outcome outcome = engine.OnLine(u"a bat, a bat and an orc", 0);
        // The number in each Send is the rule's place in the list, which tells the two "bat" rules
        // apart. Four sends stay within the limit of five a second.
        QCOMPARE(outcome.sends, (std::vector<Send>{{0, "hit bat"}, {0, "look"}, {1, "flee"}, {2, "shout bat"}}));
        QVERIFY(!outcome.limitReached);
    }

    void rateLimitPausesEveryTrigger()
    {
        CTriggerEngine engine;
        engine.SetRules({Rule("tick", {"a"}), Rule("tock", {"b", "c"})});
        qint64 now = 1000;
        int sent = 0;
        for (int i = 0; i < 5; ++i)
            sent += int(engine.OnLine(u"tick", now += 100).sends.size());
        QCOMPARE(sent, 5);
        // The sixth send within the second: nothing goes and every trigger rests for ten seconds.
        const CTriggerEngine::Outcome sixth = engine.OnLine(u"tick", now += 100);
        QVERIFY(sixth.sends.empty());
        QVERIFY(sixth.limitReached);
        QVERIFY(engine.IsRatePaused(now));
        // "tock" has sent nothing so far and is held back all the same. The pause counts from the
        // sixth line and is over at exactly kPauseMs, when both of its lines go.
        QVERIFY(engine.OnLine(u"tock", now + CTriggerEngine::kPauseMs - 1).sends.empty());
        QCOMPARE(engine.OnLine(u"tock", now + CTriggerEngine::kPauseMs).sends.size(), size_t(2));
    }

    void sendsSpreadOverSecondsPass()
    {
        CTriggerEngine engine;
        engine.SetRules({Rule("tick", {"a"})});
        // At 250 ms apart no second holds more than five sends, even counting both of its ends: 0,
        // 250, 500, 750 and 1000.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(engine.OnLine(u"tick", i * 250).sends.size(), size_t(1));
    }

    void aFiringThatWouldPassTheLimitSendsNothing()
    {
        CTriggerEngine engine;
        engine.SetRules({Rule("x", {"1", "2", "3"})});
        QCOMPARE(engine.OnLine(u"x", 0).sends.size(), size_t(3));
        // Three sends and three more would make six. The firing is dropped whole; the two lines
        // that would still fit are not sent.
        const CTriggerEngine::Outcome second = engine.OnLine(u"x", 10);
        QVERIFY(second.sends.empty());
        QVERIFY(second.limitReached);
    }

    void ownSendEchoedBackIsNotMatched()
    {
        CTriggerEngine engine;
        engine.SetRules({Rule("ping", {"say ping"})});
        QCOMPARE(engine.OnLine(u"ping", 0).sends.size(), size_t(1));
        // The server's echo of what was just sent, within the second: not looked at.
        QVERIFY(engine.OnLine(u"You: say ping", 300).sends.empty());
        // A later line that holds it is another line.
        QCOMPARE(engine.OnLine(u"You: say ping", 1300).sends.size(), size_t(1));
    }

    void playerPauseStopsAll()
    {
        CTriggerEngine engine;
        engine.SetRules({Rule("x", {"y"})});
        engine.SetPaused(true);
        QVERIFY(engine.OnLine(u"x", 0).sends.empty());
        engine.SetPaused(false);
        QCOMPARE(engine.OnLine(u"x", 0).sends.size(), size_t(1));
    }

    void fileLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("read");
        // The fields are the flags, the name, the pattern and then the lines to send. A hyphen
        // stands for no flags, r for a regular expression and q for quiet.
        QTest::newRow("plain") << QByteArray("trigger\t-\tgreet\thello\tsay hi") << true;
        QTest::newRow("regex, quiet, two lines") << QByteArray("trigger\trq\tg\t(\\w+) waves\twave $1\tsmile") << true;
        QTest::newRow("no line to send") << QByteArray("trigger\t-\tgreet\thello") << false;
        // Two tabs in a row leave the name empty, which makes the line unreadable.
        QTest::newRow("empty name") << QByteArray("trigger\t-\t\thello\tx") << false;
        QTest::newRow("unknown flag") << QByteArray("trigger\tz\tgreet\thello\tx") << false;
        QTest::newRow("bad regex") << QByteArray("trigger\tr\tgreet\t(\tx") << false;
        QTest::newRow("six lines") << QByteArray("trigger\t-\tg\th\t1\t2\t3\t4\t5\t6") << false;
    }

    void fileLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, read);
        // A good highlight line goes in front, so that a bad trigger line is seen to cost one
        // problem and nothing else in the file.
        const PlayerTools::ReadResult result = PlayerTools::Parse("highlight\t#ff0000\t-\tx\r\n" + line + "\r\n");
        QCOMPARE(result.tools.triggers.size(), size_t(read ? 1 : 0));
        QCOMPARE(result.problems.size(), read ? 0 : 1);
        QCOMPARE(result.tools.highlights.size(), size_t(1));
        // What was read must also survive being written and read again.
        if (read)
            QCOMPARE(PlayerTools::Parse(result.tools.Serialize()).tools, result.tools);
    }

    void fileRoundTripKeepsEveryField()
    {
        PlayerTools tools;
        TriggerRule t = Rule(QStringLiteral("(\\S+)が倒れた"), {QStringLiteral("get all from $1"), "look"}, true);
        // Rule() has set the name to the pattern; a different one shows a mix-up of the two
        // fields.
        t.name = QStringLiteral("拾う");
        t.quiet = true;
        tools.triggers.push_back(t);
        HighlightRule gag;
        gag.text = QStringLiteral("spam");
        gag.colour = QColor(0, 0, 0);
        gag.hide = true;
        tools.highlights.push_back(gag);
        const QByteArray bytes = tools.Serialize();
        // The bytes are checked as well as the round trip, since an error made alike in writing
        // and reading would cancel out. Lines end in CR LF, and the trigger's text is in the
        // encoding of Sjis.
        QVERIFY(bytes.contains("highlight\t#000000\th\tspam\r\n"));
        QVERIFY(bytes.contains(Sjis::fromUnicode(u"trigger\trq\t拾う\t(\\S+)が倒れた\tget all from $1\tlook\r\n")));
        QCOMPARE(PlayerTools::Parse(bytes).tools, tools);
    }
};

QTEST_MAIN(TestTriggerEngine)
#include "TestTriggerEngine.moc"
