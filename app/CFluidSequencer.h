#pragma once
// The sequencer device on FluidSynth: one synthesizer with a General MIDI SoundFont and an audio
// driver, created at the first open; one FluidSynth player per open device. The end of a song is
// noticed by a timer on the GUI thread, which sends the notification.
#include "IMidiSequencer.h"

#include <QHash>
#include <QTimer>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct _fluid_player_t;

class CFluidSequencer : public IMidiSequencer
{
    Q_OBJECT
public:
    struct Options
    {
        QString soundFont;
        QString audioDriver;    // empty: FluidSynth's default; "file" renders into outputFile
        QString outputFile;     // raw 16-bit stereo samples, for the "file" driver
    };

    explicit CFluidSequencer(Options options, QObject* parent = nullptr);
    ~CFluidSequencer() override;

    int Open(const QString& path, QString* error) override;
    bool Play(int deviceId, QString* error) override;
    bool Stop(int deviceId, QString* error) override;
    bool SeekToStart(int deviceId, QString* error) override;
    bool Close(int deviceId, QString* error) override;

private:
    struct Device
    {
        QString path;
        _fluid_player_t* player = nullptr;
        bool playing = false;
    };

    bool EnsureSynth(QString* error);
    Device* Find(int deviceId, QString* error);
    void Poll();

    Options m_options;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_audio_driver_t* m_driver = nullptr;
    QString m_setupError;       // why the synthesizer could not be made; kept, so it is not retried
    QHash<int, Device> m_devices;
    int m_lastId = 0;
    QTimer m_poll;
};
