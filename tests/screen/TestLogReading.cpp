// Reading the game log back on a real view: the kept typed lines per character, the follow/hold rule,
// the split log, the find bar and the log folder item.
#include "CCommandLineLines.h"
#include "CLogFind.h"
#include "CSplitLog.h"
#include "CFindBar.h"
#include "CLogFollow.h"
#include "CLogHistory.h"
#include "CLogReader.h"
#include "CMarkupEdit.h"
#include "CVORNView.h"
#include "IShellWindows.h"
#include "FunctionLineHandler.h"
#include "ShownLineCut.h"
#include "FunctionSession.h"
#include "MessageShell.h"
#include "ViewLayout.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "tests/FileBytes.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace {

using Event = CLogFollow::Event;

}

class TestLogReading : public QObject
{
    Q_OBJECT

    MessageShell* shell = nullptr;
    // Made anew by init() before every test and every data row. It is built on the shell, so it is
    // made after it and deleted before it.
    CVORNView* view = nullptr;
    // What the session was asked to send, in order and without a line end.
    QByteArrayList sent;
    // A field and not a local of init(), because the view is given its address and uses it
    // throughout the test.
    FunctionSession session;
    // Every key code offered to the game, also those it refuses.
    QList<int> gameKeys;
    QString folder;  // the session's log folder

    // Brings in lines as the server would send them, in Shift-JIS with a newline, numbered from
    // and to inclusive.
    void Lines(const QString& stem, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            view->DisplayLine(Sjis::fromUnicode(stem + QString::number(i)) + '\n');
        // Lines that arrived may still be waiting to be laid out. Without this, checks on the log
        // control could run before its document has them.
        view->Log()->Flush();
    }

    // Goes by serial and not by block number, since the first line in the reader need not be
    // serial 0. Meant for use while the log is held.
    QString HeldTopText() const
    {
        CLogReader* reader = view->SplitLog().Reader();
        return reader->BlockOf(reader->TopSerial()).text();
    }

    // A positive delta turns the wheel back through the log, and 120 is one notch. The event is
    // delivered before the function returns, so the caller can check the result at once.
    void Wheel(QWidget* target, int delta)
    {
        const QPoint at = target->rect().center();
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void init()
    {
        theApp().settings.Set(SettingValues());
        folder.clear();
        shell = new MessageShell;
        view = new CVORNView(theApp().settings, shell);
        sent.clear();
        gameKeys.clear();
        session = FunctionSession([this](const QByteArray& text) { sent << text; },
                                  [this](int key) {
                                      gameKeys << key;
                                      return key >= 0x60 && key <= 0x69;  // the number pad plays
                                  },
                                  [] {});
        view->SetSession(&session);
        view->resize(920, 534);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
    }

    void cleanup()
    {
        delete view;
        delete shell;
    }

    // --- typed lines kept -------------------------------------------------------------------------

    // Lines typed in one run are in the command line of the next, for that character only.
    void typedLinesFollowTheCharacter()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("01_Ann.Chara") && QDir(dir.path()).mkdir("02_Bob.Chara"));
        const QString ann = dir.filePath("01_Ann.Chara") + '/';
        const QString bob = dir.filePath("02_Bob.Chara") + '/';
        folder = ann;
        view->SetCharacterFolder(folder);
        // Loading reads from the folder set just before, so the order of these two calls matters.
        view->LoadTypedLines();
        QTest::keyClicks(view->CommandLine(), "hello ann");
        QTest::keyClick(view->CommandLine(), Qt::Key_Return);
        QCOMPARE(view->TypedLines().Lines(), QStringList{"hello ann"});
        QVERIFY(view->SaveTypedLines());
        QCOMPARE(ReadFile(ann + "typed.txt"), QByteArray("hello ann\r\n"));

        folder = bob;
        view->SetCharacterFolder(folder);
        view->LoadTypedLines();
        // Loading replaces the lines of the character before. Bob's folder has no file yet, so the
        // list and the command line are both empty.
        QCOMPARE(view->TypedLines().Lines(), QStringList());
        QCOMPARE(view->CommandLine()->toPlainText(), QString());

