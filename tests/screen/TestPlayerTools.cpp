#include "PlayerTools.h"

#include "core/Sjis.h"

#include <QtTest>
#include <QTemporaryDir>

namespace {

QByteArray Sj(const char16_t* text) { return Sjis::fromUnicode(QString::fromUtf16(text)); }

// fileBytes spells out the bytes of these values by hand, so a change here needs the same change
// there. speechOptions relies on the first highlight being bold and alerting: its flags "ba"
// become "bam".
PlayerTools Sample()
{
    PlayerTools t;
    HighlightRule h;
    h.text = QStringLiteral("ゴブリン");
    h.colour = QColor(255, 0, 0);
    h.bold = true;
    h.alert = true;
    t.highlights.push_back(h);
    // Reset, or bold and alert of the first rule would carry over and this one would be written
    // "bar" or the like instead of "r".
    h = HighlightRule();
    h.text = QStringLiteral("[0-9]+ ?gp");
    h.regex = true;
    h.colour = QColor(0, 0x80, 0xff);
    t.highlights.push_back(h);
    t.aliases.push_back({"kk", {"cast", "Eagle eye"}});
    t.aliases.push_back({"gg", {"get $1"}});
    t.aliases.push_back({Sj(u"あ"), {Sj(u"say こんにちは")}});
    HighlightRule a;
    a.text = QStringLiteral("party");
    a.alert = true;
    t.alerts.push_back(a);
    t.notify = true;
    return t;
}

}

class TestPlayerTools : public QObject
{
    Q_OBJECT

private slots:
    void fileBytes()
    {
        const QByteArray bytes = Sample().Serialize();
        // Fields are parted by tabs and each line ends in CR LF. A rule without flags gets "-",
        // not an empty field. The alert rule has its alert member set, yet "a" is not written for
        // it. notify and sound are written even when off, unlike the speech options.
        const QByteArray expected =
            "# VORN highlights, aliases and alerts, one rule a line (see docs/player-tools.md)\r\n"
            "highlight\t#ff0000\tba\t"
            + Sj(u"ゴブリン")
            + "\r\n"
              "highlight\t#0080ff\tr\t[0-9]+ ?gp\r\n"
              "alias\tkk\tcast\tEagle eye\r\n"
              "alias\tgg\tget $1\r\n"
              "alias\t"
            + Sj(u"あ") + "\t" + Sj(u"say こんにちは")
            + "\r\n"
              "alert\t-\tparty\r\n"
              "option\tnotify\ton\r\n"
              "option\tsound\toff\r\n";
        QCOMPARE(bytes, expected);
    }

