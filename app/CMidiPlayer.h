#pragma once
// The background music: the song files "midi/NAME.mid" of the program folder, played on a sequencer
// device and looped through its end-of-song notification. The server names the songs.
//
// A song is read and got ready on a worker thread and opened when it is ready, so a large song (or the
// synthesizer's first SoundFont) never holds up keys. Only the latest request counts: a stop, or
// another song asked for while one is loading, discards the load under way.
#include "PreparedSong.h"

#include "core/IMusicPlayer.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>

class IMidiSequencer;

class CMidiPlayer : public QObject, public IMusicPlayer
{
    Q_OBJECT
public:
    static constexpr auto kFallbackSong = "default";
    static constexpr auto kFailureText = "MIDI FAIL";

    // The player drives the sequencer but does not own it.
    explicit CMidiPlayer(IMidiSequencer* sequencer, QObject* parent = nullptr);
    ~CMidiPlayer() override;

    void SetMusicFolder(const QString& programFolder) { m_folder = programFolder; }

    // IMusicPlayer
    void Play(const QByteArray& songName) override;
    void Stop() override;

    // 1 on success (also when nothing had to be done, or a load has begun), 0 on a reported failure.
    int PlayRequested();
    int StopPlaying();
    // A song is being got ready; it plays when it is, unless something else was asked for meanwhile.
    bool IsLoading() const { return !m_loadingSong.isEmpty(); }

    // The end-of-song notification; false when it is not for the device in use.
    bool OnNotify(int flags, int deviceId);

    QByteArray CurrentSong() const { return m_currentSong; }
    int DeviceId() const { return m_deviceId; }
    bool IsPlaying() const { return m_playing; }

signals:
    // A device or file error (a line in the game log); each distinct text once a run.
    void errorReported(const QString& text);

private:
    QString SongPath(const QByteArray& song) const;
    void Report(const QString& text);
    void StartLoad(const QByteArray& song, const QString& path);
    void CancelLoad();
    // A load has ended on the worker; ignored unless it is the latest one.
    void Loaded(int load, const PreparedSong& song);

    IMidiSequencer* m_sequencer;
    QString m_folder;
    int m_deviceId = 0;
    int m_notifyDeviceId = 0;  // the device whose notifications are expected
    QByteArray m_requestedSong;
    QByteArray m_currentSong;
    bool m_playing = false;
    QSet<QString> m_reported;
    QByteArray m_loadingSong;          // the song being got ready, empty when none is
    std::atomic<int> m_latestLoad{0};  // the load that counts; one that is not skips its work
    // One load at a time, each after the one before; last, so it ends (waiting for its work) first.
    QThreadPool m_loads;
};
