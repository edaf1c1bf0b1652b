#pragma once
// The MIDI sequencer device the music player drives: get a song ready (off the GUI thread), open it,
// play it from the current position with an end-of-song notification, stop, rewind and close.
// Notifications are delivered on the GUI thread with the device id they belong to.
#include "PreparedSong.h"

#include <QObject>
#include <QString>

class IMidiSequencer : public QObject
{
    Q_OBJECT
public:
    enum NotifyFlag { NotifySuccessful = 1, NotifyAborted = 4, NotifyFailure = 8 };

    using QObject::QObject;
    ~IMidiSequencer() override = default;

    // Reads the song and makes ready whatever opening it needs; called on a worker thread, at most one
    // call at a time, while the other calls go on on the GUI thread.
    virtual PreparedSong Prepare(const QString& path) { return PreparedSong::Read(path); }
    // Each call returns false (Open: 0) and fills *error on failure; Open fails with a song's own error.
    virtual int Open(const PreparedSong& song, QString* error) = 0;
    virtual bool Play(int deviceId, QString* error) = 0;
    virtual bool Stop(int deviceId, QString* error) = 0;
    virtual bool SeekToStart(int deviceId, QString* error) = 0;
    virtual bool Close(int deviceId, QString* error) = 0;

signals:
    void Notified(int flags, int deviceId);
};
