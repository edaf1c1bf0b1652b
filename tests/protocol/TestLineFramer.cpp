#include "protocol/CLineFramer.h"

#include <QtTest>

class TestLineFramer : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void longLineIsCutAtTheBound_data();
    void longLineIsCutAtTheBound();
    void floodWithoutLineEndsStaysBounded();
};

namespace {

QByteArrayList Feed(CLineFramer& framer, const QByteArrayList& chunks)
{
    QByteArrayList lines;
    for (const QByteArray& chunk : chunks) {
        framer.Append(chunk);
        while (auto line = framer.TakeLine())
            lines << *line;
    }
    return lines;
}

}

void TestLineFramer::lines_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("pending");

    QTest::newRow("partial line joined") << QByteArrayList{"ab", "c\n"} << QByteArrayList{"abc"} << QByteArray();
    QTest::newRow("CR LF gives an empty line")
        << QByteArrayList{"x\r\ny\r\n"} << QByteArrayList{"x", "", "y", ""} << QByteArray();
    QTest::newRow("LF CR gives an empty line")
        << QByteArrayList{"x\n\ry"} << QByteArrayList{"x", ""} << QByteArray("y");
    QTest::newRow("lone LF") << QByteArrayList{"\n"} << QByteArrayList{""} << QByteArray();
    QTest::newRow("CR then LF in the next chunk")
        << QByteArrayList{"x\r", "\n"} << QByteArrayList{"x", ""} << QByteArray();
    QTest::newRow("terminator in the next chunk")
        << QByteArrayList{"abc", "\rdef"} << QByteArrayList{"abc"} << QByteArray("def");
    // "\x82\xa0" is one double-byte character; its trail byte may look like anything.
    QTest::newRow("lead byte at the end of a chunk")
        << QByteArrayList{"a\x82", "\xa0\n"} << QByteArrayList{"a\x82\xa0"} << QByteArray();
    QTest::newRow("lead byte followed by CR")
        << QByteArrayList{"a\x82\rb\n"} << QByteArrayList{"a\x82\rb"} << QByteArray();
    QTest::newRow("lead byte followed by LF")
        << QByteArrayList{"\x88\nz\r"} << QByteArrayList{"\x88\nz"} << QByteArray();
    // A chunk that ends in a CR or LF trail byte drops its partial line: the next chunk starts clean.
    QTest::newRow("lead byte and CR end a chunk")
        << QByteArrayList{"a\x82\r", "b\n"} << QByteArrayList{"b"} << QByteArray();
    QTest::newRow("lead byte and LF end a chunk")
        << QByteArrayList{"Y\x81\n", "#lag 3\nZ3\n"} << QByteArrayList{"#lag 3", "Z3"} << QByteArray();
    QTest::newRow("lines before the dropped part are kept")
        << QByteArrayList{"x\ny\x81\r", "z\n"} << QByteArrayList{"x", "z"} << QByteArray();
    QTest::newRow("single-byte katakana is no lead byte")
        << QByteArrayList{"\xb1\n"} << QByteArrayList{"\xb1"} << QByteArray();
    QTest::newRow("lead byte range ends at 0xFC")
        << QByteArrayList{"\xfd\n\xe0\nx\n"} << QByteArrayList{"\xfd", "\xe0\nx"} << QByteArray();
}

void TestLineFramer::lines()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, pending);
    CLineFramer framer;
    QCOMPARE(Feed(framer, chunks), lines);
    QCOMPARE(framer.Pending(), pending);
}

void TestLineFramer::longLineIsCutAtTheBound_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<qsizetype>("firstLength");
    constexpr qsizetype max = CLineFramer::kMaxLineLength;
    // Bytes at max - 2 and max - 1, then what follows.
    QTest::newRow("single bytes") << QByteArray("ab"
                                                "cd\n")
                                  << max;
    QTest::newRow("double-byte character across the bound") << QByteArray("a\x82\xa0"
                                                                          "d\n")
                                                            << max - 1;
    QTest::newRow("double-byte character ends at the bound") << QByteArray("\x82\xa0"
                                                                           "cd\n")
                                                             << max;
}

void TestLineFramer::longLineIsCutAtTheBound()
{
    QFETCH(QByteArray, tail);
    QFETCH(qsizetype, firstLength);
    const QByteArray bytes = QByteArray(CLineFramer::kMaxLineLength - 2, 'x') + tail;
    QByteArrayList chunks;
    for (qsizetype i = 0; i < bytes.size(); i += 256)
        chunks << bytes.mid(i, 256);
    CLineFramer framer;
    const QByteArrayList lines = Feed(framer, chunks);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].size(), firstLength);
    QCOMPARE(lines[0] + lines[1] + '\n', bytes);
    QVERIFY(framer.Pending().isEmpty());
}

void TestLineFramer::floodWithoutLineEndsStaysBounded()
{
    CLineFramer framer;
    const QByteArray chunk(256, 'y');
    int lines = 0;
    for (int i = 0; i < 3 * 4096 + 10; ++i) {
        framer.Append(chunk);
        while (auto line = framer.TakeLine()) {
            QCOMPARE(line->size(), CLineFramer::kMaxLineLength);
            ++lines;
        }
        QVERIFY(framer.Pending().size() <= CLineFramer::kMaxLineLength);
    }
    QCOMPARE(lines, 3);
    QCOMPARE(framer.Pending().size(), 10 * 256);
}

QTEST_GUILESS_MAIN(TestLineFramer)
#include "TestLineFramer.moc"
