#include "app/CMidiPlayer.h"
#include "app/IMidiSequencer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/BoundedFile.h"
#include "tests/core/NoticeList.h"

#include <sys/stat.h>

namespace {

// Records every device call; Open and Play can be made to fail.
class FakeSequencer : public IMidiSequencer
{
public:
    QStringList calls;
    bool failOpen = false;
    bool failPlay = false;
    int nextId = 1;

    int Open(const QString& path, QString* error) override
    {
        calls << "open " + QFileInfo(path).fileName();
        if (failOpen) {
            *error = "cannot open";
            return 0;
        }
        return nextId++;
    }
    bool Play(int id, QString* error) override { return Record("play", id, failPlay, error); }
    bool Stop(int id, QString* error) override { return Record("stop", id, false, error); }
    bool SeekToStart(int id, QString* error) override { return Record("seek", id, false, error); }
    bool Close(int id, QString* error) override { return Record("close", id, false, error); }

private:
    bool Record(const char* what, int id, bool fail, QString* error)
    {
        calls << QString("%1 %2").arg(what).arg(id);
        if (fail)
            *error = QString("cannot %1").arg(what);
        return !fail;
    }
};

}

class TestMidiPlayer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    FakeSequencer* m_seq = nullptr;
    CMidiPlayer* m_player = nullptr;
    QStringList m_reports;

