#include "protocol/CLineFramer.h"

#include "core/Sjis.h"

#include <QRandomGenerator>
#include <QtTest>

class TestLineFramer : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void longLineIsCutAtTheBound_data();
    void longLineIsCutAtTheBound();
    void lineEndingRightAtTheBound();
    void floodWithoutLineEndsStaysBounded();
    void matchesCharacterWalk_data();
    void matchesCharacterWalk();
};

namespace {

QByteArrayList Feed(CLineFramer& framer, const QByteArrayList& chunks)
{
    QByteArrayList lines;
    for (const QByteArray& chunk : chunks) {
        framer.Append(chunk);
        // The loop tests whether a line was returned, not whether it has content: an empty line is
        // a result of its own and must not end the loop.
        while (auto line = framer.TakeLine())
            lines << *line;
    }
    return lines;
}

// What the framer must give: the bytes held walked character by character after each chunk, a
// terminator ending a line only where a character starts; a partial line that ends in a CR or LF
// trail byte is dropped.
QByteArrayList WalkLines(const QByteArrayList& chunks, QByteArray* pending)
{
    QByteArrayList lines;
    QByteArray held;
    for (const QByteArray& chunk : chunks) {
        held += chunk;
        // Bytes held over are walked again from their start, which is always the start of a
        // character, so lead and trail bytes pair up correctly once the missing byte has come.
        qsizetype start = 0;
        qsizetype i = 0;
        while (i < held.size()) {
            const auto b = static_cast<unsigned char>(held[i]);
            if (b == '\r' || b == '\n') {
                lines << held.mid(start, i - start);
                start = ++i;
                continue;
            }
            // The trail byte is skipped unread, so a CR or LF in that place ends no line. If the
            // lead byte is the last one held, i passes the end, the loop stops and the byte waits
            // for the next chunk.
            i += Sjis::isLeadByte(b) ? 2 : 1;
        }
        held = held.mid(start);
        // A real terminator has already moved start past itself, so a CR or LF still at the end
        // can only be a trail byte: "a\x82\r" is cleared here.
        if (held.endsWith('\r') || held.endsWith('\n'))
            held.clear();
    }
    *pending = held;
    return lines;
}

}

void TestLineFramer::lines_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("pending");

    QTest::newRow("partial line joined") << QByteArrayList{"ab", "c\n"} << QByteArrayList{"abc"} << QByteArray();
    // CR and LF each end a line by themselves, so the pair gives the line and then an empty one,
    // also when a chunk boundary falls between them, as in a row below.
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
    // The same bytes as in the row where a CR ends the chunk, but here more follows in the same
    // chunk, so the CR is kept as a trail byte and the line goes on.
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
    // 0xFD takes no trail byte, so the LF after it ends the line. 0xE0 is a lead byte and takes
    // the LF with it, so that line runs on to the x.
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
    constexpr qsizetype kMax = CLineFramer::kMaxLineLength;
    // Bytes at kMax - 2 and kMax - 1, then what follows.
    QTest::newRow("single bytes") << QByteArray("ab"
                                                "cd\n")
                                  << kMax;
    QTest::newRow("double-byte character across the bound") << QByteArray("a\x82\xa0"
                                                                          "d\n")
                                                            << kMax - 1;
    QTest::newRow("double-byte character ends at the bound") << QByteArray("\x82\xa0"
                                                                           "cd\n")
                                                             << kMax;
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
    // The cut loses and adds nothing: the two pieces and the one real terminator make up the input
    // again.
    QCOMPARE(lines[0] + lines[1] + '\n', bytes);
    QVERIFY(framer.Pending().isEmpty());
}

void TestLineFramer::lineEndingRightAtTheBound()
{
    // The terminator comes in the chunk after the line's last byte: one line, no empty line after it.
    const QByteArray bytes = QByteArray(CLineFramer::kMaxLineLength, 'x') + "\nz\n";
    QByteArrayList chunks;
    for (qsizetype i = 0; i < bytes.size(); i += 256)
        chunks << bytes.mid(i, 256);
    CLineFramer framer;
    const QByteArrayList lines = Feed(framer, chunks);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].size(), CLineFramer::kMaxLineLength);
    QCOMPARE(lines[1], QByteArray("z"));
}

void TestLineFramer::floodWithoutLineEndsStaysBounded()
{
    CLineFramer framer;
    const QByteArray chunk(256, 'y');
    int lines = 0;
    // 12,298 chunks without a terminator: each 4096 of them fill one line of the greatest length,
    // which gives 3 lines and leaves 10 chunks, or 2,560 bytes, pending.
    for (int i = 0; i < 3 * 4096 + 10; ++i) {
        framer.Append(chunk);
        while (auto line = framer.TakeLine()) {
            QCOMPARE(line->size(), CLineFramer::kMaxLineLength);
            ++lines;
        }
        // Equality is allowed, since a chunk can fill the held line exactly up to the bound.
        QVERIFY(framer.Pending().size() <= CLineFramer::kMaxLineLength);
    }
    QCOMPARE(lines, 3);
    QCOMPARE(framer.Pending().size(), 10 * 256);
}

void TestLineFramer::matchesCharacterWalk_data()
{
    // Streams dense in lead bytes, trail bytes that look like terminators, CR LF pairs and lead bytes at
    // chunk ends; every chunk size from one byte to a full read. Sparse: lines of some 60 bytes, so the
    // search runs over whole blocks of bytes before it finds a terminator.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qsizetype>("chunkSize");
    QTest::addColumn<bool>("sparse");
    for (const qsizetype chunkSize : {1, 2, 3, 7, 64, 255, 256})
        for (quint32 seed = 1; seed <= 4; ++seed)
            QTest::addRow("chunks of %lld, stream %u", static_cast<long long>(chunkSize), seed)
                << seed << chunkSize << false;
    for (const qsizetype chunkSize : {17, 256})
        for (quint32 seed = 1; seed <= 2; ++seed)
            QTest::addRow("chunks of %lld, sparse stream %u", static_cast<long long>(chunkSize), seed)
                << seed << chunkSize << true;
}

void TestLineFramer::matchesCharacterWalk()
{
    QFETCH(quint32, seed);
    QFETCH(qsizetype, chunkSize);
    QFETCH(bool, sparse);
    static const char kBytes[] = {'\r', '\n', 'a', ' ', '\x81', '\x82', '\x9f', '\xe0', '\xfc', '\xa0', '\xb1', '\x40'};
    QRandomGenerator random(seed);
    QByteArray stream;
    for (int i = 0; i < 20000; ++i) {
        const char byte = kBytes[random.bounded(int(sizeof kBytes))];
        stream += sparse && (byte == '\r' || byte == '\n') && random.bounded(10) != 0 ? 'b' : byte;
    }
    QByteArrayList chunks;
    for (qsizetype i = 0; i < stream.size(); i += chunkSize)
        chunks << stream.mid(i, chunkSize);

    CLineFramer framer;
    QByteArray pending;
    QCOMPARE(Feed(framer, chunks), WalkLines(chunks, &pending));
    QCOMPARE(framer.Pending(), pending);
}

QTEST_GUILESS_MAIN(TestLineFramer)
#include "TestLineFramer.moc"
