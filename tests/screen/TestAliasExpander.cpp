#include "CAliasExpander.h"

#include <QtTest>

namespace {

AliasRule Alias(const QByteArray& name, std::initializer_list<QByteArray> lines)
{
    return AliasRule{name, std::vector<QByteArray>(lines)};
}

QByteArray Joined(const std::vector<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + '|';
    return out;
}

std::vector<AliasRule> Chain(int length)
{
    // a0 -> a1 -> ... -> a<length-1> -> "end"
    std::vector<AliasRule> rules;
    rules.reserve(length);
    for (int i = 0; i < length; ++i)
        rules.push_back(Alias("a" + QByteArray::number(i),
                              {i + 1 < length ? "a" + QByteArray::number(i + 1) + " $*" : QByteArray("end $*")}));
    return rules;
}

}

class TestAliasExpander : public QObject
{
    Q_OBJECT

private slots:
    void expansion_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("sent");  // the lines, each followed by "|"
        QTest::addColumn<QByteArray>("stopped");

        QTest::newRow("no alias") << QByteArray("look") << QByteArray("look|") << QByteArray();
        QTest::newRow("two lines") << QByteArray("kk") << QByteArray("cast|Eagle eye|") << QByteArray();
        QTest::newRow("argument") << QByteArray("gg sword") << QByteArray("get sword|") << QByteArray();
        QTest::newRow("missing argument is empty") << QByteArray("gg") << QByteArray("get |") << QByteArray();
        QTest::newRow("blanks between words") << QByteArray("sw  a   b") << QByteArray("b a|") << QByteArray();
        QTest::newRow("all words") << QByteArray("say2 hello  there ") << QByteArray("* hello  there|") << QByteArray();
        QTest::newRow("dollar escapes") << QByteArray("pay 5") << QByteArray("give $5 $x|") << QByteArray();
        QTest::newRow("ninth word") << QByteArray("nine 1 2 3 4 5 6 7 8 9 10") << QByteArray("9|") << QByteArray();
        QTest::newRow("name must be the whole first word") << QByteArray("kkk") << QByteArray("kkk|") << QByteArray();
        QTest::newRow("not the first word") << QByteArray("say kk") << QByteArray("say kk|") << QByteArray();
        QTest::newRow("leading blank is sent as typed") << QByteArray(" kk") << QByteArray(" kk|") << QByteArray();
        QTest::newRow("empty line") << QByteArray() << QByteArray("|") << QByteArray();
        QTest::newRow("alias using an alias")
            << QByteArray("both x") << QByteArray("get x|cast|Eagle eye|") << QByteArray();
        QTest::newRow("never into itself") << QByteArray("look") << QByteArray("look|") << QByteArray();
        QTest::newRow("itself as its own command") << QByteArray("l") << QByteArray("l quick|score|") << QByteArray();
        QTest::newRow("mutual aliases stop at the first repeat")
            << QByteArray("ping 1") << QByteArray("ping 1|") << QByteArray();
        QTest::newRow("Shift-JIS words") << QByteArray("\x82\xa0 \x83\x4c") << QByteArray("say \x83\x4c!|")
                                         << QByteArray();
    }

    void expansion()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, stopped);
        CAliasExpander x;
        x.SetAliases({
            Alias("kk", {"cast", "Eagle eye"}),
            Alias("gg", {"get $1"}),
            Alias("sw", {"$2 $1"}),
            Alias("say2", {"* $*"}),
            Alias("pay", {"give $$$1 $x"}),
            Alias("nine", {"$9"}),
            Alias("both", {"gg $1", "kk"}),
            Alias("l", {"l quick", "score"}),
            Alias("ping", {"pong $1"}),
            Alias("pong", {"ping $1"}),
            Alias("\x82\xa0", {"say $1!"}),
        });
        const CAliasExpander::Result result = x.Expand(typed);
        QCOMPARE(Joined(result.lines), sent);
        QCOMPARE(result.stopped, stopped);
    }

    void limits_data()
    {
        QTest::addColumn<int>("chain");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("stopped");
        QTest::newRow("ten deep") << 10 << QByteArray("end x|") << QByteArray();
        QTest::newRow("eleven deep stops") << 11 << QByteArray() << QByteArray("a10");
    }

    void limits()
    {
        QFETCH(int, chain);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, stopped);
        CAliasExpander x;
        x.SetAliases(Chain(chain));
        const CAliasExpander::Result result = x.Expand("a0 x");
        QCOMPARE(Joined(result.lines), sent);
        QCOMPARE(result.stopped, stopped);
        QCOMPARE(result.depthLimit, !stopped.isEmpty());
    }

    void fanOutIsCapped()
    {
        // Four levels of ten lines would be 10,000 lines: nothing is sent, the reason is given.
        CAliasExpander x;
        x.SetAliases({Alias("a", {"b", "b", "b", "b", "b", "b", "b", "b", "b", "b"}),
                      Alias("b", {"c", "c", "c", "c", "c", "c", "c", "c", "c", "c"}),
                      Alias("c", {"d", "d", "d", "d", "d", "d", "d", "d", "d", "d"}),
                      Alias("d", {"go", "go", "go", "go", "go", "go", "go", "go", "go", "go"})});
        const CAliasExpander::Result result = x.Expand("a");
        QVERIFY(result.lines.empty());
        QVERIFY(!result.stopped.isEmpty());
        QVERIFY(!result.depthLimit);
    }

    void bytesAreCapped_data()
    {
        QTest::addColumn<int>("typedBytes");
        QTest::addColumn<int>("depth");  // aliases d0 ... d<depth-1>, each "d<next> $* $*", the last "tell $*$*"
        QTest::addColumn<bool>("sent");
        // 2,003 typed bytes doubled ten times would send 2 MiB in one line.
        QTest::newRow("doubling ten deep") << 2000 << 10 << false;
        // "tell " and 16,382 bytes doubled twice with a blank between: 65,536 bytes with the LF.
        QTest::newRow("at the limit") << 16382 << 2 << true;
        QTest::newRow("over the limit") << 16383 << 2 << false;
    }

    void bytesAreCapped()
    {
        QFETCH(int, typedBytes);
        QFETCH(int, depth);
        QFETCH(bool, sent);
        std::vector<AliasRule> rules;
        rules.reserve(depth);
        for (int i = 0; i < depth; ++i)
            rules.push_back(
                Alias("d" + QByteArray::number(i),
                      {i + 1 < depth ? "d" + QByteArray::number(i + 1) + " $* $*" : QByteArray("tell $*$*")}));
        CAliasExpander x;
        x.SetAliases(rules);
        const CAliasExpander::Result result = x.Expand("d0 " + QByteArray(typedBytes, 'a'));
        QCOMPARE(!result.lines.empty(), sent);
        QCOMPARE(result.byteLimit, !sent);
        QCOMPARE(result.stopped.isEmpty(), sent);
        if (sent)
            QCOMPARE(result.lines.front().size() + 1, CAliasExpander::kMaxBytes);
    }

    void manyLinesOverTheBytesAreRefused()
    {
        // 90 lines (within the line limit) of 1,000 bytes each.
        AliasRule rule{"big", std::vector<QByteArray>(90, "say $1")};
        CAliasExpander x;
        x.SetAliases({rule});
        const CAliasExpander::Result result = x.Expand("big " + QByteArray(1000, 'b'));
        QVERIFY(result.lines.empty());
        QCOMPARE(result.stopped, QByteArray("big"));
        QVERIFY(result.byteLimit);
        QVERIFY(!result.depthLimit);
    }

    void aLongLineWithoutAnAliasIsSent()
    {
        CAliasExpander x;
        x.SetAliases({Alias("gg", {"get $1"})});
        const QByteArray line = "say " + QByteArray(200 * 1024, 'c');
        const CAliasExpander::Result result = x.Expand(line);
        QCOMPARE(result.lines.size(), size_t(1));
        QCOMPARE(result.lines.front(), line);
    }
};

QTEST_APPLESS_MAIN(TestAliasExpander)
#include "TestAliasExpander.moc"
