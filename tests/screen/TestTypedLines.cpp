// The command line's kept lines on disk: typed.txt in Shift-JIS with CR LF, the newest 500, and a
// torn file read as no lines.
#include "CTypedLines.h"

#include "core/Sjis.h"
#include "tests/FileBytes.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList Numbered(const QString& stem, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << stem + QString::number(i);
    return lines;
}

}

class TestTypedLines : public QObject
{
    Q_OBJECT

private slots:
    void typedLinesFile()
    {
        QTemporaryDir dir;
        const QStringList lines{QStringLiteral("look"), QString(), QStringLiteral("こんにちは、ｶﾅ")};
        QVERIFY(CTypedLines::Save(dir.path(), lines));
        QCOMPARE(ReadFile(dir.filePath("typed.txt")),
                 QByteArray("look\r\n\r\n") + Sjis::fromUnicode(QStringLiteral("こんにちは、ｶﾅ")) + "\r\n");
        QCOMPARE(CTypedLines::Load(dir.path()), lines);

        // Only the newest 500 are written.
        QVERIFY(CTypedLines::Save(dir.path(), Numbered("say ", 510)));
        const QStringList kept = CTypedLines::Load(dir.path());
        QCOMPARE(kept.size(), 500);
        QCOMPARE(kept.first(), QStringLiteral("say 11"));
        QCOMPARE(kept.last(), QStringLiteral("say 510"));
        QCOMPARE(ReadFile(dir.filePath("typed.txt")).count("\r\n"), 500);
    }

    void tornTypedLinesFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut in a line") << QByteArray("look\r\nsay hel");
        QTest::newRow("cut between CR and LF") << QByteArray("look\r\nsay\r");
        QTest::newRow("a bare LF") << QByteArray("look\nsay\r\n");
        QTest::newRow("a bare CR") << QByteArray("lo\rok\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void tornTypedLinesFile()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath("typed.txt"), bytes));
        QCOMPARE(CTypedLines::Load(dir.path()), QStringList());
        QCOMPARE(CTypedLines::Load(dir.filePath("missing")), QStringList());
        QCOMPARE(CTypedLines::Load(QString()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestTypedLines)
#include "TestTypedLines.moc"
