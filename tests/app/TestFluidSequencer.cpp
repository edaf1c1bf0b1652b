#include "app/CFluidSequencer.h"
#include "app/CMidiPlayer.h"

#include <QDir>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

// Puts out the low bytes of the value, highest first: BigEndian(96, 2) gives 00 60. More than four
// bytes would shift a 32-bit value too far.
QByteArray BigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A format-0 standard MIDI file: a piano scale of the given notes, 96 ticks a quarter at 120 bpm.
QByteArray GeneratedSong(int notes, int ticksPerNote)
{
    QByteArray track;
    track += QByteArray::fromHex("00C000");  // program 0 on channel 0
    for (int i = 0; i < notes; ++i) {
        // Six keys, 60 to 70 in steps of two, then round again: note 6 is 60 once more.
        const char key = char(60 + (i * 2) % 12);
        track += QByteArray::fromHex("0090") + key + char(100);  // note on
        // Delta time as a variable-length quantity (values below 16384).
        track += char(0x80 | (ticksPerNote >> 7)) + QByteArray(1, char(ticksPerNote & 0x7F));
        // The delta just written belongs to this event, so it sets how long the note sounds; 48
        // ticks become the bytes 80 30.
        track += QByteArray::fromHex("80") + key + char(0);  // note off
    }
    track += QByteArray::fromHex("00FF2F00");  // end of track
    // The length is taken after the end-of-track event has been appended, as it must count those
    // bytes too.
    return "MThd" + BigEndian(6, 4) + BigEndian(0, 2) + BigEndian(1, 2) + BigEndian(96, 2) + "MTrk"
        + BigEndian(track.size(), 4) + track;
}

QString SoundFont()
{
    // The small GM font keeps the test quick; the Debian default is the fallback.
    const QString small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return QFile::exists(small) ? small : "/usr/share/sounds/sf2/default-GM.sf2";
}

}

class TestFluidSequencer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString WriteSong(const QString& name, const QByteArray& bytes)
    {
        QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(SoundFont()))
            QSKIP("no General MIDI SoundFont installed");
    }

    void rendersAndNotifiesTheEndOfTheSong()
    {
        const QString song = WriteSong("scale.mid", GeneratedSong(4, 48));  // one second
        const QString output = m_dir.filePath("out.raw");
        {
            CFluidSequencer seq({SoundFont(), "file", output});
            QSignalSpy ends(&seq, &IMidiSequencer::Notified);
            QString error;
            const int id = seq.Open(seq.Prepare(song), &error);
            QVERIFY2(id > 0, qPrintable(error));
            QVERIFY2(seq.Play(id, &error), qPrintable(error));
            QVERIFY(ends.wait(10000));
            QCOMPARE(ends.at(0).at(0).toInt(), int(IMidiSequencer::NotifySuccessful));
            QCOMPARE(ends.at(0).at(1).toInt(), id);

            // Rewound and played again, it ends again.
            QVERIFY(seq.Stop(id, &error));
            QVERIFY(seq.SeekToStart(id, &error));
            QVERIFY(seq.Play(id, &error));
            QVERIFY(ends.wait(10000));
            QVERIFY(seq.Close(id, &error));
            QVERIFY(!seq.Play(id, &error));
        }
        QFile raw(output);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray samples = raw.readAll();
        QVERIFY(samples.size() > 44100 * 4);  // at least a second of 16-bit stereo
        const auto* s = reinterpret_cast<const qint16*>(samples.constData());
        int peak = 0;
        for (qsizetype i = 0; i < samples.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        QVERIFY2(peak > 1000, qPrintable(QString("peak %1").arg(peak)));
    }

    void playerLoopsTheSong()
    {
        QDir(m_dir.path()).mkpath("home/midi");
        WriteSong("home/midi/town.mid", GeneratedSong(2, 24));  // a quarter of a second
        CFluidSequencer seq({SoundFont(), "file", m_dir.filePath("loop.raw")});
        QSignalSpy ends(&seq, &IMidiSequencer::Notified);
        CMidiPlayer player(&seq);
        player.SetMusicFolder(m_dir.filePath("home"));
        QStringList reports;
        QObject::connect(&player, &CMidiPlayer::errorReported, &player,
                         [&reports](const QString& text) { reports << text; });
        player.Play("town");
        QTRY_VERIFY(player.IsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() >= 3, 10000);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(ends.last().at(1).toInt(), player.DeviceId());
        QCOMPARE(player.StopPlaying(), 1);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("soundFont");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing SoundFont") << "/nonexistent/none.sf2" << GeneratedSong(1, 10) << "SoundFont";
        QTest::newRow("not a MIDI file") << SoundFont() << QByteArray("RIFF....WAVE") << "MIDI ファイルではありません";
        QTest::newRow("missing file") << SoundFont() << QByteArray() << "見つかりません";
    }

    void failures()
    {
        QFETCH(QString, soundFont);
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, expected);
        const QString path = fileBytes.isEmpty() ? m_dir.filePath("absent.mid") : WriteSong("bad.mid", fileBytes);
        CFluidSequencer seq({soundFont, "file", m_dir.filePath("fail.raw")});
        QString error;
        QCOMPARE(seq.Open(seq.Prepare(path), &error), 0);
        QVERIFY2(error.contains(expected), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestFluidSequencer)
#include "TestFluidSequencer.moc"
