// The player's tools in the game screen: aliases on the typed line by chat mode, highlights on top
// of the server's markup in the log, alerts, and the rules file followed with the character.
#include "CSplitLog.h"
#include "CFindBar.h"
#include "CLogFind.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CStatusPanel.h"
#include "CVORNView.h"
#include "CLineSpeaker.h"
#include "RecordingVoice.h"
#include "FunctionSession.h"
#include "MarkupFormat.h"
#include "ViewLayout.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"

#include <QLineEdit>
#include <QtTest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

// A cursor's charFormat is that of the character before it, hence the + 1: position 0 puts the
// cursor behind the first character of the block. Positions count the visible text, without
// markup. The flush brings appended lines into the document first.
QTextCharFormat FormatAt(CMarkupEdit& edit, int block, int position)
{
    edit.Flush();
    QTextCursor cursor(edit.document()->findBlockByNumber(block));
    cursor.setPosition(cursor.position() + position + 1);
    return cursor.charFormat();
}

// Boils a format down to a string such as "#ff0000 bold". Text without a foreground of its own has
// an empty brush, whose colour is black, so it reads "#000000 -", the same as text set to black.
QString Look(const QTextCharFormat& f)
{
    return QStringLiteral("%1 %2").arg(f.foreground().color().name(), f.fontWeight() > QFont::Normal ? "bold" : "-");
}

// Empty blocks are left out before counting, so they don't use up the count. With fewer lines than
// asked for, qMax keeps the start at 0 and all of them come back: 2 lines with a count of 10 give
// both.
QString LastLines(CMarkupEdit& edit, int count)
{
    edit.Flush();
    QStringList lines;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            lines << b.text();
    return lines.mid(qMax(0, int(lines.size()) - count)).join(u'|');
}

}

