#include "CMidiPlayer.h"

#include "IMidiSequencer.h"

#include "core/BoundedFile.h"
#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

CMidiPlayer::CMidiPlayer(IMidiSequencer* sequencer, QObject* parent) : QObject(parent), m_sequencer(sequencer)
{
    connect(m_sequencer, &IMidiSequencer::Notified, this, &CMidiPlayer::OnNotify);
}

CMidiPlayer::~CMidiPlayer()
{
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
    if (m_currentSong == m_requestedSong)
        return 1;
    const QString requestedPath = SongPath(m_requestedSong);
    if (requestedPath.isEmpty() || !QFileInfo::exists(requestedPath))
        m_requestedSong = kFallbackSong;
    // A song that is no regular file or over its size limit is named in the log and not played; what
    // plays goes on.
    if (BoundedFile::Check(SongPath(m_requestedSong), BoundedFile::kSongLimit) == BoundedFile::Outcome::Refused) {
        m_requestedSong = m_currentSong;
        return 1;
    }
    if (m_currentSong == m_requestedSong)
        return 1;
    const QString path = SongPath(m_requestedSong);

    QString error;
    if (m_playing && m_deviceId) {
        if (!m_sequencer->Stop(m_deviceId, &error) || !m_sequencer->Close(m_deviceId, &error)) {
            Report(error);
            return 0;
        }
    }
    const int id = m_sequencer->Open(path, &error);
    if (!id) {
        Report(error);
        m_deviceId = 0;
        return 0;
    }
    m_deviceId = id;
    m_notifyDeviceId = id;
    if (!m_sequencer->Play(m_deviceId, &error)) {
        Report(error);
        return 0;
    }
    m_currentSong = m_requestedSong;
    m_playing = true;
    return 1;
}

int CMidiPlayer::StopPlaying()
{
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
    if (deviceId != m_notifyDeviceId || deviceId == 0)
        return false;
    if (flags & IMidiSequencer::NotifyAborted)
        return true;
    if (!(flags & IMidiSequencer::NotifySuccessful)) {
        Report(QString::fromLatin1(kFailureText));
        return true;
    }
    QString error;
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
