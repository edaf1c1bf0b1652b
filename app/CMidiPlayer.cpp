#include "CMidiPlayer.h"

#include "IMidiSequencer.h"

#include "core/BoundedFile.h"
#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

CMidiPlayer::CMidiPlayer(IMidiSequencer* sequencer, QObject* parent) : QObject(parent), m_sequencer(sequencer)
{
    m_loads.setMaxThreadCount(1);
    connect(m_sequencer, &IMidiSequencer::Notified, this, &CMidiPlayer::OnNotify);
}

CMidiPlayer::~CMidiPlayer()
{
    CancelLoad();
    m_loads.waitForDone();
    if (m_playing)
        StopPlaying();
}

void CMidiPlayer::Play(const QByteArray& songName)
{
    m_requestedSong = songName;
    PlayRequested();
}

void CMidiPlayer::Stop() { StopPlaying(); }

QString CMidiPlayer::SongPath(const QByteArray& song) const
{
    // The name comes from the server: it is only ever one file name inside the music folder.
    return FindChildFile(QDir(m_folder).filePath(QStringLiteral("midi")), song, QStringLiteral(".mid"));
}

int CMidiPlayer::PlayRequested()
{
    // What will play once the load under way, if any, is done.
    const QByteArray& wanted = IsLoading() ? m_loadingSong : m_currentSong;
    if (wanted == m_requestedSong)
        return 1;
    const QString requestedPath = SongPath(m_requestedSong);
    if (requestedPath.isEmpty() || !QFileInfo::exists(requestedPath))
        m_requestedSong = kFallbackSong;
    // A song that is no regular file or over its size limit is named in the log and not played; what
    // plays (or is loading) goes on.
    if (BoundedFile::Check(SongPath(m_requestedSong), BoundedFile::kSongLimit) == BoundedFile::Outcome::Refused) {
        m_requestedSong = wanted;
        return 1;
    }
    if (wanted == m_requestedSong)
        return 1;
    if (m_requestedSong == m_currentSong) {
        CancelLoad();
        return 1;
    }
    StartLoad(m_requestedSong, SongPath(m_requestedSong));
    return 1;
}

void CMidiPlayer::StartLoad(const QByteArray& song, const QString& path)
{
    m_loadingSong = song;
    const int load = ++m_latestLoad;
    m_loads.start([this, load, path] {
        // A load asked for and then overtaken before it began reads nothing.
        if (load != m_latestLoad)
            return;
        const PreparedSong prepared = m_sequencer->Prepare(path);
        QMetaObject::invokeMethod(
            this, [this, load, prepared] { Loaded(load, prepared); }, Qt::QueuedConnection);
    });
}

void CMidiPlayer::CancelLoad()
{
    ++m_latestLoad;
    m_loadingSong.clear();
}

void CMidiPlayer::Loaded(int load, const PreparedSong& song)
{
    if (load != m_latestLoad || !IsLoading())
        return;
    const QByteArray name = std::exchange(m_loadingSong, {});
    QString error;
    if (m_playing && m_deviceId) {
        if (!m_sequencer->Stop(m_deviceId, &error) || !m_sequencer->Close(m_deviceId, &error)) {
            Report(error);
            return;
        }
    }
    const int id = m_sequencer->Open(song, &error);
    if (!id) {
        Report(error);
        m_deviceId = 0;
        return;
    }
    m_deviceId = id;
    m_notifyDeviceId = id;
    if (!m_sequencer->Play(m_deviceId, &error)) {
        Report(error);
        return;
    }
    m_currentSong = name;
    m_playing = true;
}

int CMidiPlayer::StopPlaying()
{
    CancelLoad();
    if (m_deviceId) {
        QString error;
        if (!m_sequencer->Stop(m_deviceId, &error) || !m_sequencer->Close(m_deviceId, &error)) {
            Report(error);
            return 0;
        }
    }
    m_playing = false;
    m_deviceId = 0;
    m_notifyDeviceId = 0;
    // Forgotten, so that the same song asked for after a reconnect plays again.
    m_currentSong.clear();
    return 1;
}

bool CMidiPlayer::OnNotify(int flags, int deviceId)
{
    // After StopPlaying the expected id is 0, so the second test keeps a notification with id 0
    // from matching it.
    if (deviceId != m_notifyDeviceId || deviceId == 0)
        return false;
    if (flags & IMidiSequencer::NotifyAborted)
        return true;
    if (!(flags & IMidiSequencer::NotifySuccessful)) {
        Report(QString::fromLatin1(kFailureText));
        return true;
    }
    QString error;
    // The loop is stop, rewind, play, in that order; the chain ends at the first failure, and that
    // error is the one reported.
    if (!m_sequencer->Stop(deviceId, &error) || !m_sequencer->SeekToStart(deviceId, &error)
        || !m_sequencer->Play(deviceId, &error)) {
        Report(error);
        return false;
    }
    return true;
}

void CMidiPlayer::Report(const QString& text)
{
    if (m_reported.contains(text))
        return;
    m_reported.insert(text);
    emit errorReported(text);
}
