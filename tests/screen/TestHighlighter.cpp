#include "CHighlighter.h"
#include "TextFold.h"

#include <QtTest>

namespace {

// The defaults make a plain rule that colours and does not alert. An invalid QColor() makes a rule
// that can alert without giving a span.
HighlightRule Rule(const QString& text, const QColor& colour, bool regex = false, bool bold = false, bool alert = false)
{
    HighlightRule r;
    r.text = text;
    r.colour = colour;
    r.regex = regex;
    r.bold = bold;
    r.alert = alert;
    return r;
}

// "start+length:colour" for each span, so a table row can say what is coloured where.
QString Describe(const CHighlighter::Result& result)
{
    // "0+1:#0000ffb" reads as start 0, length 1, blue, bold: the b after the six digits is the
    // mark for bold and no part of the colour.
    QStringList parts;
    for (const HighlightSpan& s : result.spans)
        parts << QStringLiteral("%1+%2:%3%4").arg(s.start).arg(s.length).arg(s.colour.name(), s.bold ? "b" : "");
    return parts.join(u' ');
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

}

class TestHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QList<HighlightRule>>("rules");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("spans");

        const QList<HighlightRule> alice{Rule("Alice", kRed)};
        QTest::newRow("plain, same case") << alice << "hi Alice!"
                                          << "3+5:#ff0000";
        QTest::newRow("ASCII case ignored") << alice << "ALICE and alice"
                                            << "0+5:#ff0000 10+5:#ff0000";
        // The opening bracket is position 0, so the name starts at 1; each full-width letter is
        // one position.
        QTest::newRow("full-width letters") << alice << "「Ａｌｉｃｅ」"
                                            << "1+5:#ff0000";
        QTest::newRow("full-width rule, ASCII line") << QList<HighlightRule>{Rule("ＡＬＩＣＥ", kRed)} << "alice"
                                                     << "0+5:#ff0000";
        QTest::newRow("no match") << alice << "Alic e"
                                  << "";
        QTest::newRow("Japanese") << QList<HighlightRule>{Rule("ゴブリン", kRed)} << "森にゴブリンが現れた"
                                  << "2+4:#ff0000";
        // The sound marks are characters of their own in half-width kana, so the four characters
        // of the rule cover six of the line.
        QTest::newRow("half-width kana line") << QList<HighlightRule>{Rule("ゴブリン", kRed)} << "ｺﾞﾌﾞﾘﾝだ"
                                              << "0+6:#ff0000";
        QTest::newRow("half-width kana rule") << QList<HighlightRule>{Rule("ｺﾞﾌﾞﾘﾝ", kRed)} << "ゴブリンだ"
                                              << "0+4:#ff0000";
        // Only ASCII letters lose their case, so é does not find É.
        QTest::newRow("non-ASCII case is exact") << QList<HighlightRule>{Rule("é", kRed)} << "É"
                                                 << "";
        // "bcd" takes positions 1 to 3 first. "abc" would cover 0 to 2 and keeps only 0, although
        // it starts further left.
        QTest::newRow("earlier rule wins the overlap")
            << QList<HighlightRule>{Rule("bcd", kRed), Rule("abc", kBlue)} << "abcde"
            << "0+1:#0000ff 1+3:#ff0000";
        // The earlier rule cuts the later one in two, and both remaining pieces keep its colour
        // and its bold.
        QTest::newRow("later rule keeps what is left")
            << QList<HighlightRule>{Rule("b", kRed), Rule("abc", kBlue, false, true)} << "abc"
            << "0+1:#0000ffb 1+1:#ff0000 2+1:#0000ffb";
        QTest::newRow("one rule inside another")
            << QList<HighlightRule>{Rule("Ali", kRed), Rule("Alice", kBlue)} << "Alice"
            << "0+3:#ff0000 3+2:#0000ff";
        // "aa" occurs at 0 and at 1. The two occurrences share position 1 and come out as one span
        // of 3.
        QTest::newRow("overlapping occurrences of one rule") << QList<HighlightRule>{Rule("aa", kRed)} << "aaa"
                                                             << "0+3:#ff0000";
        QTest::newRow("regular expression") << QList<HighlightRule>{Rule("[0-9]+gp", kRed, true)} << "you get 120GP"
                                            << "8+5:#ff0000";
        QTest::newRow("regular expression on full-width digits")
            << QList<HighlightRule>{Rule("\\d+", kRed, true)} << "ＨＰ１２３"
            << "2+3:#ff0000";
        // An unclosed group does not compile. The rule is passed over and the ones after it still
        // work.
        QTest::newRow("bad regular expression matches nothing")
            << QList<HighlightRule>{Rule("(", kRed, true), Rule("x", kBlue)} << "(x"
            << "1+1:#0000ff";
        QTest::newRow("regex and plain together")
            << QList<HighlightRule>{Rule("o+", kRed, true), Rule("foo", kBlue)} << "foo"
            << "0+1:#0000ff 1+2:#ff0000";
    }

    void matching()
    {
        QFETCH(QList<HighlightRule>, rules);
        QFETCH(QString, line);
        QFETCH(QString, spans);
        CHighlighter h;
        h.SetRules({rules.begin(), rules.end()});
        QCOMPARE(Describe(h.Match(line)), spans);
    }

    void manyRulesAtOnce()
    {
        // 300 plain rules in one automaton: each still finds its own word, and only its own.
        std::vector<HighlightRule> rules;
        rules.reserve(300);
        for (int i = 0; i < 300; ++i)
            rules.push_back(Rule(QStringLiteral("w%1x").arg(i), QColor(i % 256, 0, 0)));
        CHighlighter h;
        h.SetRules(rules);
        QCOMPARE(Describe(h.Match(QStringLiteral("a w17x b w299x w300x"))), "2+4:#110000 9+5:#2b0000");
    }

    void slowRegexIsSwitchedOff()
    {
        // Catastrophic backtracking on every line of this shape, bounded by the match limit to a few
        // milliseconds (over the budget of 0.2 ms set here, so that the test does not hang on the speed
        // of the machine); the plain rule and the quick regular expression go on.
        const QString slow = QStringLiteral("(a+)+$");
        CHighlighter h;
        // The budget is in nanoseconds: 200'000 is the 0.2 ms named above.
        h.SetRegexBudget(200'000);
        h.SetRules({Rule(slow, kRed, true), Rule("!", kBlue), Rule("b+", kBlue, true)});
        // The "!" keeps the pattern from ever reaching its $, so the matcher goes through the many
        // ways of dividing 30 letters among the nested repeats.
        const QString line = QString(30, 'a') + "!";
        // The pattern is reported by the very call that switched it off; the next Match() on the
        // same line, further down, reports nothing.
        QCOMPARE(h.Match(line).switchedOff, QStringList{slow});
        QVERIFY(h.SwitchedOff().contains(slow));
        QCOMPARE(Describe(h.Match(line + "bb")), "30+1:#0000ff 31+2:#0000ff");
        QVERIFY(h.Match(line).switchedOff.isEmpty());
        // Setting the rules again (the dialog's OK) does not bring it back.
        h.SetRules({Rule(slow, kRed, true)});
        // "aaa" is matched quickly and would be coloured, as the fresh highlighter below shows, so
        // an empty result means the pattern is still off.
        QCOMPARE(Describe(h.Match(QStringLiteral("aaa"))), "");
        // Being switched off belongs to one highlighter; a new one starts with the pattern
        // working.
        CHighlighter fresh;
        fresh.SetRules({Rule(slow, kRed, true)});
        QCOMPARE(Describe(fresh.Match(QStringLiteral("aaa"))), "0+3:#ff0000");
        // A pattern can also be switched off by its text, without a slow match and after the rules
        // were set.
        fresh.SwitchOff(slow);
        QCOMPARE(Describe(fresh.Match(QStringLiteral("aaa"))), "");
    }

    void regexLooksAtTheFirst16KiB()
    {
        CHighlighter h;
        h.SetRules({Rule("needle", kRed, true), Rule("pin", kBlue)});
        // Six characters are left before the limit, so "needle" ends exactly on it. "pin" follows
        // after a blank, at the length of head plus 7.
        const QString head(CHighlighter::kRegexSpan - 6, 'x');
        QCOMPARE(Describe(h.Match(head + "needle pin")),
                 QStringLiteral("%1+6:#ff0000 %2+3:#0000ff").arg(head.size()).arg(head.size() + 7));
        // One character further and the regular expression no longer sees it; the plain rule does.
        QCOMPARE(Describe(h.Match(head + "xneedle pin")), QStringLiteral("%1+3:#0000ff").arg(head.size() + 8));
    }

    void alerts_data()
    {
        QTest::addColumn<QList<HighlightRule>>("rules");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("spans");

        const QList<HighlightRule> none;
        QTest::newRow("the name") << none << "Alice"
                                  << "Bob says: ALICE?" << true << "";
        // An empty name must not count as found in every line.
        QTest::newRow("no name") << none << ""
                                 << "Bob says: Alice?" << false << "";
        QTest::newRow("a highlight without alert") << QList<HighlightRule>{Rule("help", kRed)} << ""
                                                   << "help!" << false << "0+4:#ff0000";
        QTest::newRow("a highlight marked alert") << QList<HighlightRule>{Rule("help", kRed, false, false, true)} << ""
                                                  << "help!" << true << "0+4:#ff0000";
        // The rule has no valid colour: it raises the alert and leaves no span.
        QTest::newRow("an alert word colours nothing")
            << QList<HighlightRule>{Rule("party", QColor(), false, false, true)} << ""
            << "PARTY?" << true << "";
        QTest::newRow("alert regex") << QList<HighlightRule>{Rule("^tell", QColor(), true, false, true)} << ""
                                     << "tells you" << true << "";
    }

    void alerts()
    {
        QFETCH(QList<HighlightRule>, rules);
        QFETCH(QString, name);
        QFETCH(QString, line);
        QFETCH(bool, alert);
        QFETCH(QString, spans);
        CHighlighter h;
        h.SetRules({rules.begin(), rules.end()});
        // The name is kept apart from the rules, and works here although it is set after them.
        h.SetAlertName(name);
        const CHighlighter::Result result = h.Match(line);
        QCOMPARE(result.alert, alert);
        QCOMPARE(Describe(result), spans);
    }

    void foldMapsBackToTheSource()
    {
        // Half-width kana with a sound mark become one unit that covers both source characters.
        const TextFold fold(QStringLiteral("aｶﾞB"));
        QCOMPARE(fold.Text(), QStringLiteral("aガb"));
        // The arguments count folded units, the results source characters. Unit 1 is the kana with
        // its mark and begins at source 1; the end after two units is source 3, past both of its
        // characters; the end after three units is 4.
        QCOMPARE(fold.SourceBegin(1), 1);
        QCOMPARE(fold.SourceEnd(2), 3);
        QCOMPARE(fold.SourceEnd(3), 4);
    }
};

QTEST_APPLESS_MAIN(TestHighlighter)
#include "TestHighlighter.moc"
