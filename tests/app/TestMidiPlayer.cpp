#include "app/CMidiPlayer.h"
#include "app/IMidiSequencer.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

#include "core/BoundedFile.h"
#include "tests/core/NoticeList.h"

#include <sys/stat.h>

namespace {

// Records every device call; Open and Play can be made to fail, and loads held at a gate.
class FakeSequencer : public IMidiSequencer
{
public:
    QStringList calls;
    bool failOpen = false;
    bool failPlay = false;
    int nextId = 1;
    std::atomic<bool> holdLoads = false;
    QSemaphore gate;           // one release lets one held load go on
    QSemaphore loadsUnderway;  // released as each held load reaches the gate
    QThread* preparedOn = nullptr;

    PreparedSong Prepare(const QString& path) override
    {
        preparedOn = QThread::currentThread();
        if (holdLoads) {
            loadsUnderway.release();
            // Not forever: a load held on the GUI thread would hang the test otherwise.
            if (!gate.tryAcquire(1, 5000))
                return {path, {}, "the gate never opened"};
        }
        return IMidiSequencer::Prepare(path);
    }

    int Open(const PreparedSong& song, QString* error) override
    {
        calls << "open " + QFileInfo(song.path).fileName();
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
    // The call is noted before its outcome is decided, so refused calls appear in the list too. On
    // failure the error pointer is written through without a check and must not be null.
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

    // Asks for a song and waits until its load has ended.
    void PlayNow(const QByteArray& song)
    {
        m_player->Play(song);
        QTRY_VERIFY(!m_player->IsLoading());
    }

private slots:
    void initTestCase()
    {
        QDir(m_home.path()).mkdir("midi");
        // Four bytes are enough, since the sequencer used here looks only at the file's name.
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
        // The player goes first because it was given a pointer to the sequencer and may still use
        // it while being destroyed.
        delete m_player;
        delete m_seq;
    }

    void sameSongTwiceDoesNothing()
    {
        PlayNow("town");
        PlayNow("town");
        QCOMPARE(m_seq->calls, (QStringList{"open town.mid", "play 1"}));
        QCOMPARE(m_player->CurrentSong(), QByteArray("town"));
        QVERIFY(m_player->IsPlaying());
    }

    void switchingStopsAndClosesFirst()
    {
        PlayNow("town");
        PlayNow("castle");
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
        PlayNow("town");
        PlayNow(song.toLatin1());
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
        PlayNow("TOWN");
        PlayNow("Castle");
        PlayNow("CASTLE");
        QCOMPARE(m_seq->calls,
                 (QStringList{"open town.mid", "play 1", "stop 1", "close 1", "open Castle.mid", "play 2", "stop 2",
                              "close 2", "open Castle.mid", "play 3"}));
        QVERIFY(upper.remove());
        PlayNow("castle");
        QCOMPARE(m_seq->calls.last(), QString("play 4"));
        QCOMPARE(m_seq->calls.at(m_seq->calls.size() - 2), QString("open castle.mid"));
        QVERIFY(m_reports.isEmpty());
    }

    void fallbackToDefault_data()
    {
        QTest::addColumn<QByteArray>("song");
        QTest::newRow("no such file") << QByteArray("dungeon");
        // Joined to the music folder, this path would lead to the existing town.mid, so the name
        // itself has to be refused and not just a missing file.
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
        PlayNow("town");
        PlayNow(song);
        QCOMPARE(m_seq->calls.mid(2), (QStringList{"stop 1", "close 1", "open default.mid", "play 2"}));
        QCOMPARE(m_player->CurrentSong(), QByteArray("default"));
        // A further missing song while default plays changes nothing.
        PlayNow(song);
        QCOMPARE(m_seq->calls.size(), 6);
    }

    void stopThenSameSongPlaysAgain()
    {
        PlayNow("town");
        QCOMPARE(m_player->StopPlaying(), 1);
        QVERIFY(!m_player->IsPlaying());
        QCOMPARE(m_player->DeviceId(), 0);
        PlayNow("town");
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
        PlayNow("town");
        QCOMPARE(m_player->DeviceId(), 0);
        QCOMPARE(m_player->CurrentSong(), QByteArray());
        PlayNow("castle");
        // Each cause is reported once, not once per request.
        QCOMPARE(m_reports, QStringList{"cannot open"});

        m_seq->failOpen = false;
        m_seq->failPlay = true;
        PlayNow("town");
        QCOMPARE(m_player->DeviceId(), 1);  // the new device stays open
        QVERIFY(!m_player->IsPlaying());
        QCOMPARE(m_player->CurrentSong(), QByteArray());
        QCOMPARE(m_reports, (QStringList{"cannot open", "cannot play"}));
    }

    // A song is loaded off the GUI thread and played once loaded, unless something else was asked for
    // meanwhile: only the latest request counts.
    void loadsAreOffTheGuiThread_data()
    {
        QTest::addColumn<QStringList>("during");  // asked for while the first load of "town" is held
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("playing");
        QTest::newRow("the load completes")
            << QStringList{} << QStringList{"open town.mid", "play 1"} << QByteArray("town");
        QTest::newRow("a stop during the load") << QStringList{"stop"} << QStringList{} << QByteArray();
        QTest::newRow("two songs quickly: the last wins")
            << QStringList{"castle"} << QStringList{"open castle.mid", "play 1"} << QByteArray("castle");
        QTest::newRow("back to the same song")
            << QStringList{"castle", "town"} << QStringList{"open town.mid", "play 1"} << QByteArray("town");
        QTest::newRow("a stop, then a song")
            << QStringList{"stop", "castle"} << QStringList{"open castle.mid", "play 1"} << QByteArray("castle");
    }

    void loadsAreOffTheGuiThread()
    {
        QFETCH(QStringList, during);
        QFETCH(QStringList, calls);
        QFETCH(QByteArray, playing);
        m_seq->holdLoads = true;
        m_player->Play("town");
        // The request returned while its load waits at the gate.
        QVERIFY(m_seq->loadsUnderway.tryAcquire(1, 5000));
        QVERIFY(m_player->IsLoading());
        QVERIFY(m_seq->preparedOn != QThread::currentThread());
        for (const QString& request : during) {
            if (request == "stop")
                m_player->Stop();
            else
                m_player->Play(request.toLatin1());
        }
        m_seq->holdLoads = false;
        m_seq->gate.release();
        QTRY_VERIFY(!m_player->IsLoading());
        QCOMPARE(m_player->CurrentSong(), playing);
        // Loads end in the order they were asked for: once a song asked for now has played, every load
        // overtaken before has ended, and none of them opened anything.
        PlayNow("default");
        if (!playing.isEmpty())
            calls << "stop 1"
                  << "close 1";
        calls << "open default.mid" << QString("play %1").arg(playing.isEmpty() ? 1 : 2);
        QCOMPARE(m_seq->calls, calls);
        QVERIFY(m_reports.isEmpty());
    }

    void notifications()
    {
        PlayNow("town");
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
