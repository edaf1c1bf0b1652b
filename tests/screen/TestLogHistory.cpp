// The log's history: the newest lines up to a capacity in lines and in bytes, serials that never
// change, and an overlong line kept cut with its mark.
#include "CLogHistory.h"

#include <QtTest>

class TestLogHistory : public QObject
{
    Q_OBJECT

private slots:
    // Exactly the newest lines up to the capacity, with their runs, across chunks let go and reused.
    void historyKeepsTheNewest()
    {
        CLogHistory history(600);
        for (int i = 0; i < 3000; ++i) {
            CLogBuffer::Block line;
            line.text = QStringLiteral("line %1").arg(i);
            line.markup = i % 2 == 0;
            if (i % 3 == 0) {
                MarkupRun run;
                run.kind = MarkupRun::Colour;
                run.value1 = i % 256;
                run.position = 5;
                line.runs.push_back(run);
            }
            history.Append(line);
        }
        QCOMPARE(history.Size(), 600);
        QCOMPARE(history.FirstSerial(), qint64(2400));
        QCOMPARE(history.EndSerial(), qint64(3000));
        for (const qint64 serial : {qint64(2400), qint64(2559), qint64(2560), qint64(2999)}) {
            const CLogBuffer::Block line = history.At(serial);
            QCOMPARE(line.text, QStringLiteral("line %1").arg(serial));
            QCOMPARE(history.Text(serial), line.text);
            QCOMPARE(line.markup, serial % 2 == 0);
            QCOMPARE(line.runs.size(), size_t(serial % 3 == 0 ? 1 : 0));
            if (serial % 3 == 0)
                QCOMPARE(line.runs[0].value1, int(serial % 256));
        }
        history.SetCapacity(10);
        QCOMPARE(history.FirstSerial(), qint64(2990));
        QCOMPARE(history.At(2990).text, QStringLiteral("line 2990"));
    }

    // Long lines are held to the bytes as well: the oldest go, the newest stays, and a line over the
    // cut is kept cut with the mark.
    void historyCapsBytes()
    {
        CLogHistory history(20000, 1024 * 1024);
        for (int i = 0; i < 40; ++i) {
            CLogBuffer::Block line;
            line.text = QString(100 * 1024, QChar(u'a' + i % 26));
            history.Append(line);
            QVERIFY(history.Bytes() <= 1024 * 1024);
        }
        // Five lines of 200 KiB fit in 1 MiB, a sixth does not.
        QCOMPARE(history.Size(), 5);
        QCOMPARE(history.FirstSerial(), qint64(35));
        QCOMPARE(history.Text(35), QString(100 * 1024, QChar(u'a' + 35 % 26)));
        QCOMPARE(history.Text(39), QString(100 * 1024, QChar(u'a' + 39 % 26)));

        CLogBuffer::Block huge;
        huge.text = QString(CLogHistory::kMaxLineChars, 'x') + "tail";
        MarkupRun inside;
        inside.kind = MarkupRun::Bold;
        inside.position = 10;
        MarkupRun beyond = inside;
        beyond.position = CLogHistory::kMaxLineChars + 2;
        huge.runs = {inside, beyond};
        history.Append(huge);
        const CLogBuffer::Block kept = history.At(40);
        QCOMPARE(kept.text, QString(CLogHistory::kMaxLineChars, 'x') + QStringLiteral(" …（以下略）"));
        QCOMPARE(kept.runs.size(), size_t(1));
        QCOMPARE(kept.runs[0].position, 10);
        // It alone is over the capacity, and still kept: the newest line always is.
        QCOMPARE(history.Size(), 1);
        QCOMPARE(history.FirstSerial(), qint64(40));

        // Short lines after it fill the history up again, one chunk after another.
        CLogBuffer::Block small;
        for (int i = 0; i < 3000; ++i) {
            small.text = QStringLiteral("line %1").arg(i);
            history.Append(small);
        }
        QCOMPARE(history.Size(), 3000);
        QCOMPARE(history.Text(history.FirstSerial()), QStringLiteral("line 0"));
        QCOMPARE(history.Text(history.EndSerial() - 1), QStringLiteral("line 2999"));
        QCOMPARE(history.Text(41 + 1536), QStringLiteral("line 1536"));
    }
};

QTEST_GUILESS_MAIN(TestLogHistory)
#include "TestLogHistory.moc"
