#pragma once
// The sequencer device on FluidSynth: one synthesizer with a General MIDI SoundFont and an audio
// driver, created at the first open; one FluidSynth player per open device. The end of a song is
// noticed by a timer on the GUI thread, which sends the notification.
#include "IMidiSequencer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <fluidsynth/types.h>

#include <mutex>

class CFluidSequencer : public IMidiSequencer
{
    Q_OBJECT
public:
    struct Options
    {
        QString soundFont;
        QString audioDriver;  // empty: FluidSynth's default; "file" renders into outputFile
        QString outputFile;   // raw 16-bit stereo samples, for the "file" driver
    };

    explicit CFluidSequencer(Options options, QObject* parent = nullptr);
    ~CFluidSequencer() override;

    // Makes the synthesizer at the first song, on the worker thread that prepares it.
    PreparedSong Prepare(const QString& path) override;
    int Open(const PreparedSong& song, QString* error) override;
    bool Play(int deviceId, QString* error) override;
    bool Stop(int deviceId, QString* error) override;
    bool SeekToStart(int deviceId, QString* error) override;
    bool Close(int deviceId, QString* error) override;

private:
    struct Device
    {
        QString path;
        QByteArray song;  // the file as read: FluidSynth never opens the path itself
        fluid_player_t* player = nullptr;
        bool playing = false;
        bool started = false;  // the song has been read: an end is the song's end, not a failure
    };

    // The audio driver's rendering, under the render lock.
    static int Render(void* data, int length, int nfx, float* fx[], int nout, float* out[]);
    bool EnsureSynth(QString* error);
    Device* Find(int deviceId, QString* error);
    void Poll();
    // Collects the devices whose song has ended; answers whether any still plays.
    bool CollectEnds(QList<QPair<int, int>>& finished);

    Options m_options;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    // The "file" driver: blocks rendered on this thread, as many as the clock says are due.
    fluid_file_renderer_t* m_fileRenderer = nullptr;
    QElapsedTimer m_fileClock;
    qint64 m_renderedFrames = 0;
    int m_periodFrames = 64;
    double m_sampleRate = 44100;
    // Players are made, changed and deleted only while the audio thread is not rendering: the synth
    // runs the players' timers inside its rendering and does not guard them.
    std::mutex m_renderLock;
    // Making the synthesizer (a worker's Prepare, or Open): the members up to m_setupError.
    std::mutex m_setupLock;
    QString m_setupError;  // why the synthesizer could not be made; kept, so it is not retried
    QHash<int, Device> m_devices;
    int m_lastId = 0;
    QTimer m_poll;
};