class TestPlayerToolsView : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Writing tools.txt anew does not by itself reach the view. Tests that reuse the shared folder
    // drop the trailing slash init gave the path, since a changed spelling makes
    // SetCharacterFolder read the file again.
    QString profileFolder;
    CVORNView* view = nullptr;
    QByteArrayList sent;
    // The view is given a pointer to this, so it is a member that outlasts the view, not a local
    // of init.
    FunctionSession session;

    void WriteTools(const QByteArray& bytes)
    {
        QFile file(folder.filePath("tools.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Real key events, so the text takes the player's way through the command line, including the
    // chat mode and the aliases. SendCommandLine would pass the aliases by.
    void TypeAndSend(const QString& text)
    {
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

private slots:
    void init()
    {
        theApp().settings.Set(SettingValues());
        profileFolder = folder.path() + u'/';
        WriteTools("alias\tkk\tcast\tEagle eye\r\n"
                   "alias\tgg\tget $1\r\n"
                   "highlight\t#ff0000\t-\tgoblin\r\n"
                   "highlight\t#00ff00\tba\thelp\r\n"
                   "alert\t-\tparty\r\n");
        view = new CVORNView(theApp().settings);
        session = FunctionSession([this](const QByteArray& text) { sent << text; }, [](int) { return false; }, [] {});
        view->SetSession(&session);
        view->SetCharacterFolder(profileFolder);
        sent.clear();
        view->resize(920, 534);
        view->show();
    }

    void cleanup()
    {
        delete view;
        view = nullptr;
    }

    // An alias expands in normal mode alone and only when the line starts with its name: " kk"
    // goes out with its blank. Shout and action put their own prefix before the unexpanded text. A
    // private message with nobody chosen still sends one line, an empty one.
    void aliasesByChatMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("normal") << int(CStatusPanel::ChatNormal) << "kk" << QByteArrayList{"cast", "Eagle eye"};
        QTest::newRow("normal, argument") << int(CStatusPanel::ChatNormal) << "gg sword" << QByteArrayList{"get sword"};
        QTest::newRow("normal, no alias") << int(CStatusPanel::ChatNormal) << "look" << QByteArrayList{"look"};
        QTest::newRow("normal, leading blank") << int(CStatusPanel::ChatNormal) << " kk" << QByteArrayList{" kk"};
        QTest::newRow("shout") << int(CStatusPanel::ChatShout) << "kk" << QByteArrayList{"*kk"};
        QTest::newRow("action") << int(CStatusPanel::ChatAction) << "kk" << QByteArrayList{"action kk"};
        QTest::newRow("styled") << int(CStatusPanel::ChatStyled) << "kk" << QByteArrayList{"kk"};
        QTest::newRow("private, nobody chosen") << int(CStatusPanel::ChatPrivate) << "kk" << QByteArrayList{""};
    }

    void aliasesByChatMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QByteArrayList, lines);
        view->StatusPanel()->SetChatMode(mode);
        TypeAndSend(typed);
        QCOMPARE(sent, lines);
    }

    void menusAndKeysSendAsBefore()
    {
        // Only the typed line expands: a command from elsewhere goes out as it is.
        view->SendCommandLine("kk");
        QCOMPARE(sent, QByteArrayList{"kk"});
    }

    void stoppedAliasSaysWhy()
    {
        QByteArray chain;
        // Makes twelve aliases, a0 to a11, each calling the next. a0 is the first step and a9 the
        // tenth; a10 would be the eleventh, so it is the one named in the message and nothing at
        // all is sent, not even a part.
        for (int i = 0; i <= 11; ++i)
            chain += "alias\ta" + QByteArray::number(i) + "\ta" + QByteArray::number(i + 1) + "\r\n";
        WriteTools(chain);
        profileFolder = folder.path();  // another spelling of the folder: read again
        view->SetCharacterFolder(profileFolder);
        TypeAndSend(QStringLiteral("a0"));
        QVERIFY(sent.isEmpty());
        QCOMPARE(LastLines(*view->Log(), 1),
                 QStringLiteral("エイリアス a10 は 10 段より深く展開するので送りませんでした。"));
    }

    void highlightOnTopOfMarkup()
    {
        // The server draws "the goblin" blue and bold; the rule recolours "Goblin" and leaves it bold.
        QTemporaryDir logs;
        theApp().settings.Set(&SettingValues::log_save, true);
        profileFolder = logs.path() + u'/';
        WriteTools(QByteArray());
        {
            QFile file(logs.filePath("tools.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("highlight\t#ff0000\t-\tgoblin\r\nhighlight\t#00ff00\tb\tyou\r\n");
        }
        view->SetCharacterFolder(profileFolder);
        view->OpenLogFile(profileFolder);
        view->DisplayLine("/*cl=blue st=bold*/the Goblin hits/*.*/ you.");
        CMarkupEdit& log = *view->Log();
        QCOMPARE(Look(FormatAt(log, 0, 0)), QStringLiteral("#0000ff bold"));   // t
        QCOMPARE(Look(FormatAt(log, 0, 4)), QStringLiteral("#ff0000 bold"));   // G
        QCOMPARE(Look(FormatAt(log, 0, 9)), QStringLiteral("#ff0000 bold"));   // n
        QCOMPARE(Look(FormatAt(log, 0, 10)), QStringLiteral("#0000ff bold"));  // blank
        QCOMPARE(Look(FormatAt(log, 0, 15)), QStringLiteral("#000000 -"));     // blank after the reset
        QCOMPARE(Look(FormatAt(log, 0, 16)), QStringLiteral("#00ff00 bold"));  // y
        QCOMPARE(Look(FormatAt(log, 0, 19)), QStringLiteral("#000000 -"));     // .
        view->CloseLogFile();
        QFile file(logs.filePath(QDate::currentDate().toString("'log'yyyyMMdd'.txt'")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the Goblin hits you.\r\n"));
    }

    // All rows get the same four lines; the hidden ones and the shown ones must add up to four.
    void hiddenLinesStayInTheLogFileOnly_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("hidden");
        QTest::newRow("plain, folded") << QByteArray("highlight\t#808080\th\tspam\r\n") << QStringList{"ham", "eggs"}
                                       << 2;
        // The anchors make this match whole lines, so "ham" and "eggs" go and both spam lines
        // stay.
        QTest::newRow("regex") << QByteArray("highlight\t#808080\trh\t^(ham|eggs)$\r\n")
                               << QStringList{"SPAM! buy now", "spam again"} << 2;
        // A rule without h still colours and hides nothing.
        QTest::newRow("no hide flag") << QByteArray("highlight\t#808080\t-\tspam\r\n")
                                      << QStringList{"SPAM! buy now", "ham", "spam again", "eggs"} << 0;
    }

    void hiddenLinesStayInTheLogFileOnly()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QStringList, shown);
        QFETCH(int, hidden);
        QTemporaryDir logs;
        theApp().settings.Set(&SettingValues::log_save, true);
        profileFolder = logs.path() + u'/';
        {
            QFile file(logs.filePath("tools.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(rules);
        }
        view->SetCharacterFolder(profileFolder);
        view->OpenLogFile(profileFolder);
        QSignalSpy counted(view, &CVORNView::hiddenCountChanged);
        for (const char* line : {"/*cl=red*/SPAM/*.*/! buy now", "ham", "spam again", "eggs"})
            view->DisplayLine(line);
        QCOMPARE(LastLines(*view->Log(), 10), shown.join(u'|'));
        QCOMPARE(view->HiddenCount(), hidden);
        QCOMPARE(counted.size(), hidden);
        // The find bar looks at what the log holds: the hidden lines are not found.
        view->Find().Open();
        view->Find().Bar()->Field()->setText(QStringLiteral("spam"));
        QCOMPARE(view->Find().Count(), int(shown.filter(QStringLiteral("spam"), Qt::CaseInsensitive).size()));
        view->Find().Close();
        view->ResetHiddenCount();
        QCOMPARE(view->HiddenCount(), 0);
        view->CloseLogFile();
        QFile file(logs.filePath(QDate::currentDate().toString("'log'yyyyMMdd'.txt'")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("SPAM! buy now\r\nham\r\nspam again\r\neggs\r\n"));
    }

    void highlightAcrossLineBreaks()
    {
        // A line the server breaks with CR: each part keeps its own part of the match.
        view->DisplayLine("xgob\rlin goblin");
        CMarkupEdit& log = *view->Log();
        // The CR gives two blocks, "xgob" and "lin goblin". The g in the first stays plain, so
        // "gob" and "lin" do not make a match across the break; position 4 of the second is the g
        // of the whole word.
        QCOMPARE(Look(FormatAt(log, 0, 1)), QStringLiteral("#000000 -"));
        QCOMPARE(Look(FormatAt(log, 1, 4)), QStringLiteral("#ff0000 -"));
    }

    void heldPartShowsHighlights()
    {
        // Read back, the log's held part colours what the live log colours.
        theApp().settings.Set(&SettingValues::log_cnt, 20);
        view->SplitLog().History().SetCapacity(100);
        for (int i = 1; i <= 40; ++i)
            view->DisplayLine(i == 5 ? QByteArray("a goblin!") : "line " + QByteArray::number(i));
        view->Log()->Flush();
        view->SplitLog().Hold(view->SplitLog().History().FirstSerial());
        const QTextBlock goblin = view->SplitLog().Reader()->BlockOf(view->SplitLog().History().FirstSerial() + 4);
        QCOMPARE(goblin.text(), QStringLiteral("a goblin!"));
        QTextCursor cursor(goblin);
        cursor.setPosition(goblin.position() + 3);
        QCOMPARE(Look(cursor.charFormat()), QStringLiteral("#ff0000 -"));
    }

    // A run of 30 a's can be shared out between the two nested + in 2^29 ways, and the "!" behind
    // it makes the $ fail for each. Tried on all 2000 lines the rule would stall the log, so it
    // has to go off at the first one.
    void slowRegexIsSwitchedOffOnce()
    {
        // The player's own rule backtracks on every line of this shape: after the first line it is off,
        // named once in the log; the plain rule still colours.
        WriteTools("highlight\t#ff0000\tr\t(a+)+$\r\nhighlight\t#0000ff\t-\tgoblin\r\n");
        profileFolder = folder.path();
        view->SetCharacterFolder(profileFolder);
        // Set after the rules are read and before the first line is shown, so that line is already
        // measured against it.
        view->Tools().SetRegexBudget(200'000);
        for (int i = 0; i < 2000; ++i)
            view->DisplayLine(QByteArray(30, 'a') + "! goblin");
        view->Log()->Flush();
        view->Log()->Flush();
        const QString text = view->Log()->toPlainText();
        const QString notice = QStringLiteral(
            "ハイライトの正規表現 (a+)+$ は 1 行に 2 ミリ秒より長くかかったので、この実行のあいだ止めました。");
        // Exactly one notice for 2000 lines: a rule that is off is not tried, and so not reported,
        // again.
        QCOMPARE(text.count(notice), 1);
        QCOMPARE(view->Tools().SwitchedOff(), QSet<QString>{"(a+)+$"});
        // This block lies far behind the line that switched the regex off. Positions 0 to 29 are
        // the a's, 30 the "!", 31 the blank, so 33 is the o of goblin.
        QCOMPARE(Look(FormatAt(*view->Log(), 1999, 33)), QStringLiteral("#0000ff -"));
    }

    void plainLinesAreNotHighlighted()
    {
        // goblin has a colour in init's rules, and position 8 is its g; DisplayPlainLine leaves
        // the rules out.
        view->DisplayPlainLine("<SEND> [goblin]");
        QCOMPARE(Look(FormatAt(*view->Log(), 0, 8)), QStringLiteral("#000000 -"));
    }

    // The character's name counts without any rule, whatever its case or width. A highlight alerts
    // only with the flag a, so goblin, which just colours, stays quiet.
    void alerts_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("alert");
        QTest::newRow("the name") << QByteArray("Bob: hi ALICE") << true;
        QTest::newRow("full-width name") << Sjis::fromUnicode(u"Ｂｏｂ「ａｌｉｃｅ！」") << true;
        QTest::newRow("highlight marked alert") << QByteArray("help me") << true;
        QTest::newRow("alert word") << QByteArray("/*cl=red*/party time") << true;
        QTest::newRow("highlight without alert") << QByteArray("a goblin") << false;
        QTest::newRow("nothing") << QByteArray("hello") << false;
    }

    void alerts()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, alert);
        // The whole reply is handed over; the rows show that "Alice" is what is looked for,
        // without "#name".
        view->SetPlayerName("#name Alice");
        QSignalSpy spy(view, &CVORNView::attentionWanted);
        view->DisplayLine(line);
        QCOMPARE(spy.count(), alert ? 1 : 0);
    }

    void noAlertWhilePlayerIsInTheWindow()
    {
        view->SetPlayerName("#name Alice");
        view->activateWindow();
        // The window system grants activation later, so the test waits for it. Without the wait
        // the line could arrive while the window is still inactive and raise the signal.
        QVERIFY(QTest::qWaitForWindowActive(view));
        QSignalSpy spy(view, &CVORNView::attentionWanted);
        // Holds both the name and an alert word, so the active window is the only thing keeping it
        // quiet.
        view->DisplayLine("Bob: hi Alice, a party?");
        QCOMPARE(spy.count(), 0);
    }

    // Received lines are read aloud without their markup, also while the player is in the window; an
    // alert cuts in, and a rule marked "m" keeps its lines out of speech. Off, nothing is said.
    void speech()
    {
        RecordingVoice voice;
        CLineSpeaker speaker(voice);
        // The view outlives voice and speaker, which are locals, so it is given a null speaker
        // again before this function ends.
        view->SetSpeaker(&speaker);
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        view->DisplayLine("/*cl=red*/a goblin/*.*/ comes");
        QVERIFY(voice.said.isEmpty());  // speech is off in this character's file

        WriteTools("highlight\t#ff0000\tm\tspam\r\nalert\t-\tdragon\r\noption\tspeech\ton\r\n"
                   "option\tspeech-rate\t-3\r\n");
        profileFolder = folder.path();
        view->SetCharacterFolder(profileFolder);
        view->DisplayLine("/*cl=red*/a goblin/*.*/ comes");
        view->DisplayLine("buy SPAM now");
        view->DisplayLine("the shop is open");
        // Three lines came, one was said: "buy SPAM now" is dropped by the m flag, and the shop
        // line waits because the first is still being spoken.
        QCOMPARE(voice.said, QStringList{"a goblin comes"});
        // The file's whole number is divided by ten for the voice: -3 becomes -0.3.
        QCOMPARE(voice.rate, -0.3);
        view->DisplayLine("a dragon lands");
        // The alert goes ahead of the waiting shop line without an End first. The shop line is not
        // lost: it follows once the alert has ended.
        QCOMPARE(voice.said, (QStringList{"a goblin comes", "a dragon lands"}));
        voice.End();
        QCOMPARE(voice.said.last(), QStringLiteral("the shop is open"));
        view->DisplayPlainLine("<SEND> [look]");  // the client's own lines are not read
        voice.End();
        // Still three after another End, so nothing was left waiting.
        QCOMPARE(voice.said.size(), 3);
        view->SetSpeaker(nullptr);
    }

    void brokenLinesAreNamed()
    {
        WriteTools("alias\tkk\tcast\r\nhighlight\tred\t-\tx\r\nalias\tgg\tget $1\r\n");
        profileFolder = folder.path();
        view->SetCharacterFolder(profileFolder);
        view->DisplayLine("hello");
        QCOMPARE(LastLines(*view->Log(), 2),
                 QStringLiteral("tools.txt の 2 行目を読み飛ばしました: 色が #rrggbb の形ではありません|hello"));
        TypeAndSend(QStringLiteral("gg x"));
        QCOMPARE(sent, QByteArrayList{"get x"});
    }

    void smallestViewShowsTheLeftColumnAndALog()
    {
        // Far below the minimum, so the view stops at its smallest size in both directions.
        view->resize(100, 100);
        QCOMPARE(view->size(), QSize(ViewLayout::kMinWidth, ViewLayout::kMinHeight));
        // The panel down to its page's last row (y 187), a log some 40 columns wide beside the column.
        QVERIFY(view->StatusPanel()->geometry().bottom() >= ViewLayout::kMapHeight + 187);
        // The log is measured in characters of its own base font, so the check holds whatever the
        // font's size in pixels.
        const QFontMetrics log(MarkupFormat::BaseFormat().font());
        QVERIFY2(view->Log()->width() >= 40 * log.horizontalAdvance(u'M'),
                 qPrintable(QStringLiteral("%1 < 40 x %2").arg(view->Log()->width()).arg(log.horizontalAdvance(u'M'))));
        QVERIFY(view->Log()->height() >= 10 * log.height());
    }

    void startHintIsPlainAndNotLogged()
    {
        QTemporaryDir logs;
        theApp().settings.Set(&SettingValues::log_save, true);
        view->OpenLogFile(logs.path() + u'/');
        view->ShowStartHint();
        view->DisplayLine("/*cl=red*/first");
        view->CloseLogFile();
        QCOMPARE(
            LastLines(*view->Log(), 3),
            QStringLiteral("F1: 選んであるキャラ (ﾌｧｲﾙ メニュー) で接続します。|Ctrl+N: 新しいキャラを作って始めます。")
                + "|first");
        QCOMPARE(Look(FormatAt(*view->Log(), 0, 0)), QStringLiteral("#000000 -"));
        QFile file(logs.filePath(QDate::currentDate().toString("'log'yyyyMMdd'.txt'")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("first\r\n"));
    }

    void noToolsNoChange()
    {
        // A character without a rules file: the line goes out as typed, the log shows the markup only.
        QTemporaryDir empty;
        // init has already loaded rules with kk and goblin, so this also shows that changing to a
        // folder without a file drops the rules of the one before.
        profileFolder = empty.path() + u'/';
        view->SetCharacterFolder(profileFolder);
        TypeAndSend(QStringLiteral("kk"));
        QCOMPARE(sent, QByteArrayList{"kk"});
        view->DisplayLine("goblin");
        QCOMPARE(Look(FormatAt(*view->Log(), 0, 0)), QStringLiteral("#000000 -"));
    }
};

QTEST_MAIN(TestPlayerToolsView)
#include "TestPlayerToolsView.moc"
