// Finding a pattern in log lines as a player reads them: case and width folded, whole characters only.
#include "CColorList.h"
#include "CLogHistory.h"
#include "CTextMatcher.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"

#include "core/Sjis.h"

#include <QtTest>

Q_DECLARE_METATYPE(CTextMatcher::Match)

class TestTextMatcher : public QObject
{
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("markup");  // a log line with markup, as the server sends it
        QTest::addColumn<QList<CTextMatcher::Match>>("matches");
        using M = CTextMatcher::Match;
        QTest::newRow("ASCII case") << "DRAGON"
                                    << "a Dragon and a dragon" << QList<M>{{2, 6}, {15, 6}};
        QTest::newRow("full-width letters") << "dragon"
                                            << "ＤＲＡＧＯＮが来た" << QList<M>{{0, 6}};
        QTest::newRow("full-width pattern") << "ｄｒａｇｏｎ"
                                            << "the DRAGON" << QList<M>{{4, 6}};
        QTest::newRow("full-width digits") << "123"
                                           << "所持金１２３円" << QList<M>{{3, 3}};
        QTest::newRow("half-width kana") << "カギ"
                                         << "ｶｷﾞを拾った" << QList<M>{{0, 3}};
        QTest::newRow("Japanese") << "こんにちは"
                                  << "Lina「こんにちは」" << QList<M>{{5, 5}};
        QTest::newRow("not inside a voiced kana") << "か"
                                                  << "がか" << QList<M>{{1, 1}};
        QTest::newRow("across a markup run")
            << "red dragon"
            << "a /*color=red*/red/*color=.*/ /*style=bold*/dragon" << QList<M>{{2, 10}};
        QTest::newRow("ASCII, not overlapping") << "aa"
                                                << "aaaaa" << QList<M>{{0, 2}, {2, 2}};
        QTest::newRow("Japanese pattern, ASCII line") << "竜"
                                                      << "a dragon" << QList<M>{};
        QTest::newRow("no match") << "orc"
                                  << "a dragon" << QList<M>{};
        QTest::newRow("empty pattern") << ""
                                       << "a dragon" << QList<M>{};
    }
    void matching()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, markup);
        QFETCH(QList<CTextMatcher::Match>, matches);
        CColorList colors;
        MarkupRunTable runs(colors);
        const QByteArray plain = runs.ParseMarkup(Sjis::fromUnicode(markup));
        const MarkupLine line = MarkupLine::Decode(plain, runs);
        QCOMPARE(CTextMatcher(pattern).FindAll(line.text), matches);
        QCOMPARE(FoundInHistory(pattern, line.text), matches);
    }

    // A character that folds to several units is found whole or not at all: a half-width kana with
    // its sound mark is one character, as is a ligature or a squared word.
    void matchKeepsFoldedCharactersWhole_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<CTextMatcher::Match>>("matches");
        using M = CTextMatcher::Match;
        QTest::newRow("the kana of a half-width voiced kana") << "カ"
                                                              << "ｶﾞ" << QList<M>{};
        QTest::newRow("its half-width form") << "ｶ"
                                             << "ｶﾞ" << QList<M>{};
        QTest::newRow("its sound mark") << "ﾞ"
                                        << "ｶﾞ" << QList<M>{};
        QTest::newRow("the whole half-width voiced kana") << "ガ"
                                                          << "ｶﾞ" << QList<M>{{0, 2}};
        QTest::newRow("the half-width voiced kana in a full-width text") << "ｶﾞ"
                                                                         << "ガ" << QList<M>{{0, 1}};
        QTest::newRow("the kana before, not the one with the mark") << "ｶ"
                                                                    << "ｶｶﾞ" << QList<M>{{0, 1}};
        QTest::newRow("the one with the mark after a plain one") << "ガ"
                                                                 << "ｶｶﾞ" << QList<M>{{1, 2}};
        QTest::newRow("semi-voiced, ends inside") << "ﾊ"
                                                  << "ﾊﾟﾝ" << QList<M>{};
        QTest::newRow("semi-voiced, starts inside") << "ﾟﾝ"
                                                    << "ﾊﾟﾝ" << QList<M>{};
        QTest::newRow("semi-voiced, whole") << "パン"
                                            << "ﾊﾟﾝ" << QList<M>{{0, 3}};
        QTest::newRow("after the semi-voiced kana") << "ﾝ"
                                                    << "ﾊﾟﾝ" << QList<M>{{2, 1}};
        QTest::newRow("a kana with a combining mark") << "カ"
                                                      << "カ\u3099" << QList<M>{};
        QTest::newRow("the first letter of a ligature") << "f"
                                                        << "\uFB01re" << QList<M>{};
        QTest::newRow("from inside a ligature") << "ire"
                                                << "\uFB01re" << QList<M>{};
        QTest::newRow("the whole ligature") << "fi"
                                            << "\uFB01re" << QList<M>{{0, 1}};
        QTest::newRow("the ligature and more") << "fire"
                                               << "a \uFB01re" << QList<M>{{2, 3}};
        QTest::newRow("after the ligature") << "re"
                                            << "\uFB01re" << QList<M>{{1, 2}};
        QTest::newRow("half of a squared word") << "キ"
                                                << "\u3314" << QList<M>{};
        QTest::newRow("the squared word") << "ｷﾛ"
                                          << "5\u3314" << QList<M>{{1, 1}};
        QTest::newRow("ASCII after characters that fold to several")
            << "end"
            << "\u3314\u3314\uFB01 the end" << QList<M>{{8, 3}};
    }
    void matchKeepsFoldedCharactersWhole()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QList<CTextMatcher::Match>, matches);
        QCOMPARE(CTextMatcher(pattern).FindAll(text), matches);
        QCOMPARE(FoundInHistory(pattern, text), matches);
    }

private:
    // The same search through the fold a history keeps for the line (folded once, the lines before it
    // with it, its origin left out where every unit maps to its own).
    static QList<CTextMatcher::Match> FoundInHistory(const QString& pattern, const QString& text)
    {
        CLogHistory history;
        for (const QString& line : {QStringLiteral("ｶﾞ ASCII before"), QStringLiteral("ＡＢＣ"), text}) {
            CLogBuffer::Block block;
            block.text = line;
            history.Append(block);
        }
        const qint64 serial = history.EndSerial() - 1;
        history.Folded(serial - 1);  // the lines before are folded first, this one after them
        return CTextMatcher(pattern).FindAll(history.Text(serial), history.Folded(serial));
    }
};

QTEST_GUILESS_MAIN(TestTextMatcher)
#include "TestTextMatcher.moc"