        folder = ann;
        view->SetCharacterFolder(folder);
        view->LoadTypedLines();
        // Up, Enter sends the kept line again.
        QTest::keyClick(view->CommandLine(), Qt::Key_Up);
        QTest::keyClick(view->CommandLine(), Qt::Key_Return);
        // One line was typed and one recalled; loading by itself sends nothing.
        QCOMPARE(sent, (QByteArrayList{"hello ann", "hello ann"}));
    }

    // A new character's folder made mid-session (a new start): the lines typed before it stay with
    // the character they were typed for, and the new one has them from then on.
    void typedLinesOfANewStart()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("01_Ann.Chara") && QDir(dir.path()).mkdir("02_Mira.Chara"));
        const QString ann = dir.filePath("01_Ann.Chara") + '/';
        const QString mira = dir.filePath("02_Mira.Chara") + '/';
        folder = ann;
        view->SetCharacterFolder(folder);
        view->LoadTypedLines();
        QTest::keyClicks(view->CommandLine(), "by ann");
        view->SendTypedLine();
        folder = mira;
        // Unlike in the test above, no LoadTypedLines() follows, so the lines typed so far carry
        // on under the new folder.
        view->SetCharacterFolder(folder);
        QTest::keyClicks(view->CommandLine(), "by mira");
        view->SendTypedLine();
        // Nothing here has called SaveTypedLines() yet: Ann's file was written on the way, and "by
        // mira" must not be in it.
        QCOMPARE(ReadFile(ann + "typed.txt"), QByteArray("by ann\r\n"));
        QVERIFY(view->SaveTypedLines());
        QCOMPARE(ReadFile(mira + "typed.txt"), QByteArray("by ann\r\nby mira\r\n"));
        // Saving for the new character leaves the file of the old one alone.
        QCOMPARE(ReadFile(ann + "typed.txt"), QByteArray("by ann\r\n"));
    }

    void commandLineKeepsTheNewest500()
    {
        for (int i = 1; i <= 505; ++i) {
            QTest::keyClicks(view->CommandLine(), QStringLiteral("c%1").arg(i));
            view->SendTypedLine();
        }
        const QTextDocument* doc = view->CommandLine()->document();
        // 500 sent lines and the empty one that is being typed in. The first five of 505 were let
        // go, so c6 is on top.
        QCOMPARE(doc->blockCount(), 501);
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("c6"));
        QCOMPARE(doc->lastBlock().text(), QString());
        // The cursor has to stay in the last line after the trimming, or the next typed text would
        // land in an old one.
        QCOMPARE(view->CommandLine()->textCursor().block(), doc->lastBlock());
        // The limit is on what is kept; all 505 lines were sent.
        QCOMPARE(sent.size(), 505);
    }

    // --- the log folder item ----------------------------------------------------------------------

    void openLogFolder()
    {
        QTemporaryDir dir;
        // The folder is named but never made, so the command has to say so and open nothing. It
        // still counts as handled.
        folder = dir.filePath("03_Gone.Chara") + '/';
        view->SetCharacterFolder(folder);
        QVERIFY(view->OnCommand(CommandId::OpenLogFolder));
        QCOMPARE(shell->messages, QStringList{"ログフォルダがありません: " + QDir::toNativeSeparators(folder)});
        QVERIFY(shell->openedFolders.isEmpty());

        folder = dir.path() + '/';
        view->SetCharacterFolder(folder);
        QVERIFY(view->OnCommand(CommandId::OpenLogFolder));
        QCOMPARE(shell->openedFolders, QStringList{dir.path() + '/'});
        // Still the one message from the missing folder: opening an existing one succeeds without
        // a word.
        QCOMPARE(shell->messages.size(), 1);
        // The path is in the log whether or not a file manager shows it.
        const QString line = "ログフォルダ: " + QDir::toNativeSeparators(folder);
        view->Log()->Flush();
        QCOMPARE(view->Log()->toPlainText().count(line), 1);
        // From here the shell fails to open folders. That gives a second message, while the path
        // is written to the log as before.
        shell->opensFolders = false;
        QVERIFY(view->OnCommand(CommandId::OpenLogFolder));
        view->Log()->Flush();
        QCOMPARE(view->Log()->toPlainText().count(line), 2);
        QCOMPARE(shell->messages.size(), 2);
    }

    // --- the follow/hold rule ---------------------------------------------------------------------

    void followRule_data()
    {
        QTest::addColumn<QList<int>>("steps");  // event, serial pairs; event -1: lines arrive, -2: trim to serial
        QTest::addColumn<bool>("holding");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<int>("newLines");
        QTest::newRow("at end, lines arrive") << QList<int>{-1, 30} << false << qint64(0) << 0;
        // Scrolling inside the view at the end starts no hold; that takes ScrolledBack.
        QTest::newRow("at end, scrolled in place") << QList<int>{int(Event::Scrolled), 5} << false << qint64(0) << 0;
        QTest::newRow("scrolled back") << QList<int>{int(Event::ScrolledBack), 40} << true << qint64(40) << 0;
        QTest::newRow("scrolled back, lines arrive")
            << QList<int>{int(Event::ScrolledBack), 40, -1, 30} << true << qint64(40) << 30;
        // Scrolling on while holding moves the top line and leaves the count of new lines as it
        // was.
        QTest::newRow("scrolled further back")
            << QList<int>{int(Event::ScrolledBack), 40, -1, 3, int(Event::Scrolled), 12} << true << qint64(12) << 3;
        QTest::newRow("trimmed before the reader")
            << QList<int>{int(Event::ScrolledBack), 40, -2, 40} << true << qint64(40) << 0;
        QTest::newRow("trimmed under the reader")
            << QList<int>{int(Event::ScrolledBack), 40, -2, 55} << true << qint64(55) << 0;
        QTest::newRow("End key") << QList<int>{int(Event::ScrolledBack), 40, -1, 5, int(Event::EndKey), 0} << false
                                 << qint64(40) << 0;
        QTest::newRow("click on the live pane")
            << QList<int>{int(Event::ScrolledBack), 40, int(Event::LivePaneClicked), 0} << false << qint64(40) << 0;
        QTest::newRow("scrolled to the end")
            << QList<int>{int(Event::ScrolledBack), 40, int(Event::ReachedEnd), 0} << false << qint64(40) << 0;
        // The nine lines counted in the first hold are forgotten at its end, so the second one
        // shows 2.
        QTest::newRow("held again counts afresh")
            << QList<int>{int(Event::ScrolledBack), 40, -1, 9, int(Event::EndKey), 0,
                          int(Event::ScrolledBack), 70, -1, 2}
            << true << qint64(70) << 2;
    }
    void followRule()
    {
        QFETCH(QList<int>, steps);
        QFETCH(bool, holding);
        QFETCH(qint64, top);
        QFETCH(int, newLines);
        CLogFollow follow;
        // Takes the steps two by two. The negative codes are handled first, as they are not values
        // of Event.
        for (qsizetype i = 0; i + 1 < steps.size(); i += 2) {
            if (steps[i] == -1)
                follow.LinesArrived(steps[i + 1]);
            else if (steps[i] == -2)
                follow.Trimmed(steps[i + 1]);
            else
                follow.Handle(Event(steps[i]), steps[i + 1]);
        }
        QCOMPARE(follow.IsHolding(), holding);
        // Without a hold the top line has no meaning, so the value in those rows is not compared.
        if (holding)
            QCOMPARE(follow.TopSerial(), top);
        QCOMPARE(follow.NewLines(), newLines);
    }

    // --- the split log ----------------------------------------------------------------------------

    void splitPlaces_data()
    {
        QTest::addColumn<QRect>("log");
        QTest::addColumn<double>("liveShare");
        QTest::addColumn<int>("heldHeight");
        QTest::addColumn<int>("liveHeight");
        // The handle takes 6 of the 356 and the share is taken of the other 350: a third is 117,
        // which leaves 233 for the held part.
        QTest::newRow("a third") << QRect(325, 0, 595, 356) << 1.0 / 3 << 233 << 117;
        // A share of 0 still leaves the live pane 24 high, and 1.5 leaves the same for the held
        // part: 326 + 6 + 24 is 356.
        QTest::newRow("dragged low") << QRect(325, 0, 595, 356) << 0.0 << 326 << 24;
        QTest::newRow("dragged past the top") << QRect(325, 0, 595, 356) << 1.5 << 24 << 326;
        // Two panes of 24 do not fit in 30, so they share what the handle leaves: (30 - 6) / 2 is
        // 12 for each.
        QTest::newRow("a tiny log") << QRect(325, 0, 595, 30) << 1.0 / 3 << 12 << 12;
    }
    void splitPlaces()
    {
        QFETCH(QRect, log);
        QFETCH(double, liveShare);
        QFETCH(int, heldHeight);
        QFETCH(int, liveHeight);
        const ViewLayout::LogSplit split = ViewLayout::SplitLog(log, liveShare);
        QCOMPARE(split.held.height(), heldHeight);
        QCOMPARE(split.live.height(), liveHeight);
        // One above the other, filling the log's place: the live pane is never taller than the log.
        QCOMPARE(split.held.top(), log.top());
        // bottom() of a QRect is its last row, not the one after it, so the next part starts at
        // bottom() + 1 without a gap or an overlap.
        QCOMPARE(split.handle.top(), split.held.bottom() + 1);
        QCOMPARE(split.live.top(), split.handle.bottom() + 1);
        QCOMPARE(split.live.bottom(), log.bottom());
        QCOMPARE(split.live.width(), log.width());
    }

    // Scrolled back with the wheel, the held part stays while 30 lines arrive; the live pane shows them.
    void wheelHoldsTheLog()
    {
        Lines("line ", 1, 80);
        CMarkupEdit* log = view->Log();
        // Taken before the split, to compare the two parts with it and to check at the end that
        // the log gets exactly this place back.
        const QRect whole = log->geometry();
        Wheel(log->viewport(), 120 * 3);
        QVERIFY(view->SplitLog().IsHeld());
        CLogReader* reader = view->SplitLog().Reader();
        QVERIFY(reader->isVisible());
        const QString top = HeldTopText();
        // An empty or wrong line on top would make the comparison after the new lines worthless.
        QVERIFY2(top.startsWith("line "), qPrintable(top));
        const int value = reader->verticalScrollBar()->value();

        // The live pane is the log at the bottom third, the held part above it.
        QCOMPARE(reader->geometry().top(), whole.top());
        QCOMPARE(log->geometry().bottom(), whole.bottom());
        // The handle takes its height out of the log's place, so the live pane may differ from an
        // exact third by that much.
        QVERIFY(qAbs(log->height() - whole.height() / 3) <= ViewLayout::kSplitHandle);

        Lines("new ", 1, 30);
        view->SplitLog().Sync();
        // Both the text on top and the scroll value must stay the same; either one alone could
        // hide a jump.
        QCOMPARE(HeldTopText(), top);
        QCOMPARE(reader->verticalScrollBar()->value(), value);
        // The marker counts the lines that arrived since the hold began, here 30.
        QCOMPARE(view->SplitLog().NewLinesMarker()->text(), QStringLiteral("新着 30 行"));
        QVERIFY(view->SplitLog().NewLinesMarker()->isVisible());
        // Looks 4 pixels above the bottom edge. The document ends in an empty block after the last
        // newline, so that place may be blank, and then the block before the last is checked.
        const auto lastShown = log->cursorForPosition(QPoint(2, log->viewport()->height() - 4)).block().text();
        QVERIFY2(lastShown == "new 30" || log->document()->lastBlock().previous().text() == "new 30",
                 qPrintable(lastShown));
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());

        // Scrolling the held part to its end follows again.
        reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QVERIFY(!view->SplitLog().IsHeld());
        QVERIFY(!reader->isVisible());
        // The end of the hold gives the whole place back to the log, to the pixel.
        QCOMPARE(log->geometry(), whole);
        Lines("after ", 1, 3);
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    }

    void waysOfScrollingBack_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("wheel") << 0;
        QTest::newRow("Page Up") << 1;
        QTest::newRow("scroll bar") << 2;
    }
    void waysOfScrollingBack()
    {
        QFETCH(int, how);
        Lines("line ", 1, 80);
        CMarkupEdit* log = view->Log();
        // Page Up and the pad key go to the log control, so it needs the focus before either.
        log->setFocus();
        if (how == 0)
            Wheel(log->viewport(), 120);
        else if (how == 1)
            QTest::keyClick(log, Qt::Key_PageUp);
        else
            log->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        // Lets waiting events run first, so that the check does not depend on whether the split is
        // made at once or from the event loop.
        QCoreApplication::processEvents();
        QVERIFY(view->SplitLog().IsHeld());
        // What the player read stays on screen: the held part starts where the log was scrolled to,
        // or one page further back for Page Up.
        const qint64 top = view->SplitLog().Reader()->TopSerial();
        // The 80 lines have serials 0 to 79. The held part must start neither at the very first
        // line nor within the last ten.
        QVERIFY2(top > 0 && top < 80 - 10, qPrintable(QString::number(top)));
        // The live pane is at its end, and the number pad still plays from the log.
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
        QTest::keyClick(log, Qt::Key_8, Qt::KeypadModifier);
        // 8 on the pad is offered to the game as 0x68 and must not scroll the held part, as the
        // next two checks show.
        QCOMPARE(gameKeys.last(), 0x68);
        QCOMPARE(view->SplitLog().Reader()->TopSerial(), top);
        QVERIFY(view->SplitLog().IsHeld());
    }

    void endKeysAndClicksFollow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("End in the log") << 0;
        QTest::newRow("Ctrl+End in the command line") << 1;
        QTest::newRow("click on the live pane") << 2;
    }
    void endKeysAndClicksFollow()
    {
        QFETCH(int, how);
        Lines("line ", 1, 80);
        view->Log()->setFocus();
        QTest::keyClick(view->Log(), Qt::Key_PageUp);
        QVERIFY(view->SplitLog().IsHeld());
        // The pad's Page Up (9 with Num Lock off) is a game key, not a page.
        const qint64 top = view->SplitLog().Reader()->TopSerial();
        QTest::keyClick(view->Log(), Qt::Key_PageUp, Qt::KeypadModifier);
        QCOMPARE(view->SplitLog().Reader()->TopSerial(), top);
        if (how == 0) {
            QTest::keyClick(view->Log(), Qt::Key_End);
        } else if (how == 1) {
            // The focus is given to the log above, but the key goes to the command line: Ctrl+End
            // works from there too.
            QTest::keyClick(view->CommandLine(), Qt::Key_End, Qt::ControlModifier);
        } else {
            QTest::mouseClick(view->Log()->viewport(), Qt::LeftButton);
        }
        QVERIFY(!view->SplitLog().IsHeld());
    }

    // The history keeps what the log trimmed; when the line read is dropped, the oldest kept is on top.
    void heldPartReadsTheHistory()
    {
        theApp().settings.Set(&SettingValues::log_cnt, 20);
        view->SplitLog().History().SetCapacity(100);
        Lines("line ", 1, 60);
        QCOMPARE(view->Log()->document()->firstBlock().text(), QStringLiteral("line 41"));
        view->SplitLog().Hold(view->SplitLog().History().FirstSerial() + 4);
        QCOMPARE(HeldTopText(), QStringLiteral("line 5"));
        Lines("more ", 1, 30);
        view->SplitLog().Sync();
        QCOMPARE(HeldTopText(), QStringLiteral("line 5"));
        Lines("more ", 31, 50);  // 110 lines in all: line 1 to 10 are gone, line 5 with them
        view->SplitLog().Sync();
        QVERIFY(view->SplitLog().IsHeld());
        QCOMPARE(HeldTopText(), QStringLiteral("line 11"));
        QCOMPARE(view->SplitLog().Reader()->document()->blockCount() - 1, 100);
        QCOMPARE(view->SplitLog().Follow().TopSerial(), view->SplitLog().History().FirstSerial());
    }

    // The held part shows whole lines: one that does not fit at its bottom is not drawn half.
    void heldPartShowsWholeLines()
    {
        CLogHistory history;
        for (int i = 1; i <= 40; ++i) {
            CLogBuffer::Block line;
            // The filled squares put plenty of ink on every line, so even a thin strip of one
            // shows up in the pixel count.
            line.text = QStringLiteral("■■■■■■■■■■ %1").arg(i);
            history.Append(line);
        }
        CLogReader reader;
        reader.resize(300, 200);
        reader.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reader));
        reader.Load(history);
        // Block numbers start at 0, so 2 and 3 are the third and the fourth line.
        const QRect third = reader.cursorRect(QTextCursor(reader.document()->findBlockByNumber(2)));
        const int fourthTop = reader.cursorRect(QTextCursor(reader.document()->findBlockByNumber(3))).top();
        const int lineHeight = fourthTop - third.top();
        QVERIFY(lineHeight > 4);
        // The viewport ends in the middle of the fourth line.
        reader.resize(300, reader.height() - reader.viewport()->height() + fourthTop + lineHeight / 2);
        QCoreApplication::processEvents();
        // Makes sure that the size was really taken; otherwise the fourth line might not be cut at
        // all.
        QCOMPARE(reader.viewport()->height(), fourthTop + lineHeight / 2);

        const QImage shot = reader.viewport()->grab().toImage();
        const QRgb background = reader.viewport()->palette().color(reader.viewport()->backgroundRole()).rgb();
        // Counts the pixels in a band of rows that differ from the background; fromY is included,
        // toY is not.
        const auto ink = [&](int fromY, int toY) {
            int count = 0;
            for (int y = fromY; y < toY && y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    count += shot.pixel(x, y) != background ? 1 : 0;
            return count;
        };
        // The third line has to be there, or an empty picture would pass the check below.
        QVERIFY(ink(third.top(), fourthTop) > 0);
        QCOMPARE(ink(fourthTop, shot.height()), 0);
    }

    // Held far from the end, the held part takes the lines around the one read at once and the rest of
    // the history in steps behind it: the line read stays on top, and in the end every line is there
    // as the log shows it, an unbreakable one still laid out unwrapped and its neighbours not.
    void heldPartFillsAroundTheLineRead_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("log_wrap off") << false;
        QTest::newRow("log_wrap on") << true;
    }
    void heldPartFillsAroundTheLineRead()
    {
        QFETCH(bool, wrap);
        view->SplitLog().SetLogWrap(wrap);
        // Every 37th line cannot break, so that some fall on the first line of each step.
        for (int i = 0; i < 3000; ++i)
            view->DisplayLine((i % 37 == 0 ? QByteArray(9000, 'x') : "line " + QByteArray::number(i)) + '\n');
        view->Log()->Flush();
        CSplitLog& split = view->SplitLog();
        const CLogHistory& history = split.History();
        const qint64 first = history.FirstSerial();
        split.Hold(first + 2000);
        CLogReader* reader = split.Reader();
        QVERIFY(split.IsFilling());
        QVERIFY(reader->FirstSerial() > first);
        QVERIFY(reader->EndSerial() - reader->FirstSerial() <= 2 * CSplitLog::kAroundLines + 1);
        QCOMPARE(HeldTopText(), QStringLiteral("line 2000"));
        Lines("new ", 1, 10);  // arriving meanwhile
        QTRY_VERIFY(!split.IsFilling());
        QCOMPARE(HeldTopText(), QStringLiteral("line 2000"));
        QCOMPARE(reader->FirstSerial(), first);
        QVERIFY(reader->EndSerial() >= first + 3000);
        for (qint64 serial = first; serial < reader->EndSerial(); ++serial) {
            const QTextBlock block = reader->BlockOf(serial);
            QCOMPARE(block.text(), history.Text(serial));
            QCOMPARE(block.blockFormat().nonBreakableLines(), serial < first + 3000 && (serial - first) % 37 == 0);
        }
        // Scrolled to its end, it takes the lines that came and follows again.
        Lines("newer ", 1, 40);
        reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QVERIFY(split.IsHeld());
        QCOMPARE(reader->BlockOf(reader->EndSerial() - 1).text(), QStringLiteral("newer 40"));
        reader->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QVERIFY(!split.IsHeld());
    }

    // Enter goes to a match far back without putting the whole history into the held part first.
    void findReachesAnOldMatchAtOnce()
    {
        Lines("quiet ", 0, 99);
        view->DisplayLine("an old dragon\n");
        Lines("quiet ", 101, 5999);
        QVERIFY(view->OnCommand(CommandId::FindInLog));
        CFindBar* bar = view->Find().Bar();
        bar->Field()->insert(QStringLiteral("dragon"));
        QTRY_VERIFY(!view->Find().IsSearching());
        QTest::keyClick(bar->Field(), Qt::Key_Return);
        CLogReader* reader = view->SplitLog().Reader();
        const qint64 serial = view->Find().MatchAt(0).serial;
        QCOMPARE(reader->BlockOf(serial).text(), QStringLiteral("an old dragon"));
        QVERIFY(reader->EndSerial() - reader->FirstSerial() < 1000);
        QVERIFY(serial >= reader->TopSerial());
        QVERIFY(reader->cursorForPosition(QPoint(0, reader->viewport()->height() - 1)).blockNumber()
                >= int(serial - reader->FirstSerial()));
        QVERIFY(!reader->extraSelections().isEmpty());
        QCOMPARE(bar->CountText(), QStringLiteral("1/1"));
        // The mark stays on the match while older lines go in front of it.
        QTRY_VERIFY(!view->SplitLog().IsFilling());
        const QList<QTextEdit::ExtraSelection> marks = reader->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].cursor.selectedText(), QStringLiteral("dragon"));
        QCOMPARE(marks[0].cursor.block().blockNumber(), int(serial - reader->FirstSerial()));
    }

    // Server lines amended for the log control (highlights) look the same in the held part; echoes not.
    void heldPartDecoratesAsTheLog()
    {
        FunctionLineHandler handler;
        handler.decorate = [](CLogBuffer::Block& line) {
            if (!line.text.contains(QStringLiteral("gold")))
                return;
            MarkupRun bold;
            bold.kind = MarkupRun::Bold;
            bold.position = 0;
            line.runs.push_back(bold);
        };
        view->Log()->SetLineHandler(&handler);
        Lines("line ", 1, 40);
        view->DisplayLine("you find gold\n");
        view->DisplayPlainLine("<SEND> [gold]");
        Lines("line ", 41, 80);
        view->SplitLog().Hold(view->SplitLog().History().FirstSerial());
        CLogReader* reader = view->SplitLog().Reader();
        const qint64 gold = view->SplitLog().History().FirstSerial() + 40;
        QCOMPARE(reader->BlockOf(gold).text(), QStringLiteral("you find gold"));
        QCOMPARE(reader->BlockOf(gold).begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(reader->BlockOf(gold + 1).text(), QStringLiteral("<SEND> [gold]"));
        QVERIFY(reader->BlockOf(gold + 1).begin().fragment().charFormat().fontWeight() != int(QFont::Bold));
    }

    // --- find -------------------------------------------------------------------------------------

    void findStepsThroughTheHistory()
    {
        theApp().settings.Set(&SettingValues::log_cnt, 20);
        for (int i = 1; i <= 60; ++i)
            view->DisplayLine(Sjis::fromUnicode(i % 10 == 3
                                                    ? QStringLiteral("%1 a /*color=red*/Dra/*color=.*/gon").arg(i)
                                                    : QStringLiteral("%1 quiet").arg(i))
                              + '\n');
        view->Log()->Flush();
        view->CommandLine()->setFocus();
        QVERIFY(view->OnCommand(CommandId::FindInLog));  // Ctrl+F, an accelerator of the main frame
        CFindBar* bar = view->Find().Bar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->Field()->hasFocus());
        bar->Field()->insert(QStringLiteral("ｄｒａｇｏｎ"));  // typed through the input method
        QCOMPARE(view->Find().Count(), 6);                     // 3, 13, ... 53: four of them only in the history
        QCOMPARE(bar->CountText(), QStringLiteral("6 件"));
        // The log control holds 43 and 53: both are marked where they are seen.
        QVERIFY(!view->Log()->extraSelections().isEmpty());

        // Enter goes to the newest, Shift+F3 newer (wrapping round to the oldest), F3 older again.
        QTest::keyClick(bar->Field(), Qt::Key_Return);
        QVERIFY(view->SplitLog().IsHeld());
        QCOMPARE(view->Find().Current(), 5);
        QTest::keyClick(bar->Field(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(view->Find().Current(), 0);
        CLogReader* reader = view->SplitLog().Reader();
        const qint64 serial = view->Find().MatchAt(0).serial;
        QCOMPARE(reader->BlockOf(serial).text(), QStringLiteral("3 a Dragon"));
        QVERIFY(serial >= reader->TopSerial());
        QVERIFY(reader->cursorForPosition(QPoint(0, reader->viewport()->height() - 1)).blockNumber()
                >= int(serial - reader->FirstSerial()));
        QVERIFY(!reader->extraSelections().isEmpty());
        QCOMPARE(bar->CountText(), QStringLiteral("1/6"));
        QTest::keyClick(bar->Field(), Qt::Key_F3);
        QCOMPARE(view->Find().Current(), 5);

        // Lines keep arriving while the bar is open, and are searched.
        view->DisplayLine("61 another dragon\n");
        view->Log()->Flush();
        QCOMPARE(view->Find().Count(), 7);

        QTest::keyClick(bar->Field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(view->CommandLine()->hasFocus());
        QVERIFY(reader->extraSelections().isEmpty());
        QVERIFY(view->Log()->extraSelections().isEmpty());
    }

    // Matches are kept as counts per line and found again in their line when asked for: each has its
    // line and place, also once the history has dropped older lines.
    void findMatchesByLine()
    {
        view->SplitLog().History().SetCapacity(3);
        for (const char* line : {"no match\n", "orc and orc\n", "an orc\n"})
            view->DisplayLine(line);
        view->Log()->Flush();
        QVERIFY(view->OnCommand(CommandId::FindInLog));
        view->Find().Bar()->Field()->insert(QStringLiteral("orc"));
        const auto places = [&] {
            QList<std::pair<QString, int>> list;
            for (int i = 0; i < view->Find().Count(); ++i) {
                const CLogFind::Match match = view->Find().MatchAt(i);
                list.append({view->SplitLog().History().Text(match.serial).toString(), match.match.position});
            }
            return list;
        };
        using Places = QList<std::pair<QString, int>>;
        QCOMPARE(places(), (Places{{"orc and orc", 0}, {"orc and orc", 8}, {"an orc", 3}}));
        view->DisplayLine("orcs\n");
        view->DisplayLine("none\n");
        view->Log()->Flush();
        QCOMPARE(places(), (Places{{"an orc", 3}, {"orcs", 0}}));
        QCOMPARE(view->Find().Bar()->CountText(), QStringLiteral("2 件"));
    }

    // A long history is searched in slices, the event loop running between them: the count grows to
    // every match.
    void findCountsInSlices()
    {
        constexpr int kLines = 200000;
        view->SplitLog().History().SetCapacity(kLines);
        for (int i = 0; i < kLines; ++i)
            view->DisplayLine(QByteArray::number(i) + " dragon\n");
        view->Log()->Flush();
        QVERIFY(view->OnCommand(CommandId::FindInLog));
        CFindBar* bar = view->Find().Bar();
        bar->Field()->insert(QStringLiteral("dragon"));
        QVERIFY(view->Find().Count() < kLines);
        QTRY_COMPARE_WITH_TIMEOUT(view->Find().Count(), kLines, 30000);
        QCOMPARE(bar->CountText(), QStringLiteral("%1 件").arg(kLines));
        QVERIFY(!view->Log()->extraSelections().isEmpty());
        QCOMPARE(view->Find().MatchAt(0).serial, view->SplitLog().History().FirstSerial());
    }

    // The history keeps each line's fold for the next search: whatever happens to the history while a
    // search runs or between keys, the matches are those a fresh search of the history gives.
    void findKeepsUpWithTheHistory_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("lines dropped while a search runs") << 0 << QStringLiteral("ガ");
        QTest::newRow("a line cut at the cap, a kana cut from its mark") << 1 << QStringLiteral("ｶ");
        QTest::newRow("a line cut at the cap, its mark") << 1 << QStringLiteral("以下略");
        QTest::newRow("typed while lines arrive") << 2 << QStringLiteral("ｇｏｂｌｉｎ ガ");
        QTest::newRow("the byte capacity lets folded chunks go") << 3 << QStringLiteral("ガ");
    }
    void findKeepsUpWithTheHistory()
    {
        QFETCH(int, how);
        QFETCH(QString, pattern);
        CLogHistory& history = view->SplitLog().History();
        CLogFind& find = view->Find();
        const auto lines = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const char* kinds[] = {"%1 a goblin", "%1 ガーゴイル", "%1 ｶﾞｰｺﾞｲﾙ ＧＯＢＬＩＮ ガ", "%1 ｶｶﾞｶ"};
                view->DisplayLine(Sjis::fromUnicode(QString::fromUtf8(kinds[i % 4]).arg(i)) + '\n');
            }
            view->Log()->Flush();
        };
        qint64 byteCapacity = CLogHistory::kDefaultByteCapacity;
        QVERIFY(view->OnCommand(CommandId::FindInLog));
        QLineEdit* field = find.Bar()->Field();
        if (how == 0) {
            history.SetCapacity(100000);
            lines(0, 100000);
            field->insert(pattern);
            QVERIFY(find.IsSearching());
            history.SetCapacity(30000);  // the lines searched so far and some not yet searched go
            lines(100000, 100100);
        } else if (how == 1) {
            // The history keeps 512 Ki characters: the cut falls between a kana and its mark.
            const QString longLine = QStringLiteral("x")
                + QStringLiteral("ｶﾞ").repeated(CLogHistory::kMaxLineChars / 2 - 1) + QStringLiteral("ｶﾞ tail ｶ");
            lines(0, 8);
            view->DisplayLine(Sjis::fromUnicode(longLine) + '\n');
            lines(8, 16);
            field->insert(pattern);
            QVERIFY(history.Text(history.FirstSerial() + 8).endsWith(QStringView(CLogHistory::kCutMark)));
        } else if (how == 2) {
            history.SetCapacity(3000);
            lines(0, 3000);
            for (const QChar letter : pattern) {
                field->insert(QString(letter));
                lines(3000 + 700 * field->text().size(), 3700 + 700 * field->text().size());
            }
        } else {
            byteCapacity = 100000;
            history.SetByteCapacity(byteCapacity);
            lines(0, 5000);
            field->insert(pattern);
            QTRY_VERIFY(!find.IsSearching());
            const qint64 folded = history.FoldBytes();
            QVERIFY(folded > 0);
            lines(5000, 10000);  // every chunk folded above goes, its memory used again for new lines
            QVERIFY(history.FirstSerial() > 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!find.IsSearching(), 30000);
        QCOMPARE(field->text(), pattern);
        QList<std::pair<qint64, CTextMatcher::Match>> expected, found;
        const CTextMatcher fresh(pattern);
        for (qint64 serial = history.FirstSerial(); serial < history.EndSerial(); ++serial) {
            for (const CTextMatcher::Match& match : fresh.FindAll(history.Text(serial)))
                expected.append({serial, match});
        }
        for (int i = 0; i < find.Count(); ++i)
            found.append({find.MatchAt(i).serial, find.MatchAt(i).match});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(found, expected);
        QVERIFY2(history.FoldBytes() <= byteCapacity / 2, qPrintable(QString::number(history.FoldBytes())));
    }

    // A line over the shown bound is shown cut in the log and, read back from the history, in the held
    // part; the history keeps it longer.
    void longLineIsCutInBothParts()
    {
        const QByteArray text = QByteArray(200000, 'x') + "tail";
        view->DisplayLine(text + '\n');
        Lines("line ", 1, 80);
        const QString shown = QString(ShownLineCut::kMaxShownChars, 'x') + QStringLiteral(" …（以下略）");
        CLogHistory& history = view->SplitLog().History();
        const qint64 serial = history.FirstSerial();
        QCOMPARE(history.Text(serial).toString(), QString::fromLatin1(text));
        QCOMPARE(view->Log()->document()->findBlockByNumber(int(serial - view->SplitLog().LogBaseSerial())).text(),
                 shown);
        view->SplitLog().Hold(serial);
        view->SplitLog().Sync(true);
        QVERIFY(view->SplitLog().IsHeld());
        QCOMPARE(view->SplitLog().Reader()->BlockOf(serial).text(), shown);
    }

    // One line of 65,536 "a" found on "a": every match counts, and the marks are a few, covering what the
    // log shows (one mark per match made the control quadratic in their number).
    void findMarksFewOnALongLine()
    {
        view->DisplayLine(QByteArray(65536, 'a') + '\n');
        view->DisplayLine("b\n");
        view->Log()->Flush();
        QVERIFY(view->OnCommand(CommandId::FindInLog));
        CFindBar* bar = view->Find().Bar();
        bar->Field()->insert(QStringLiteral("a"));
        QCOMPARE(view->Find().Count(), 65536);
        const QList<QTextEdit::ExtraSelection> marks = view->Log()->extraSelections();
        QVERIFY(!marks.isEmpty());
        QVERIFY2(marks.size() <= 2, qPrintable(QString::number(marks.size())));
        const QTextBlock line = view->Log()->document()->findBlockByNumber(
            int(view->Find().MatchAt(0).serial - view->SplitLog().LogBaseSerial()));
        QCOMPARE(line.length() - 1, 65536);
        const QRect area = view->Log()->viewport()->rect();
        const int shownFrom = view->Log()->cursorForPosition(area.topLeft()).position();
        const int shownTo = view->Log()->cursorForPosition(area.bottomRight()).position();
        // Marked: at least what is shown of the line, and at most the line.
        int markedFrom = INT_MAX, markedTo = 0;
        for (const QTextEdit::ExtraSelection& mark : marks) {
            markedFrom = std::min(markedFrom, mark.cursor.selectionStart());
            markedTo = std::max(markedTo, mark.cursor.selectionEnd());
        }
        QVERIFY(markedFrom <= std::max(shownFrom, line.position()));
        QVERIFY(markedTo >= std::min(shownTo, line.position() + 65536));
        QVERIFY(markedFrom >= line.position() && markedTo <= line.position() + 65536);
    }

    // The counter after each key, three matches in the log: Enter and F3 go up the log, one older at a
    // time, Shift with them goes newer; both wrap round.
    void findOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("Enter goes older, then wraps to the newest")
            << QStringList{"Return", "Return", "Return", "Return"} << QStringList{"3/3", "2/3", "1/3", "3/3"};
        QTest::newRow("F3 as Enter") << QStringList{"F3", "F3"} << QStringList{"3/3", "2/3"};
        QTest::newRow("Shift+Enter goes newer")
            << QStringList{"Return", "Return", "Return", "Shift+Return"} << QStringList{"3/3", "2/3", "1/3", "2/3"};
        QTest::newRow("Shift+F3 wraps from the newest to the oldest")
            << QStringList{"Return", "Shift+F3", "Shift+F3"} << QStringList{"3/3", "1/3", "2/3"};
        QTest::newRow("the first step is the newest either way") << QStringList{"Shift+Return"} << QStringList{"3/3"};
    }

    void findOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, counts);
        Lines("quiet ", 1, 5);
        view->DisplayLine("an orc\n");
        Lines("quiet ", 6, 9);
        view->DisplayLine("two orcs\n");
        view->DisplayLine("three orcs\n");  // still waiting to be laid out when the bar opens
        view->OnCommand(CommandId::FindInLog);
        CFindBar* bar = view->Find().Bar();
        bar->Field()->insert(QStringLiteral("orc"));
        QCOMPARE(bar->CountText(), QStringLiteral("3 件"));
        QStringList shown;
        for (const QString& key : keys) {
            const QKeySequence sequence(key);
            QTest::keyClick(bar->Field(), sequence[0].key(), sequence[0].keyboardModifiers());
            shown << bar->CountText();
        }
        QCOMPARE(shown, counts);
        // The current match is the one the counter names, counted from the top.
        const qint64 serial = view->Find().MatchAt(view->Find().Current()).serial;
        QCOMPARE(view->SplitLog().Reader()->BlockOf(serial).text(),
                 (QStringList{"an orc", "two orcs", "three orcs"}[counts.last().left(1).toInt() - 1]));
    }
};

// The tests show real widgets and send them input, so they need a full application object.
QTEST_MAIN(TestLogReading)
#include "TestLogReading.moc"
