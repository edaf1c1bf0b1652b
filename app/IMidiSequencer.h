#pragma once
// The MIDI sequencer device the music player drives: open a song file, play it from the current
// position with an end-of-song notification, stop, rewind and close. Notifications are delivered on
// the GUI thread with the device id they belong to.
#include <QObject>
#include <QString>

class IMidiSequencer : public QObject
{
    Q_OBJECT
public:
    enum NotifyFlag { NotifySuccessful = 1, NotifyAborted = 4, NotifyFailure = 8 };

    using QObject::QObject;
    ~IMidiSequencer() override = default;

    // Each call returns false (Open: 0) and fills *error on failure.
    virtual int Open(const QString& path, QString* error) = 0;
    virtual bool Play(int deviceId, QString* error) = 0;
    virtual bool Stop(int deviceId, QString* error) = 0;
    virtual bool SeekToStart(int deviceId, QString* error) = 0;
    virtual bool Close(int deviceId, QString* error) = 0;

signals:
    void Notified(int flags, int deviceId);
};
