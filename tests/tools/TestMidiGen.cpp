/*
 * Reads the songs from CSongBook with a small, strict MIDI parser and checks their form, length
 * and channels, then compares them with the files in the run folder. Parse() walks the bytes once,
 * track by track, and stops at the first thing it doesn't expect, leaving the reason in
 * Parsed::error. It collects tempo changes on the way and turns ticks into seconds only at the
 * end, when the last tick is known.
 */
#include "CSongBook.h"

#include <QFile>
#include <QtTest>

namespace {

// What a reader of Standard MIDI Files sees in a song.
struct Parsed
{
    QString error;
    int format = -1, tracks = 0, division = 0;
    double seconds = 0;
    QSet<int> channels;
    int notes = 0;
};

// Accepts just the events named in the branches below. Every event must carry its own status byte,
// since a data byte in that place is reported as an unexpected status.
Parsed Parse(const QByteArray& b)
{
    Parsed out;
    int pos = 0;
    auto need = [&](int n) { return pos + n <= b.size(); };
    // The readers advance pos as a side effect, so the order of the calls is the order of the
    // fields in the file.
    auto u8 = [&]() { return quint8(b[pos++]); };
    auto u16 = [&]() {
        const int v = quint8(b[pos]) << 8 | quint8(b[pos + 1]);
        pos += 2;
        return v;
    };
    auto u32 = [&]() {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | quint8(b[pos++]);
        return v;
    };
    if (!need(14) || b.mid(0, 4) != "MThd") {
        out.error = "no header";
        return out;
    }
    pos = 4;
    if (u32() != 6) {
        out.error = "header length";
        return out;
    }
    out.format = u16();
    const int declared = u16();
    out.division = u16();
    // tempo changes of the first track, for the playing time
    QList<QPair<quint32, int>> tempi;
    quint32 lastTick = 0;
    while (pos < b.size()) {
        if (!need(8) || b.mid(pos, 4) != "MTrk") {
            out.error = "track header";
            return out;
        }
        pos += 4;
        const int length = int(u32() & 0x7fffffff);
        // The end is taken from the declared length and compared with where the events really
        // stop, so a wrong length is caught in either direction.
        const int chunkEnd = pos + length;
        if (chunkEnd > b.size()) {
            out.error = "track length";
            return out;
        }
        quint32 tick = 0;
        bool ended = false;
        QHash<int, int> open;  // channel * 128 + key -> count
        while (pos < chunkEnd && !ended) {
            quint32 delta = 0;
            // A delta time takes up to four bytes of seven bits each, highest first, and a clear
            // top bit marks the last. The bytes 0x83 0x60 give 3 * 128 + 96 = 480.
            for (int i = 0; i < 4; ++i) {
                const quint8 c = u8();
                delta = delta << 7 | (c & 0x7f);
                if (!(c & 0x80))
                    break;
            }
            tick += delta;
            const quint8 status = u8();
            if (status == 0xff) {
                const quint8 type = u8();
                const int len = u8();
                // Type 0x51 carries the microseconds per quarter note in three bytes, high byte
                // first. Other meta events are skipped by their length, and 0x2f ends the track.
                if (type == 0x51 && len == 3)
                    tempi.append({tick, quint8(b[pos]) << 16 | quint8(b[pos + 1]) << 8 | quint8(b[pos + 2])});
                pos += len;
                ended = type == 0x2f;
            } else if ((status & 0xf0) == 0x90 || (status & 0xf0) == 0x80) {
                const int key = u8(), vel = u8();
                const int id = (status & 0x0f) * 128 + key;
                // A note-on with velocity 0 counts as a note-off, so it goes to the branch below
                // and lowers the count.
                if ((status & 0xf0) == 0x90 && vel > 0) {
                    ++open[id];
                    ++out.notes;
                    out.channels.insert(status & 0x0f);
                } else if (--open[id] < 0) {
                    out.error = "note off without note on";
                    return out;
                }
            } else if ((status & 0xf0) == 0xc0) {
                // A program change has one data byte and a control change two. Skipping the wrong
                // number would make a data byte look like the next delta time.
                pos += 1;
            } else if ((status & 0xf0) == 0xb0) {
                pos += 2;
            } else {
                out.error = QStringLiteral("unexpected status %1").arg(status, 0, 16);
                return out;
            }
        }
        if (!ended || pos != chunkEnd) {
            out.error = "track does not end with end-of-track at its length";
            return out;
        }
        // Each note started must have been stopped by the end of its track, or it would go on
        // sounding.
        for (int n : open)
            if (n != 0) {
                out.error = "hanging note";
                return out;
            }
        // The tracks play at the same time, so the song lasts as long as its longest track, not
        // their sum.
        lastTick = std::max(lastTick, tick);
        ++out.tracks;
    }
    if (out.tracks != declared)
        out.error = "track count";
    // 500000 microseconds per quarter note is the tempo MIDI assumes until one is set. At 480
    // ticks per quarter, 960 ticks then last 960 * 500000 / 480 / 1e6 = 1 second.
    int tempo = 500000;
    quint32 at = 0;
    for (const auto& [tick, t] : tempi) {
        // Each stretch is counted at the tempo in force before the change. The ticks are unsigned,
        // so the changes must be in ascending order.
        out.seconds += double(tick - at) * tempo / out.division / 1e6;
        at = tick;
        tempo = t;
    }
    out.seconds += double(lastTick - at) * tempo / out.division / 1e6;
    return out;
}

}  // namespace

class TestMidiGen : public QObject
{
    Q_OBJECT

private slots:
    void songsParse_data();
    void songsParse();
    void sameBytesEveryRunAndInTheRunFolder();
};

void TestMidiGen::songsParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One row per song, named after it, so a failure shows which song is at fault.
    for (const CSongBook::Song& s : CSongBook::Songs())
        QTest::newRow(s.name.c_str()) << QByteArray(reinterpret_cast<const char*>(s.bytes.data()), int(s.bytes.size()));
}

void TestMidiGen::songsParse()
{
    QFETCH(QByteArray, bytes);
    const Parsed p = Parse(bytes);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.format, 1);
    QCOMPARE(p.tracks, 5);
    QCOMPARE(p.division, 480);
    QVERIFY2(p.seconds >= 30 && p.seconds <= 60, qPrintable(QString::number(p.seconds)));
    // melody, chords, bass and drums all play
    QCOMPARE(p.channels, (QSet<int>{0, 1, 2, 9}));
    QVERIFY(p.notes > 200);
}

void TestMidiGen::sameBytesEveryRunAndInTheRunFolder()
{
    // The songs are built twice so that anything varying between calls shows up as a difference in
    // bytes.
    const auto first = CSongBook::Songs(), second = CSongBook::Songs();
    QCOMPARE(first.size(), size_t(4));
    for (size_t i = 0; i < first.size(); ++i) {
        QVERIFY(first[i].bytes == second[i].bytes);
        QFile f(QStringLiteral(ASSETS_DIR "/midi/%1.mid").arg(QString::fromStdString(first[i].name)));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QVERIFY(f.readAll()
                == QByteArray(reinterpret_cast<const char*>(first[i].bytes.data()), int(first[i].bytes.size())));
    }
}

QTEST_GUILESS_MAIN(TestMidiGen)
#include "TestMidiGen.moc"
