#include "CColorList.h"
#include "CDailyLog.h"
#include "CLogHistory.h"
#include "CMarkupEdit.h"
#include "FunctionLineHandler.h"
#include "LogLineWriter.h"
#include "LongLineLayout.h"
#include "MarkupFormat.h"
#include "MarkupLine.h"
#include "MarkupRunTable.h"
#include "ShownLineCut.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"
#include "protocol/IInputProbe.h"

#include <QtTest>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

// Flushes first, because appended lines are not in the document until then. Each block gives one
// string, so a document whose text ends in a line break gives an empty last string, which the
// expected lists below include.
QStringList Lines(CMarkupEdit& edit)
{
    edit.Flush();
    QStringList lines;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

// The format of the character at a position of the document.
QTextCharFormat FormatAt(CMarkupEdit& edit, int position)
{
    edit.Flush();
    QTextCursor cursor(edit.document());
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // has to stand one past the character asked for. The position must therefore belong to a real
    // character of the document.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// "r,g,b pt effects face offset" of a format.
QString Look(const QTextCharFormat& f)
{
    QString effects;
    effects += f.fontWeight() > QFont::Normal ? u'B' : u'-';
    effects += f.fontItalic() ? u'I' : u'-';
    effects += f.fontUnderline() ? u'U' : u'-';
    effects += f.fontStrikeOut() ? u'S' : u'-';
    const QColor c = f.foreground().color();
    // The effects and the face go in through one two-argument call, so a percent sign in a face
    // name cannot be taken for a place marker. An offset that was never set reads as 0, the same
    // as one set to 0.
    return QStringLiteral("%1,%2,%3 %4 %5 %6 %7")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(f.fontPointSize())
        .arg(effects, MarkupFormat::Face(f))
        .arg(f.intProperty(MarkupFormat::VerticalOffsetProperty));
}

// A line put in as each run builds its format anew: the base format with the runs before each
// piece applied, the line break in the format after the last run, then the overlays.
void InsertLineAsBuilt(QTextCursor& cursor, const CLogBuffer::Block& block)
{
    const int start = cursor.position();
    const bool unbreakable = LongLineLayout::KeepsUnwrapped(block.text);
    if (unbreakable) {
        QTextBlockFormat manual;
        manual.setNonBreakableLines(true);
        cursor.setBlockFormat(manual);
    }
    QTextCharFormat format = MarkupFormat::BaseFormat();
    const auto insert = [&](qsizetype from, qsizetype to) {
        if (LongLineLayout::DrawsUnshaped(block.text))
            format.setFontStyleStrategy(QFont::PreferNoShaping);
        cursor.insertText(block.text.mid(from, to - from), format);
    };
    qsizetype at = 0;
    for (const MarkupRun& run : block.runs) {
        if (run.position > at)
            insert(at, run.position);
        at = qMax<qsizetype>(at, run.position);
        MarkupFormat::ApplyRun(format, run);
    }
    if (at < block.text.size())
        insert(at, block.text.size());
    for (const OverlaySpan& span : block.overlays) {
        QTextCursor range(cursor.document());
        range.setPosition(start + span.start);
        range.setPosition(start + span.start + span.length, QTextCursor::KeepAnchor);
        QTextCharFormat overlay;
        overlay.setForeground(span.colour);
        if (span.bold)
            overlay.setFontWeight(QFont::Bold);
        range.mergeCharFormat(overlay);
    }
    cursor.insertText(QStringLiteral("\n"), format);
    if (unbreakable)
        cursor.setBlockFormat(QTextBlockFormat());
}

// Each block's format and its characters' formats, every property of them (user properties too,
// which the HTML leaves out); neighbouring fragments of one format count as one.
QStringList FormatDump(const QTextDocument& document)
{
    QStringList dump;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        QDebug(&line) << block.blockFormat().properties() << block.charFormat().properties();
        QString text;
        QMap<int, QVariant> properties;
        const auto flush = [&] {
            if (!text.isEmpty())
                QDebug(&line) << text << properties;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QMap<int, QVariant> next = fragment.charFormat().properties();
            if (next != properties) {
                flush();
                text.clear();
                properties = next;
            }
            text += fragment.text();
        }
        flush();
        dump << line;
    }
    return dump;
}

// The face is spelled out here instead of being asked from MarkupFormat, so a changed base face
// makes the formats rows fail.
const QString kBase = QStringLiteral("ＭＳ ゴシック");

// Looks at the events of the objects it is installed on.
class FunctionEventFilter : public QObject
{
public:
    explicit FunctionEventFilter(std::function<bool(QObject*, QEvent*)> filter) : m_filter(std::move(filter)) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

}

class TestMarkupEdit : public QObject
{
    Q_OBJECT

    CColorList colors;
    // Built from colors, so it has to stay declared after it: members are constructed in the order
    // of their declaration.
    MarkupRunTable runs{colors};

private slots:
    void init() { theApp().settings.Set(SettingValues()); }

    void trimming_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("firstShown");
        QTest::newRow("100 of 150") << 100 << 150 << 51;
        QTest::newRow("fewer than the limit") << 100 << 40 << 1;
        QTest::newRow("limit 1") << 1 << 5 << 5;
        QTest::newRow("limit 0 keeps the newest") << 0 << 5 << 5;
        QTest::newRow("negative limit") << -3 << 5 << 5;
    }

    void trimming()
    {
        QFETCH(int, limit);
        QFETCH(int, appended);
        QFETCH(int, firstShown);
        CMarkupEdit edit(runs);
        edit.SetLineLimit(limit);
        for (int i = 1; i <= appended; ++i)
            edit.AppendMarkupLine("line " + QByteArray::number(i));
        const QStringList lines = Lines(edit);
        // The empty line after the last line break counts as a line.
        QCOMPARE(lines.size(), appended - firstShown + 2);
        QCOMPARE(lines.first(), QStringLiteral("line %1").arg(firstShown));
        QCOMPARE(lines[lines.size() - 2], QStringLiteral("line %1").arg(appended));
        QCOMPARE(lines.last(), QString());
    }

    // The document after a batch is what appending and showing each line in turn leaves.
    void batchEqualsLineByLine()
    {
        CMarkupEdit batched(runs);
        CMarkupEdit single(runs);
        batched.SetLineLimit(7);
        single.SetLineLimit(7);
        const QList<QByteArray> script = {
            "/*color=red*/one", "plain:echo",   "two/*st=bold*/ bold",
            "three\r\n",        "plain:p1\np2", "four\nfive/*cl=blue*/ blue",
            "/*sz=large*/six",  "plain:p3",     "seven",
            "eight/*.*/ x",     "nine",         "ten /*ft=IPAGothic*/face",
            "plain:p4",
        };
        for (int round = 0; round < 3; ++round) {
            for (const QByteArray& line : script) {
                for (CMarkupEdit* edit : {&batched, &single}) {
                    if (line.startsWith("plain:"))
                        edit->AppendPlainLine(line.mid(6));
                    else
                        edit->AppendMarkupLine(line);
                }
                single.Flush();
            }
            batched.Flush();
            QCOMPARE(batched.document()->toHtml(), single.document()->toHtml());
        }
        // 7 lines of text after the last markup line, the plain line, the empty last line.
        QCOMPARE(Lines(batched).size(), 9);
    }

    // The same with random lines: tags, stray marks, line breaks of every kind, bad bytes.
    void randomBatchesEqualLineByLine()
    {
        const QList<QByteArray> pieces = {"/*cl=red*/", "/*.*/", "/*st=bold*/", "/*sz=small*/",
                                          "\r",         "\n",    "\r\n",        Sjis::fromUnicode(u"あい"),
                                          "\xff",       "abc ",  "/*",          "*/"};
        QRandomGenerator random(20011);
        for (const int limit : {0, 1, 5}) {
            CMarkupEdit batched(runs);
            CMarkupEdit single(runs);
            batched.SetLineLimit(limit);
            single.SetLineLimit(limit);
            for (int i = 0; i < 300; ++i) {
                QByteArray line;
                for (int n = random.bounded(6); n >= 0; --n)
                    line += pieces[random.bounded(int(pieces.size()))];
                const bool plain = random.bounded(4) == 0;
                for (CMarkupEdit* edit : {&batched, &single}) {
                    if (plain)
                        edit->AppendPlainLine(line);
                    else
                        edit->AppendMarkupLine(line);
                }
                single.Flush();
                if (random.bounded(20) == 0)
                    batched.Flush();
            }
            batched.Flush();
            QCOMPARE(batched.document()->toHtml(), single.document()->toHtml());
        }
    }

    // A line kept unread until it is shown reads as a line read as it comes: the same document, the
    // same history and the same bytes for the file, with the time prefix and on a dark palette too.
    void unreadLinesReadAsReadOnes_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("timePrefix");
        QTest::addColumn<bool>("dark");
        QTest::newRow("limit 5") << 5 << false << false;
        QTest::newRow("limit 1, time prefix") << 1 << true << false;
        QTest::newRow("limit 100, dark palette") << 100 << false << true;
    }

    void unreadLinesReadAsReadOnes()
    {
        QFETCH(int, limit);
        QFETCH(bool, timePrefix);
        QFETCH(bool, dark);
        const QList<QByteArray> pieces = {"/*cl=red*/",
                                          "/*.*/",
                                          "/*st=bold*/",
                                          "/*sz=small*/",
                                          "/*ft=IPAGothic*/",
                                          "/*cl=navy*/",
                                          "\r",
                                          "\n",
                                          "\x82",
                                          "\xA0",
                                          "/*",
                                          "*/",
                                          "/",
                                          "*",
                                          "abc ",
                                          "\x85\x40",
                                          Sjis::fromUnicode(u"あい")};
        struct Log
        {
            CMarkupEdit edit;
            CLogHistory history;
            FunctionLineHandler handler;
            QByteArrayList written;
            explicit Log(MarkupRunTable& runs) : edit(runs) { }
        };
        Log read(runs);
        Log unread(runs);
        unread.handler.readsEachLine = false;
        for (Log* log : {&read, &unread}) {
            log->edit.SetHistory(&log->history);
            log->edit.SetLineHandler(&log->handler);
            log->handler.write = [log](QByteArrayView line) { log->written.append(line.toByteArray()); };
            log->edit.SetLineLimit(limit);
            log->edit.SetTimePrefix(timePrefix);
            if (dark) {
                QPalette palette = log->edit.palette();
                palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
                palette.setColor(QPalette::Text, Qt::white);
                log->edit.setPalette(palette);
            }
        }
        QRandomGenerator random(4711);
        for (int i = 0; i < 2000; ++i) {
            QByteArray line;
            for (int n = random.bounded(8); n >= 0; --n)
                line += pieces[random.bounded(int(pieces.size()))];
            if (i == 1000)
                line = "/*cl=red*/" + QByteArray(ShownLineCut::kMaxShownChars + 10, 'x');  // shown cut
            const bool plain = random.bounded(6) == 0;
            for (Log* log : {&read, &unread}) {
                if (plain)
                    log->edit.AppendPlainLine(line);
                else
                    log->edit.AppendMarkupLine(line);
            }
            if (random.bounded(50) == 0) {
                read.edit.Flush();
                unread.edit.Flush();
            }
        }
        read.edit.Flush();
        unread.edit.Flush();
        QCOMPARE(unread.edit.document()->toHtml(), read.edit.document()->toHtml());
        QCOMPARE(unread.written, read.written);
        QCOMPARE(unread.history.EndSerial(), read.history.EndSerial());
        for (qint64 serial = read.history.FirstSerial(); serial < read.history.EndSerial(); ++serial) {
            const CLogBuffer::Block want = read.history.At(serial);
            const CLogBuffer::Block kept = unread.history.At(serial);
            QCOMPARE(kept.text, want.text);
            QCOMPARE(unread.history.Text(serial), read.history.Text(serial));
            QCOMPARE(kept.markup, want.markup);
            QCOMPARE(kept.runs.size(), want.runs.size());
            for (size_t r = 0; r < kept.runs.size(); ++r) {
                QCOMPARE(kept.runs[r].kind, want.runs[r].kind);
                QCOMPARE(kept.runs[r].position, want.runs[r].position);
                QCOMPARE(kept.runs[r].value3, want.runs[r].value3);
            }
        }
    }

    // What the log keeps of each line (text, runs, which kind of line) is what reading the markup,
    // applying the CR/LF rule to the bytes and decoding them piece by piece between the runs gives.
    void linesKeptAreTheBytesDecoded()
    {
        const QList<QByteArray> pieces = {"/*cl=red*/",
                                          "/*.*/",
                                          "/*st=bold*/",
                                          "/**/",
                                          "\r",
                                          "\n",
                                          "\r\n",
                                          "\x82",
                                          "\xA0",
                                          "\xB1",
                                          "/*",
                                          "*/",
                                          "/",
                                          "*",
                                          "abc ",
                                          "\x85\x40",
                                          Sjis::fromUnicode(u"あい")};
        QRandomGenerator random(1999);
        CMarkupEdit edit(runs);
        CLogHistory history;
        edit.SetHistory(&history);
        CLogHistory expected;
        CLogBuffer steps;
        steps.SetHistory(&expected);
        steps.Start(0);
        MarkupRunTable table(colors);
        for (int i = 0; i < 20000; ++i) {
            QByteArray line;
            for (int n = random.bounded(8); n >= 0; --n)
                line += pieces[random.bounded(int(pieces.size()))];
            const qint64 first = history.EndSerial();
            if (random.bounded(5) == 0) {
                edit.AppendPlainLine(line);
                steps.AppendPlain(MarkupLine::Plain(line.endsWith('\n') ? line : line + '\n'));
            } else {
                edit.AppendMarkupLine(line);
                QByteArray plain = table.ParseMarkup(line);
                if (plain.endsWith('\r'))
                    plain.chop(1);
                if (plain.endsWith('\n'))
                    plain.chop(1);
                steps.AppendMarkup(MarkupLine::Decode(plain + '\n', table), 100);
            }
            const QByteArray what = line.toHex(' ');
            QVERIFY2(history.EndSerial() == expected.EndSerial(), what.constData());
            for (qint64 serial = first; serial < history.EndSerial(); ++serial) {
                const CLogBuffer::Block kept = history.At(serial);
                const CLogBuffer::Block want = expected.At(serial);
                QVERIFY2(kept.text == want.text && kept.markup == want.markup, what.constData());
                QVERIFY2(kept.runs.size() == want.runs.size(), what.constData());
                for (size_t r = 0; r < kept.runs.size(); ++r) {
                    QVERIFY2(kept.runs[r].kind == want.runs[r].kind, what.constData());
                    QVERIFY2(kept.runs[r].position == want.runs[r].position, what.constData());
                }
            }
        }
    }

    // Timed batches go into the document in steps while more lines arrive; the end is the same.
    void timedStepsEqualOneFlush()
    {
        CMarkupEdit timed(runs);
        CMarkupEdit single(runs);
        timed.SetLineLimit(3000);
        single.SetLineLimit(3000);
        timed.resize(400, 300);
        timed.show();
        long n = 0;
        bool sawStep = false;
        for (int round = 0; round < 12; ++round) {
            for (int i = 0; i < 1500; ++i, ++n) {
                const QByteArray line = n % 3 ? "line " + QByteArray::number(n)
                                              : "/*cl=red*/red " + QByteArray::number(n) + "/*st=bold*/ bold";
                timed.AppendMarkupLine(line);
                single.AppendMarkupLine(line);
            }
            single.Flush();
            // Some turns of the event loop: the timer takes a batch and applies part of it.
            for (int turn = 0; turn < 5; ++turn) {
                QTest::qWait(CMarkupEdit::kFlushMs + 5);
                const int lines = timed.document()->blockCount();
                sawStep = sawStep || (timed.HasPendingLines() && lines > 1);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!timed.HasPendingLines(), 20000);
        QCOMPARE(timed.document()->toHtml(), single.document()->toHtml());
        QCOMPARE(timed.textCursor().position(), timed.document()->lastBlock().position());
        if (!sawStep)
            qInfo("every batch fitted in one step on this machine");
    }

    // After timed batches (several steps each) and flushes, the view is at the end of the log: the
    // newest line is on the screen at its bottom, the caret at the start of the empty line after it,
    // and a view scrolled sideways is back at the start of the lines. Nothing is painted between two
    // steps of a batch, nor is the scroll range worked out there.
    void batchesEndAtTheEnd_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("limit");
        QTest::newRow("unwrapped, log_cnt 50") << false << 50;
        QTest::newRow("unwrapped, log_cnt 3000") << false << 3000;
        QTest::newRow("wrapped, log_cnt 50") << true << 50;
        QTest::newRow("wrapped, log_cnt 3000") << true << 3000;
    }

    void batchesEndAtTheEnd()
    {
        QFETCH(bool, wrap);
        QFETCH(int, limit);
        CMarkupEdit edit(runs);
        edit.SetLogWrap(wrap);
        edit.SetLineLimit(limit);
        edit.resize(300, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        int flushes = 0;
        int ranges = 0;
        QString flushedLast;
        QStringList paintedMidBatch;
        const auto lastLine = [&] { return edit.document()->lastBlock().previous().text(); };
        connect(&edit, &CMarkupEdit::linesFlushed, this, [&] {
            ++flushes;
            flushedLast = lastLine();
        });
        // The scroll range follows the document once its batch is whole, not at every step.
        connect(edit.verticalScrollBar(), &QScrollBar::rangeChanged, this, [&] { ranges += edit.HasPendingLines(); });
        FunctionEventFilter paints([&](QObject*, QEvent* event) {
            if (event->type() == QEvent::Paint && lastLine() != flushedLast)
                paintedMidBatch << lastLine();
            return false;
        });
        edit.viewport()->installEventFilter(&paints);
        // The scroll bars the long lines bring are there from the start.
        edit.AppendMarkupLine("first" + QByteArray(" long").repeated(40));
        edit.Flush();
        QTest::qWait(20);
        long n = 0;
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 2000; ++i, ++n) {
                // Every 7th line is long: it wraps, or it widens the scroll range sideways.
                const QByteArray line =
                    "line " + QByteArray::number(n) + (n % 7 ? "" : QByteArray(" long").repeated(40));
                edit.AppendMarkupLine(line);
            }
            edit.horizontalScrollBar()->setValue(edit.horizontalScrollBar()->maximum() / 2);
            if (round == 3)
                edit.Flush();
            QTRY_VERIFY_WITH_TIMEOUT(!edit.HasPendingLines(), 20000);
            QTest::qWait(20);  // the batch's paint
            QCOMPARE(lastLine().section(u' ', 0, 1), QStringLiteral("line %1").arg(n - 1));
            QCOMPARE(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
            QCOMPARE(edit.textCursor().position(), edit.document()->lastBlock().position());
            QCOMPARE(edit.horizontalScrollBar()->value(), 0);
            // The newest line's end and the caret after it are on the screen, the caret at its bottom.
            QTextCursor newestEnd(edit.document()->lastBlock().previous());
            newestEnd.movePosition(QTextCursor::EndOfBlock);
            const QRect screen = edit.viewport()->rect();
            const QRect caret = edit.cursorRect();
            QVERIFY2(
                screen.contains(caret),
                qPrintable(
                    QStringLiteral("caret %1 – %2 in %3").arg(caret.top()).arg(caret.bottom()).arg(screen.height())));
            QVERIFY(caret.bottom() + caret.height() >= screen.bottom());
            QVERIFY(edit.cursorRect(newestEnd).top() >= 0);
        }
        QVERIFY(paintedMidBatch.isEmpty());
        QCOMPARE(ranges, 0);
        QVERIFY(flushes >= 6);
    }

    // Lines that trim what a half-applied batch would put in arrive: once the link has caught up, the
    // batch leaves out the lines they trim, and ends unshown when they replace it all. The document
    // is what one flush of everything leaves.
    void supersededBatchEqualsOneFlush_data()
    {
        QTest::addColumn<int>("more");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("batches");
        QTest::newRow("pending lines replace the batch") << 200 << QStringLiteral("line 351") << 1;
        QTest::newRow("pending lines trim part of it") << 30 << QStringLiteral("line 181") << 2;
    }

    void supersededBatchEqualsOneFlush()
    {
        QFETCH(int, more);
        QFETCH(QString, first);
        QFETCH(int, batches);
        struct AlwaysWaiting : IInputProbe
        {
            bool InputWaiting() override { return true; }  // one line a step
        } probe;
        CMarkupEdit timed(runs);
        CMarkupEdit single(runs);
        timed.SetInputProbe(&probe);
        timed.SetLineLimit(50);
        single.SetLineLimit(50);
        int flushes = 0;
        connect(&timed, &CMarkupEdit::linesFlushed, this, [&] { ++flushes; });
        const auto append = [&](int from, int to) {
            for (int i = from; i <= to; ++i) {
                const QByteArray line = (i % 2 ? "/*cl=red*/line " : "line ") + QByteArray::number(i);
                timed.AppendMarkupLine(line);
                single.AppendMarkupLine(line);
            }
        };
        append(1, 200);
        while (timed.document()->blockCount() <= 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(timed.HasPendingLines());
        append(201, 200 + more);
        // Caught up: at the next step, only the 50 lines the document will hold are left to put in.
        const int before = timed.PendingBlocks();
        QVERIFY(before > 51);
        timed.ShowPendingSoon();
        QTRY_VERIFY(timed.PendingBlocks() != before);
        QVERIFY(timed.PendingBlocks() <= 50);
        QTRY_VERIFY_WITH_TIMEOUT(!timed.HasPendingLines(), 20000);
        single.Flush();
        QCOMPARE(timed.document()->toHtml(), single.document()->toHtml());
        QCOMPARE(timed.document()->firstBlock().text(), first);
        QCOMPARE(flushes, batches);
    }

    // Lines that come faster than they go in, without a pause: the steps wait, and still a batch is
    // shown now and then, with lines of the flood.
    void floodWithoutPauseStillShows()
    {
        CMarkupEdit edit(runs);
        edit.SetLineLimit(50);
        int flushes = 0;
        connect(&edit, &CMarkupEdit::linesFlushed, this, [&] { ++flushes; });
        long n = 0;
        QTimer flood;
        connect(&flood, &QTimer::timeout, this, [&] {
            for (int i = 0; i < 200; ++i, ++n)
                edit.AppendMarkupLine("line " + QByteArray::number(n));
        });
        flood.start(1);
        QTRY_VERIFY_WITH_TIMEOUT(flushes >= 3, 20000);
        flood.stop();
        QVERIFY(edit.document()->blockCount() > 1);
        QVERIFY(edit.document()->firstBlock().text().startsWith(u"line "));
    }

    // A batch that replaces every line leaves the document set up as it was (font, wrapping, margin),
    // with what a document that only ever held the new lines has; a batch that keeps some lines too.
    void replacingEveryLine_data()
    {
        QTest::addColumn<int>("kept");
        QTest::newRow("every line replaced") << 0;
        QTest::newRow("one line kept") << 1;
    }

    void replacingEveryLine()
    {
        QFETCH(int, kept);
        CMarkupEdit edit(runs);
        CMarkupEdit fresh(runs);
        for (CMarkupEdit* e : {&edit, &fresh}) {
            e->resize(300, 200);
            e->SetLineLimit(5);
            e->SetLogWrap(true);
            QFont font = e->document()->defaultFont();
            font.setPointSize(font.pointSize() + 7);
            e->document()->setDefaultFont(font);
            e->document()->setDocumentMargin(9);
        }
        edit.show();
        for (int i = 1; i <= 5; ++i)
            edit.AppendMarkupLine("/*cl=red*/old /*st=bold*/" + QByteArray::number(i));
        edit.Flush();
        const QFont font = edit.document()->defaultFont();
        if (kept)
            fresh.AppendMarkupLine("/*cl=red*/old /*st=bold*/5");
        for (int i = 1; i <= 5 - kept; ++i) {
            edit.AppendMarkupLine("new " + QByteArray::number(i));
            fresh.AppendMarkupLine("new " + QByteArray::number(i));
        }
        edit.Flush();
        fresh.Flush();
        QCOMPARE(Lines(edit), Lines(fresh));
        QCOMPARE(Lines(edit).first(), kept ? QStringLiteral("old 5") : QStringLiteral("new 1"));
        QCOMPARE(edit.document()->toHtml(), fresh.document()->toHtml());
        QCOMPARE(edit.document()->defaultFont(), font);
        QCOMPARE(edit.document()->documentMargin(), 9.0);
        QCOMPARE(edit.document()->defaultTextOption().wrapMode(), fresh.document()->defaultTextOption().wrapMode());
        QCOMPARE(edit.textCursor().position(), edit.document()->lastBlock().position());
        QCOMPARE(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
        QCOMPARE(Look(FormatAt(edit, edit.document()->lastBlock().position() - 2)),
                 Look(FormatAt(fresh, fresh.document()->lastBlock().position() - 2)));
    }

    // While a key waits, a timed step stops after the line it is putting in; the batch still ends whole.
    void stepGivesWayToWaitingInput()
    {
        struct AlwaysWaiting : IInputProbe
        {
            CMarkupEdit* edit = nullptr;
            QList<int> linesAtLook;  // of the 20
            bool InputWaiting() override
            {
                linesAtLook << 20 - edit->PendingBlocks();
                return true;
            }
        } probe;
        theApp().settings.Set(&SettingValues::log_cnt, 100);
        CMarkupEdit timed(runs);
        CMarkupEdit single(runs);
        probe.edit = &timed;
        timed.SetInputProbe(&probe);
        QList<int> expected;
        for (int i = 1; i <= 20; ++i) {
            const QByteArray line = "/*cl=red*/line " + QByteArray::number(i);
            timed.AppendMarkupLine(line);
            single.AppendMarkupLine(line);
            if (i < 20)
                expected << i;
        }
        QTRY_VERIFY(!timed.HasPendingLines());
        QCOMPARE(probe.linesAtLook, expected);
        single.Flush();
        QCOMPARE(timed.document()->toHtml(), single.document()->toHtml());
        // A flush asked for puts everything in at once.
        probe.linesAtLook.clear();
        timed.AppendMarkupLine("flushed");
        timed.Flush();
        QVERIFY(probe.linesAtLook.isEmpty());
    }

    // A decorator amends the runs of server lines before they are shown, only of those shown.
    void decoratorAmendsShownLines()
    {
        CMarkupEdit edit(runs);
        edit.SetLineLimit(3);
        QStringList decorated;
        FunctionLineHandler handler;
        edit.SetLineHandler(&handler);
        handler.decorate = [&](CLogBuffer::Block& line) {
            decorated << line.text;
            if (const qsizetype at = line.text.indexOf(u"goblin"); at >= 0) {
                MarkupRun run;
                run.kind = MarkupRun::Colour;
                run.value1 = 255;
                run.position = int(at);
                line.runs.insert(line.runs.begin(), run);
            }
        };
        for (int i = 1; i <= 5; ++i)
            edit.AppendMarkupLine("line " + QByteArray::number(i) + (i == 4 ? " a goblin" : ""));
        edit.AppendPlainLine("<SEND> [look]");
        QCOMPARE(Lines(edit), (QStringList{"line 3", "line 4 a goblin", "line 5", "<SEND> [look]", ""}));
        QCOMPARE(decorated, (QStringList{"line 3", "line 4 a goblin", "line 5"}));
        QCOMPARE(FormatAt(edit, 7 + 8).foreground().color(), QColor(0, 0, 0));
        QCOMPARE(FormatAt(edit, 7 + 9).foreground().color(), QColor(255, 0, 0));
    }

    // A key that becomes a game command reaches the filter while lines still wait; they follow.
    void gameKeyBeforePendingLines()
    {
        CMarkupEdit edit(runs);
        edit.show();
        QList<bool> pendingAtKey;
        FunctionKeyFilter filter([&](CMarkupEdit& source, QKeyEvent& event) {
            pendingAtKey << source.HasPendingLines();
            return event.key() == Qt::Key_8;  // the game command
        });
        edit.SetKeyFilter(&filter);
        edit.AppendMarkupLine("waiting");
        QTest::keyClick(&edit, Qt::Key_8, Qt::KeypadModifier);
        QCOMPARE(pendingAtKey, QList<bool>{true});
        QTRY_VERIFY(!edit.HasPendingLines());
        QCOMPARE(edit.document()->firstBlock().text(), QStringLiteral("waiting"));
        // A key the control handles sees the lines first.
        edit.AppendMarkupLine("second");
        QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(pendingAtKey, (QList<bool>{true, true}));
        QVERIFY(!edit.HasPendingLines());
    }

    // The position counts characters of the shown line, with the tags already taken out; the look
    // is written in the form that Look returns.
    void formats_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("look");
        QTest::newRow("unmarked") << QByteArray("abc") << 1 << "0,0,0 9 ---- " + kBase + " 0";
        QTest::newRow("red from the tag") << QByteArray("ab/*color=red*/cd") << 2 << "255,0,0 9 ---- " + kBase + " 0";
        QTest::newRow("before the tag") << QByteArray("ab/*color=red*/cd") << 1 << "0,0,0 9 ---- " + kBase + " 0";
        QTest::newRow("back to black") << QByteArray("/*color=red*/abc/*color=.*/def") << 3
                                       << "0,0,0 9 ---- " + kBase + " 0";
        // Large is 15 points and small 7, against 9 for normal text, and both carry a vertical
        // offset of 1 where normal text has 0.
        QTest::newRow("gold large bold") << QByteArray("/*cl=gold sz=large st=bold*/X") << 0
                                         << "255,215,0 15 B--- " + kBase + " 1";
        QTest::newRow("small raised") << QByteArray("/*size=small*/a/*.*/b") << 0 << "0,0,0 7 ---- " + kBase + " 1";
        QTest::newRow("reset") << QByteArray("/*size=small*//*cl=red*/a/*.*/b") << 1 << "0,0,0 9 ---- " + kBase + " 0";
        // A style tag adds its effect to those already on, so the b is bold and italic. Only the
        // plain style in the next row takes effects off again.
        QTest::newRow("effects accumulate")
            << QByteArray("/*st=bold*/a/*st=italic*/b") << 1 << "0,0,0 9 BI-- " + kBase + " 0";
        QTest::newRow("plain style clears")
            << QByteArray("/*st=bold*/a/*st=under*/b/*st=.*/c") << 2 << "0,0,0 9 ---- " + kBase + " 0";
        QTest::newRow("reset keeps the face")
            << QByteArray("/*ft=IPAGothic*/a/*.*/b") << 1 << "0,0,0 9 ---- IPAGothic 0";
        // The short key is read once in a tag, so cl=blue yields no run and the a is red. The gold
        // run starts one character later and does not reach back to it.
        QTest::newRow("later run wins") << QByteArray("/*cl=red cl=blue*/a/*color=gold*/b") << 0
                                        << "255,0,0 9 ---- " + kBase + " 0";
        // Each of the three characters takes two bytes in Shift-JIS, so the tag stands at byte 6
        // of the plain text but at character 3. The run has to be converted or the colour would
        // start too late.
        QTest::newRow("Japanese before the tag")
            << Sjis::fromUnicode(u"あいう/*cl=red*/え") << 3 << "255,0,0 9 ---- " + kBase + " 0";
        QTest::newRow("bad byte shifts nothing")
            << QByteArray("\xff\xa0/*cl=red*/abc") << 2 << "255,0,0 9 ---- " + kBase + " 0";
    }

    void formats()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, position);
        QFETCH(QString, look);
        CMarkupEdit edit(runs);
        edit.AppendMarkupLine("first line");
        edit.AppendMarkupLine(line);
        edit.Flush();
        const int start = edit.document()->findBlockByNumber(1).position();
        QCOMPARE(Look(FormatAt(edit, start + position)), look);
    }

    void badBytesAreReplacementCharacters()
    {
        CMarkupEdit edit(runs);
        edit.AppendMarkupLine(QByteArray("a\xff/*cl=red*/b\x85\x40/*cl=blue*/c"));
        const QString text = Lines(edit).first();
        QVERIFY2(text.startsWith(u'a') && text.endsWith(u'c') && text.contains(QChar::ReplacementCharacter),
                 qPrintable(text));
        const int b = int(text.indexOf(u'b'));
        QCOMPARE(FormatAt(edit, b).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(FormatAt(edit, int(text.size()) - 1).foreground().color(), QColor(0, 0, 255));
    }

    // One line break at the end of the appended bytes takes the place of the break the edit adds
    // itself, so "abc" and "abc" with CR LF look the same. Any further break stays as an empty
    // line.
    void lineBreaks_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("abc\r\n") << QStringList{"abc", ""};
        QTest::newRow("CR") << QByteArray("abc\r") << QStringList{"abc", ""};
        QTest::newRow("two LF keep one empty line") << QByteArray("abc\n\n") << QStringList{"abc", "", ""};
        QTest::newRow("LF inside") << QByteArray("a\nb") << QStringList{"a", "b", ""};
    }

    void lineBreaks()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, lines);
        CMarkupEdit edit(runs);
        edit.AppendMarkupLine(line);
        QCOMPARE(Lines(edit), lines);
    }

    void timePrefix()
    {
        QCOMPARE(CMarkupEdit::FormatLogTime(QTime(9, 5)), QByteArray("09:05 : "));
        CMarkupEdit edit(runs);
        edit.SetTimePrefix(true);
        QByteArrayList written;
        FunctionLineHandler handler;
        handler.write = [&](QByteArrayView line) { written << line.toByteArray(); };
        edit.SetLineHandler(&handler);
        edit.AppendMarkupLine("/*cl=red*/abc");
        const QString line = Lines(edit).first();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d : abc$")).match(line).hasMatch(), qPrintable(line));
        // The prefix takes part in the positions: the run stands after it.
        QCOMPARE(FormatAt(edit, 8).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(FormatAt(edit, 7).foreground().color(), QColor(0, 0, 0));
        QCOMPARE(written.size(), 1);
        QVERIFY(written.first().endsWith("abc\n"));
    }

    void plainLinesNeitherTrimNorWrite()
    {
        CMarkupEdit edit(runs);
        edit.SetLineLimit(2);
        int written = 0;
        FunctionLineHandler handler;
        handler.write = [&](QByteArrayView) { ++written; };
        edit.SetLineHandler(&handler);
        edit.AppendPlainLine("#unknown 1");
        edit.AppendPlainLine("<SEND> [look]");
        edit.AppendPlainLine("three\n");
        QCOMPARE(Lines(edit), (QStringList{"#unknown 1", "<SEND> [look]", "three", ""}));
        QCOMPARE(written, 0);
        edit.AppendMarkupLine("/*cl=red*/four");
        QCOMPARE(Lines(edit), (QStringList{"three", "four", ""}));
        QCOMPARE(written, 1);
        QCOMPARE(FormatAt(edit, 6).foreground().color(), QColor(255, 0, 0));
    }

    void logFile()
    {
        QTemporaryDir dir;
        QCOMPARE(CDailyLogFile::FileName(QDate(2001, 3, 15)), QStringLiteral("log20010315.txt"));
        const QString path = dir.filePath(CDailyLogFile::FileName(QDate(2001, 3, 15)));
        {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("earlier\r\n");
        }
        CDailyLog file(theApp().settings);
        file.Open(dir.path(), QDate(2001, 3, 15));
        QVERIFY(file.File().IsOpen());
        CMarkupEdit edit(runs);
        FunctionLineHandler handler;
        handler.write = [&](QByteArrayView line) { file.WriteLine(line); };
        edit.SetLineHandler(&handler);
        edit.SetLineLimit(2);
        edit.AppendMarkupLine("/*cl=red*/abc");
        edit.AppendMarkupLine("   \t ");
        edit.AppendMarkupLine("  def  \r\n");
        edit.AppendPlainLine("<SEND> [look]");
        edit.AppendMarkupLine("one\ntwo");  // a text file: every line break is CR LF
        edit.AppendMarkupLine(Sjis::fromUnicode(u"あいう"));
        theApp().settings.Set(&SettingValues::log_save, false);
        edit.AppendMarkupLine("not saved");
        file.Flush();
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), "earlier\r\nabc\r\ndef\r\none\r\ntwo\r\n" + Sjis::fromUnicode(u"あいう") + "\r\n");
    }

    // Lines past the write-ahead go to the file while later ones gather: after a flush the file holds
    // every line in order, across several hand-overs and a file opened again.
    void logFileWritesAheadInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QByteArray expected;
        CDailyLogFile file;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(file.OpenPath(path));
            for (int i = 0; expected.size() < (round + 1) * 3 * CDailyLogFile::kWriteAhead; ++i) {
                const QByteArray line = "line " + QByteArray::number(round) + ' ' + QByteArray::number(i);
                QVERIFY(file.WriteLine(line));
                expected += line + "\r\n";
            }
            QVERIFY(file.Flush());
            QFile check(path);
            QVERIFY(check.open(QIODevice::ReadOnly));
            QCOMPARE(check.readAll(), expected);
        }
        QVERIFY(file.Close());
    }

    void logFileFailures_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("a line, at the flush") << 1;
        QTest::newRow("written ahead, on the writer thread") << 60000;
    }

    void logFileFailures()
    {
        QFETCH(int, lines);
        CDailyLogFile file;
        QVERIFY(!file.Open(QStringLiteral("/nonexistent/folder"), QDate(2001, 3, 15)));
        QVERIFY(!file.IsOpen());
        QVERIFY(file.WriteLine("nothing open, nothing written"));
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        QVERIFY(file.OpenPath(QStringLiteral("/dev/full")));
        // One failure is said once: the file is closed then, and later lines do nothing.
        int failures = 0;
        for (int i = 0; i < lines; ++i)
            failures += file.WriteLine("a line of the daily log") ? 0 : 1;
        failures += file.Flush() ? 0 : 1;
        QCOMPARE(failures, 1);
        QVERIFY(!file.IsOpen());
    }

    void downOnLastLineOpensALine()
    {
        CMarkupEdit edit(runs);
        edit.setPlainText(QStringLiteral("first\nlast"));
        QTextCursor cursor(edit.document());
        edit.setTextCursor(cursor);
        QTest::keyClick(&edit, Qt::Key_Down);
        QCOMPARE(edit.document()->blockCount(), 2);
        QCOMPARE(edit.textCursor().block().text(), QStringLiteral("last"));
        QTest::keyClick(&edit, Qt::Key_Down);
        QCOMPARE(Lines(edit), (QStringList{"first", "last", ""}));
        QCOMPARE(edit.textCursor().position(), edit.document()->characterCount() - 1);
    }

    void encodeCaretLine_data()
    {
        QTest::addColumn<QString>("pieces");  // text|colour|points|effects|face per piece, ";" between
        QTest::addColumn<QByteArray>("markup");
        QTest::newRow("default format") << "look|0,0,0|9||" << QByteArray("look");
        QTest::newRow("red word") << "hello |0,0,0|9||;world|255,0,0|9||;!|0,0,0|9||"
                                  << QByteArray("hello /*color=red*/world/*color=.*/!");
        // The font comes last because a face name runs to the end of its tag; a key after it would
        // be read as part of the name.
        QTest::newRow("bold large face") << "ab|0,0,0|15|B|IPAGothic"
                                         << QByteArray("/*style=bold size=large font=IPAGothic*/ab");
        // A colour the table has no name for cannot be written, so it is encoded as the base
        // colour.
        QTest::newRow("colour without a name") << "x|1,2,3|9||" << QByteArray("/*color=.*/x");
        // A tag can add effects but only clear them all together. From b to c bold goes off while
        // italic stays, which gives no tag, so b and c stand together; at d no effect is left and
        // the plain style is written.
        QTest::newRow("effects added, none removed") << "a|0,0,0|9|B|;b|0,0,0|9|BI|;c|0,0,0|9|I|;d|0,0,0|9||"
                                                     << QByteArray("/*style=bold*/a/*style=italic*/bc/*style=.*/d");
        QTest::newRow("two effects at once") << "a|0,0,0|9|BU|" << QByteArray("/*style=boldstyle=under*/a");
        // With 7, 9 and 15 points for the three sizes, 12 lies midway between normal and large and
        // 8 midway between small and normal. Both are written as small, so a, b and c share one
        // tag.
        QTest::newRow("ties are small") << "a|0,0,0|12||;b|0,0,0|8||;c|0,0,0|7||;d|0,0,0|9||"
                                        << QByteArray("/*size=small*/abc/*size=.*/d");
        QTest::newRow("Japanese text") << QString::fromUtf8("あ|0,0,0|9||;い|0,0,255|9||")
                                       << Sjis::fromUnicode(u"あ/*color=blue*/い");
    }

    void encodeCaretLine()
    {
        QFETCH(QString, pieces);
        QFETCH(QByteArray, markup);
        CMarkupEdit edit(runs);
        QTextCursor cursor(edit.document());
        cursor.insertText(QStringLiteral("an earlier line\n"), MarkupFormat::BaseFormat());
        for (const QString& piece : pieces.split(u';')) {
            const QStringList f = piece.split(u'|');
            QTextCharFormat format = MarkupFormat::BaseFormat();
            const QStringList rgb = f[1].split(u',');
            format.setForeground(QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()));
            format.setFontPointSize(f[2].toDouble());
            format.setFontWeight(f[3].contains(u'B') ? QFont::Bold : QFont::Normal);
            format.setFontItalic(f[3].contains(u'I'));
            format.setFontUnderline(f[3].contains(u'U'));
            if (!f[4].isEmpty())
                format.setFontFamilies(QStringList{f[4]});
            cursor.insertText(f[0], format);
        }
        edit.setTextCursor(cursor);
        QCOMPARE(edit.EncodeCaretLine(), markup);
    }

    // The quick path for ASCII text gives what the codec gives for printable text (the codec
    // follows the IBM order for the control bytes 0x1A, 0x1C and 0x7F).
    void asciiDecodesLikeTheCodec()
    {
        QByteArray all("\t\r\n");
        for (int b = 0x20; b < 0x7F; ++b)
            all.append(char(b));
        QString quick;
        AppendDecoded(quick, all);
        QCOMPARE(quick, Sjis::toUnicode(all));
    }

    // A long stretch with nowhere to break is laid out unwrapped (wrapping it takes time quadratic in
    // its length); lines that can break, long or short, wrap.
    void unbreakableStretchIsNotWrapped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("wraps");
        QByteArray keys;
        // 8000 keys of 5 bytes make exactly 40,000. Outside a tag they are ordinary text, so the
        // line is shown as it stands and offers no blank to break at.
        while (keys.size() < 40000)
            keys += "font=";
        QByteArray words;
        while (words.size() < 40000)
            words += "a few words ";
        QTest::newRow("40,000 bytes of keys") << keys << false;
        QTest::newRow("the keys after a word") << "word " + keys << false;
        QTest::newRow("40,000 bytes of words") << words << true;
        // The same text at a fifth of the length still wraps, so it is the length of the stretch
        // that decides, not the lack of blanks alone.
        QTest::newRow("8,000 bytes of keys") << keys.left(8000) << true;
    }

    void unbreakableStretchIsNotWrapped()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, wraps);
        CMarkupEdit edit(runs);
        edit.SetLineLimit(10);
        edit.SetLogWrap(true);
        edit.resize(595, 356);
        edit.AppendMarkupLine("before");
        edit.AppendMarkupLine(line);
        edit.AppendMarkupLine("after");
        QCOMPARE(Lines(edit), (QStringList{"before", QString::fromLatin1(line), "after", QString()}));
        const QTextBlock block = edit.document()->findBlockByNumber(1);
        QCOMPARE(!block.blockFormat().nonBreakableLines(), wraps);
        for (const QTextBlock& other : {block.previous(), block.next(), edit.document()->lastBlock()})
            QVERIFY(!other.blockFormat().nonBreakableLines());
        if (wraps)
            QVERIFY(block.layout()->lineCount() > 1);
    }

    // Shown with log_wrap on, the non-breakable line is laid out as one line, the others wrap.
    void unbreakableStretchIsShownUnwrapped()
    {
        CMarkupEdit edit(runs);
        edit.SetLineLimit(10);
        edit.SetLogWrap(true);
        edit.resize(595, 356);
        edit.show();
        QByteArray keys;
        while (keys.size() < 40000)
            keys += "font=";
        QByteArray words;
        while (words.size() < 2000)
            words += "a few words ";
        edit.AppendMarkupLine(keys);
        edit.AppendMarkupLine(words);
        edit.Flush();
        edit.verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const QTextBlock unbreakable = edit.document()->firstBlock();
        QVERIFY(unbreakable.blockFormat().nonBreakableLines());
        QCOMPARE(unbreakable.layout()->lineCount(), 1);
        QVERIFY(unbreakable.next().layout()->lineCount() > 1);
    }

    // A line longer than the shown bound is shown cut with the mark; the daily log file has it whole and
    // the history up to its own bound. Highlight rules see what is shown; formats past the cut go.
    void longLineIsShownCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shownChars");  // of the line's own text; -1: all of it
        QTest::newRow("at the bound") << int(ShownLineCut::kMaxShownChars) << -1;
        QTest::newRow("one over") << int(ShownLineCut::kMaxShownChars) + 1 << int(ShownLineCut::kMaxShownChars);
        QTest::newRow("a megabyte") << (1 << 20) << int(ShownLineCut::kMaxShownChars);
    }

    void longLineIsShownCut()
    {
        QFETCH(int, length);
        QFETCH(int, shownChars);
        CMarkupEdit edit(runs);
        edit.SetLineLimit(10);
        CLogHistory history;
        edit.SetHistory(&history);
        QByteArray written;
        QString decorated;
        FunctionLineHandler handler;
        handler.write = [&](QByteArrayView line) { written = line.toByteArray(); };
        handler.decorate = [&](CLogBuffer::Block& line) {
            decorated = line.text;
            line.overlays.push_back({int(ShownLineCut::kMaxShownChars) - 10, 10, QColor(255, 0, 0), true});
        };
        edit.SetLineHandler(&handler);
        QByteArray text(length - 4, 'x');
        text += "tail";
        edit.AppendMarkupLine("/*cl=red*/head" + text.mid(4, 40000) + "/*cl=blue*/" + text.mid(40004) + "/*cl=.*/");
        const QString whole = "head" + QString::fromLatin1(text.mid(4));
        const QString mark = QStringLiteral(" …（以下略）");
        const QString shown = shownChars < 0 ? whole : whole.left(shownChars) + mark;
        QCOMPARE(Lines(edit), (QStringList{shown, QString()}));
        QCOMPARE(decorated, shown);
        QCOMPARE(written, "head" + text.mid(4) + '\n');
        const int kept = int(qMin<qsizetype>(length, CLogHistory::kMaxLineChars));
        QCOMPARE(history.Text(0).toString(), kept < length ? whole.left(kept) + mark : whole);
        if (shownChars < 0)
            return;
        QCOMPARE(FormatAt(edit, shownChars - 1).foreground().color(), QColor(255, 0, 0));
        QVERIFY(FormatAt(edit, shownChars - 1).fontWeight() > QFont::Normal);
        QCOMPARE(FormatAt(edit, 40003).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(FormatAt(edit, 40004).foreground().color(), QColor(0, 0, 255));
        // The mark: no highlight, the format the text had at the cut.
        for (int at = shownChars; at < shownChars + int(mark.size()); ++at) {
            QVERIFY(FormatAt(edit, at).fontWeight() <= QFont::Normal);
            QCOMPARE(FormatAt(edit, at).foreground().color(), QColor(0, 0, 255));
        }
    }

    // The cut never splits a surrogate pair, and runs and overlays end with the text kept.
    void cutKeepsPairsAndSpans()
    {
        CLogBuffer::Block block;
        block.text = QString(9, 'a') + QString::fromUtf16(u"\U0001F600") + "bc";  // the pair at 9 and 10
        MarkupRun inside;
        inside.kind = MarkupRun::Bold;
        inside.position = 3;
        MarkupRun atCut = inside;
        atCut.position = 9;
        block.runs = {inside, atCut};
        block.overlays = {{2, 20, QColor(1, 2, 3), false}, {9, 2, QColor(4, 5, 6), false}};
        ShownLineCut::Cut(block, 10);
        QCOMPARE(block.text, QString(9, 'a') + QStringLiteral(" …（以下略）"));
        QCOMPARE(block.runs.size(), size_t(1));
        QCOMPARE(block.runs[0].position, 3);
        QCOMPARE(block.overlays, (std::vector<OverlaySpan>{{2, 7, QColor(1, 2, 3), false}}));
    }

    // Random lines with every kind of run, runs on one position, at the end and past the kinds,
    // overlays, long lines, at the end of a document and in front of its first line: InsertLine
    // and a LogLineWriter give each character the format built from its runs (they reuse the formats
    // built before, and make room for new ones past their bound).
    void insertedFormatsAreTheRunsBuilt()
    {
        QRandomGenerator random(4711);
        const auto randomRun = [&](int position) {
            MarkupRun run;
            static constexpr std::array<int, 10> kKinds = {
                MarkupRun::Colour, MarkupRun::Size, MarkupRun::Bold,  MarkupRun::Italic, MarkupRun::Underline,
                MarkupRun::Reset,  MarkupRun::Font, MarkupRun::Plain, MarkupRun::Strike, 0};
            run.kind = kKinds[random.bounded(int(kKinds.size()))];
            run.position = position;
            // Few values mostly, so that formats recur; now and then a colour never seen.
            const bool fresh = random.bounded(8) == 0;
            run.value1 = run.kind == MarkupRun::Size ? (random.bounded(2) ? MarkupRunTable::kLargeTwips : 140)
                                                     : (fresh ? random.bounded(256) : 255 * random.bounded(2));
            run.value2 = fresh ? random.bounded(256) : 0;
            run.value3 = fresh ? random.bounded(256) : 128;
            if (run.kind == MarkupRun::Font)
                run.face = random.bounded(2) ? QByteArray("IPAGothic") : MarkupRunTable::BaseFace();
            return run;
        };
        const auto randomBlock = [&] {
            CLogBuffer::Block block;
            const int kind = random.bounded(40);
            if (kind == 0)
                block.text = QString(9000, u'x');  // unbreakable
            else if (kind == 1)
                block.text = QString(9000, u'x').replace(u'x', QStringLiteral("a b ")).left(9000);  // unshaped
            else
                for (int n = random.bounded(5); n > 0; --n)
                    block.text += random.bounded(3) ? QStringLiteral("ab ") : QStringLiteral("日本\U0001F600");
            for (int n = random.bounded(5); n > 0; --n)
                block.runs.push_back(randomRun(random.bounded(int(block.text.size()) + 1)));
            std::sort(block.runs.begin(), block.runs.end(),
                      [](const MarkupRun& a, const MarkupRun& b) { return a.position < b.position; });
            if (!block.text.isEmpty() && random.bounded(6) == 0) {
                const int start = random.bounded(int(block.text.size()));
                block.overlays.push_back({start, 1 + random.bounded(int(block.text.size()) - start),
                                          QColor(random.bounded(256), 0, 9), random.bounded(2) == 1});
            }
            return block;
        };
        for (const bool inFront : {false, true}) {
            QTextDocument cached;
            QTextDocument batched;
            QTextDocument built;
            for (QTextDocument* document : {&cached, &batched, &built})
                QTextCursor(document).insertText(QStringLiteral("first\n"));
            QTextCursor atCached(&cached);
            QTextCursor atBatched(&batched);
            QTextCursor atBuilt(&built);
            if (!inFront) {
                for (QTextCursor* cursor : {&atCached, &atBatched, &atBuilt})
                    cursor->movePosition(QTextCursor::End);
            }
            auto writer = std::make_unique<LogLineWriter>(atBatched);
            // Enough new colours for the cache to start again, in the middle of lines too.
            for (int i = 0; i < 3000; ++i) {
                const CLogBuffer::Block block = randomBlock();
                // Where the line starts, text held or not.
                QCOMPARE(writer->Position(), atCached.position());
                CMarkupEdit::InsertLine(atCached, block);
                writer->Insert(block);
                InsertLineAsBuilt(atBuilt, block);
                if (random.bounded(50) == 0)
                    writer = std::make_unique<LogLineWriter>(atBatched);
            }
            writer.reset();
            QCOMPARE(atBatched.position(), atCached.position());
            const QStringList dump = FormatDump(built);
            QCOMPARE(FormatDump(cached), dump);
            QCOMPARE(FormatDump(batched), dump);
            QCOMPARE(cached.toHtml(), built.toHtml());
            QCOMPARE(batched.toHtml(), built.toHtml());
        }
    }

    // A megabyte line with markup, figures printed.
    void megabyteLine()
    {
        CMarkupEdit edit(runs);
        edit.resize(595, 356);
        edit.show();
        QByteArray line;
        while (line.size() < (1 << 20))
            line += "/*cl=red*/" + QByteArray("abcdefghij ", 11) + Sjis::fromUnicode(u"日本語のテキスト");
        QElapsedTimer timer;
        timer.start();
        edit.AppendMarkupLine(line);
        edit.Flush();
        QCoreApplication::processEvents();
        qInfo("1 MiB line shown in %lld ms", timer.elapsed());
        QCOMPARE(edit.document()->blockCount(), 2);
    }
};

// Creates the QApplication that widgets need. The moc output is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMarkupEdit)
#include "TestMarkupEdit.moc"