    // Speech options and the "m" flag are written only when used, so a file of a player who does not
    // use them stays as it was, and they read back.
    void speechOptions()
    {
        PlayerTools tools = Sample();
        QVERIFY(!tools.Serialize().contains("speech"));
        tools.highlights[0].silent = true;
        tools.speech = true;
        tools.speechRate = -4;
        const QByteArray bytes = tools.Serialize();
        QVERIFY(bytes.contains("highlight\t#ff0000\tbam\t"));
        // The speech options come after notify and sound, at the very end.
        QVERIFY(bytes.endsWith("option\tspeech\ton\r\noption\tspeech-rate\t-4\r\n"));
        const PlayerTools::ReadResult read = PlayerTools::Parse(bytes);
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.tools, tools);
        // A rate of 11 is out of range and "yes" is not a switch value; each costs one problem.
        const PlayerTools::ReadResult bad = PlayerTools::Parse("option\tspeech-rate\t11\r\noption\tspeech\tyes\r\n");
        QCOMPARE(bad.problems.size(), 2);
    }

    void roundTripThroughTheFolder()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(Sample().Save(dir.path(), &error), qPrintable(error));
        const PlayerTools::ReadResult read = PlayerTools::Load(dir.path());
        QVERIFY(read.problems.isEmpty());
        QVERIFY(read.tools == Sample());
        // Saved again, the file is the same bytes.
        QFile file(dir.filePath("tools.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), Sample().Serialize());
    }

    void missingFileIsNoTools()
    {
        QTemporaryDir dir;
        const PlayerTools::ReadResult read = PlayerTools::Load(dir.path());
        QVERIFY(read.tools.IsEmpty());
        QVERIFY(read.problems.isEmpty());
        // An empty folder path is accepted as well and gives empty tools.
        QVERIFY(PlayerTools::Load(QString()).tools.IsEmpty());
    }

    void fieldsNeverBreakTheLines()
    {
        PlayerTools t;
        // A tab would start a new field and a CR or LF a new line, so each such character is
        // written as one blank: "c\r\nd" comes back as "c  d", with two.
        t.aliases.push_back({"x", {"a\tb", "c\r\nd"}});
        const PlayerTools back = PlayerTools::Parse(t.Serialize()).tools;
        QCOMPARE(back.aliases.size(), size_t(1));
        QCOMPARE(back.aliases[0].lines, (std::vector<QByteArray>{"a b", "c  d"}));
    }

    void brokenLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("unknown kind") << QByteArray("hilite\t#ff0000\t-\tx");
        QTest::newRow("colour name") << QByteArray("highlight\tred\t-\tx");
        QTest::newRow("bad colour") << QByteArray("highlight\t#ff00zz\t-\tx");
        QTest::newRow("bad flags") << QByteArray("highlight\t#ff0000\tq\tx");
        // "No flags" has to be written "-"; an empty field is refused.
        QTest::newRow("empty flags") << QByteArray("highlight\t#ff0000\t\tx");
        QTest::newRow("missing text") << QByteArray("highlight\t#ff0000\t-");
        QTest::newRow("empty text") << QByteArray("highlight\t#ff0000\t-\t");
        QTest::newRow("extra field") << QByteArray("highlight\t#ff0000\t-\tx\ty");
        QTest::newRow("bad regex") << QByteArray("highlight\t#ff0000\tr\t(");
        QTest::newRow("alias without lines") << QByteArray("alias\tkk");
        QTest::newRow("alias with a blank in its name") << QByteArray("alias\tk k\tlook");
        QTest::newRow("alias without name") << QByteArray("alias\t\tlook");
        // Bold is a good flag in a highlight, but not in an alert.
        QTest::newRow("alert bold") << QByteArray("alert\tb\tx");
        QTest::newRow("alert bad regex") << QByteArray("alert\tr\t[");
        QTest::newRow("unknown option") << QByteArray("option\tvolume\ton");
        QTest::newRow("option value") << QByteArray("option\tsound\tyes");
        QTest::newRow("blanks for tabs") << QByteArray("highlight #ff0000 - x");
    }

    void brokenLines()
    {
        // The broken line sits between two good ones: it is skipped and named, the others count.
        QFETCH(QByteArray, line);
        const QByteArray file = "alias\tkk\tcast\r\n" + line + "\r\nalias\tgg\tget $1\r\n";
        const PlayerTools::ReadResult read = PlayerTools::Parse(file);
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems[0].startsWith(QStringLiteral("2 行目")), qPrintable(read.problems[0]));
        QCOMPARE(read.tools.aliases.size(), size_t(2));
        // Many of the rows are highlights; none may be kept half read.
        QVERIFY(read.tools.highlights.empty());
    }

    void commentsAndLineEnds()
    {
        // One input mixes LF and CR LF, both comment signs, an empty line, capital hex digits and
        // a last line without an end.
        const PlayerTools::ReadResult read =
            PlayerTools::Parse("# comment\n; another\r\n\r\nhighlight\t#00FF00\t-\tok\noption\tsound\ton");
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.tools.highlights.size(), size_t(1));
        QCOMPARE(read.tools.highlights[0].colour, QColor(0, 255, 0));
        QVERIFY(read.tools.sound);
    }
};

QTEST_GUILESS_MAIN(TestPlayerTools)
#include "TestPlayerTools.moc"