private slots:
    void initTestCase()
    {
        QDir(m_home.path()).mkdir("midi");
        for (const char* song : {"default", "town", "castle"}) {
            QFile f(QDir(m_home.path()).filePath(QString("midi/%1.mid").arg(song)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MThd");
        }
    }

    void init()
    {
        m_seq = new FakeSequencer;
        m_player = new CMidiPlayer(m_seq);
        m_player->SetMusicFolder(m_home.path());
        m_reports.clear();
        connect(m_player, &CMidiPlayer::errorReported, this, [this](const QString& text) { m_reports << text; });
    }

    void cleanup()
    {
        delete m_player;
        delete m_seq;
    }

    void sameSongTwiceDoesNothing()
    {
        m_player->Play("town");
        m_player->Play("town");
        QCOMPARE(m_seq->calls, (QStringList{"open town.mid", "play 1"}));
        QCOMPARE(m_player->CurrentSong(), QByteArray("town"));
        QVERIFY(m_player->IsPlaying());
    }

    void switchingStopsAndClosesFirst()
    {
        m_player->Play("town");
        m_player->Play("castle");
        QCOMPARE(m_seq->calls,
                 (QStringList{"open town.mid", "play 1", "stop 1", "close 1", "open castle.mid", "play 2"}));
        QCOMPARE(m_player->DeviceId(), 2);
    }

    void refusedSongIsNotPlayed_data()
    {
        QTest::addColumn<QString>("song");
        QTest::addColumn<QString>("reason");
        QTest::newRow("over 8 MiB") << "huge"
                                    << "8 MiB を超えています";
        QTest::newRow("a FIFO") << "fifo"
                                << "通常のファイルではありません";
        QTest::newRow("a link to /dev/zero") << "zero"
                                             << "通常のファイルではありません";
    }
    void refusedSongIsNotPlayed()
    {
        QFETCH(QString, song);
        QFETCH(QString, reason);
        const QString path = QDir(m_home.path()).filePath("midi/" + song + ".mid");
        if (song == "huge") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(8 * 1024 * 1024 + 1));
        } else if (song == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(QFile::link("/dev/zero", path));
        }
        NoticeList sink;
        const QStringList& notices = sink.notices;
        BoundedFile::SetSink(&sink);
        m_player->Play("town");
        m_player->Play(song.toLatin1());
        BoundedFile::SetSink(nullptr);
        // Named in the log, never opened, and what played goes on.
        QCOMPARE(m_seq->calls, (QStringList{"open town.mid", "play 1"}));
        QCOMPARE(m_player->CurrentSong(), QByteArray("town"));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.front().contains(reason) && notices.front().contains(song + ".mid"),
                 qPrintable(notices.front()));
        QVERIFY(m_reports.isEmpty());
    }

    void songNamedInCapitalsFindsItsFile()
    {
        // The folder holds town.mid; the server names it TOWN: the file is found as the original file
        // system finds it, and a name with an exact file of its own takes that one.
        QFile upper(QDir(m_home.path()).filePath("midi/Castle.mid"));
        QVERIFY(upper.open(QIODevice::WriteOnly));
        upper.close();
        m_player->Play("TOWN");
        m_player->Play("Castle");
        m_player->Play("CASTLE");
        QCOMPARE(m_seq->calls,
                 (QStringList{"open town.mid", "play 1", "stop 1", "close 1", "open Castle.mid", "play 2", "stop 2",
                              "close 2", "open Castle.mid", "play 3"}));
        QVERIFY(upper.remove());
        m_player->Play("castle");
        QCOMPARE(m_seq->calls.last(), QString("play 4"));
        QCOMPARE(m_seq->calls.at(m_seq->calls.size() - 2), QString("open castle.mid"));
        QVERIFY(m_reports.isEmpty());
    }

    void fallbackToDefault_data()
    {
        QTest::addColumn<QByteArray>("song");
        QTest::newRow("no such file") << QByteArray("dungeon");
        QTest::newRow("parent folder") << QByteArray("../midi/town");
        QTest::newRow("slash") << QByteArray("midi/town");
        QTest::newRow("backslash") << QByteArray("x\\town");
        QTest::newRow("drive") << QByteArray("c:town");
        QTest::newRow("dot dot") << QByteArray("..");
        QTest::newRow("empty") << QByteArray();
    }

    void fallbackToDefault()
    {
        QFETCH(QByteArray, song);
        m_player->Play("town");
        m_player->Play(song);
        QCOMPARE(m_seq->calls.mid(2), (QStringList{"stop 1", "close 1", "open default.mid", "play 2"}));
        QCOMPARE(m_player->CurrentSong(), QByteArray("default"));
        // A further missing song while default plays changes nothing.
        m_player->Play(song);
        QCOMPARE(m_seq->calls.size(), 6);
    }

    void stopThenSameSongPlaysAgain()
    {
        m_player->Play("town");
        QCOMPARE(m_player->StopPlaying(), 1);
        QVERIFY(!m_player->IsPlaying());
        QCOMPARE(m_player->DeviceId(), 0);
        m_player->Play("town");
        QCOMPARE(m_seq->calls,
                 (QStringList{"open town.mid", "play 1", "stop 1", "close 1", "open town.mid", "play 2"}));
        // Stopping with nothing open touches no device.
        m_player->StopPlaying();
        m_player->StopPlaying();
        QCOMPARE(m_seq->calls.size(), 8);
    }

    void failedOpenAndPlay()
    {
        m_seq->failOpen = true;
        m_player->Play("town");
        QCOMPARE(m_player->DeviceId(), 0);
        QCOMPARE(m_player->CurrentSong(), QByteArray());
        m_player->Play("castle");
        // Each cause is reported once, not once per request.
        QCOMPARE(m_reports, QStringList{"cannot open"});

        m_seq->failOpen = false;
        m_seq->failPlay = true;
        m_player->Play("town");
        QCOMPARE(m_player->DeviceId(), 1);  // the new device stays open
        QVERIFY(!m_player->IsPlaying());
        QCOMPARE(m_player->CurrentSong(), QByteArray());
        QCOMPARE(m_reports, (QStringList{"cannot open", "cannot play"}));
    }

    void notifications()
    {
        m_player->Play("town");
        m_seq->calls.clear();
        QVERIFY(!m_player->OnNotify(IMidiSequencer::NotifySuccessful, 7));
        QVERIFY(m_seq->calls.isEmpty());
        QVERIFY(m_player->OnNotify(IMidiSequencer::NotifyAborted, 1));
        QVERIFY(m_seq->calls.isEmpty());
        // The end of the song starts it again from the top.
        emit m_seq->Notified(IMidiSequencer::NotifySuccessful, 1);
        QCOMPARE(m_seq->calls, (QStringList{"stop 1", "seek 1", "play 1"}));
        QVERIFY(m_player->OnNotify(IMidiSequencer::NotifyFailure, 1));
        QCOMPARE(m_reports, QStringList{"MIDI FAIL"});
        // After a stop, a late notification of the old device is not ours.
        m_player->StopPlaying();
        m_seq->calls.clear();
        QVERIFY(!m_player->OnNotify(IMidiSequencer::NotifySuccessful, 1));
        QVERIFY(m_seq->calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMidiPlayer)
#include "TestMidiPlayer.moc"
