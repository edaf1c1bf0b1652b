#include "CFluidSequencer.h"

#include <fluidsynth.h>

#include "core/BoundedFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// FluidSynth reports its errors through a log function; the last one becomes the error text.
std::mutex g_logMutex;
QString g_lastLog;

void RecordLog(int, const char* message, void*)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_lastLog = QString::fromLocal8Bit(message);
}

QString TakeLog()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    QString log;
    log.swap(g_lastLog);
    return log;
}

void InstallLogCapture()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, RecordLog, nullptr);
        fluid_set_log_function(FLUID_ERR, RecordLog, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

// The player reads the text; the sound system's own (English) detail goes to the standard error output.
bool Fail(QString* error, const QString& text)
{
    const QString detail = TakeLog();
    if (!detail.isEmpty())
        fprintf(stderr, "vorn: %s %s\n", qPrintable(text), qPrintable(detail.trimmed()));
    if (error)
        *error = text;
    return false;
}

constexpr int kPollMs = 50;

}

CFluidSequencer::CFluidSequencer(Options options, QObject* parent)
    : IMidiSequencer(parent)
    , m_options(std::move(options))
{
    InstallLogCapture();
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CFluidSequencer::Poll);
}

CFluidSequencer::~CFluidSequencer()
{
    // The audio thread ends first, so no player is deleted under its rendering.
    if (m_driver)
        delete_fluid_audio_driver(m_driver);
    if (m_fileRenderer)
        delete_fluid_file_renderer(m_fileRenderer);
    for (Device& d : m_devices)
        delete_fluid_player(d.player);
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

int CFluidSequencer::Render(void* data, int length, int nfx, float* fx[], int nout, float* out[])
{
    auto* self = static_cast<CFluidSequencer*>(data);
    std::lock_guard<std::mutex> lock(self->m_renderLock);
    if (nfx == 0) {
        // No effect buffers of its own: reverb and chorus are mixed into the dry output.
        float* mixed[4] = {out[0], out[1], out[0], out[1]};
        return fluid_synth_process(self->m_synth, length, 4, mixed, nout, out);
    }
    return fluid_synth_process(self->m_synth, length, nfx, fx, nout, out);
}

bool CFluidSequencer::EnsureSynth(QString* error)
{
    std::lock_guard<std::mutex> setup(m_setupLock);
    if (m_driver || m_fileRenderer)
        return true;
    if (!m_setupError.isEmpty()) {
        if (error)
            *error = m_setupError;
        return false;
    }
    QString failure;
    m_settings = new_fluid_settings();
    if (!m_options.audioDriver.isEmpty())
        fluid_settings_setstr(m_settings, "audio.driver", m_options.audioDriver.toUtf8().constData());
    if (m_options.audioDriver == QLatin1String("file")) {
        fluid_settings_setstr(m_settings, "audio.file.name", m_options.outputFile.toLocal8Bit().constData());
        fluid_settings_setstr(m_settings, "audio.file.type", "raw");
        fluid_settings_setstr(m_settings, "audio.file.format", "s16");
    }
    const bool toFile = m_options.audioDriver == QLatin1String("file");
    // The audio device first: without one there is no point in loading a large SoundFont.
    m_synth = new_fluid_synth(m_settings);
    if (m_synth && toFile) {
        m_fileRenderer = new_fluid_file_renderer(m_synth);
    } else if (m_synth) {
        // A driver without a rendering callback of its own renders the synth unguarded.
        m_driver = new_fluid_audio_driver2(m_settings, &CFluidSequencer::Render, this);
        if (!m_driver)
            m_driver = new_fluid_audio_driver(m_settings, m_synth);
    }
    if (!m_synth) {
        Fail(&failure, QStringLiteral("MIDI シンセサイザを作れません。"));
    } else if (!m_driver && !m_fileRenderer) {
        Fail(&failure, QStringLiteral("オーディオデバイスを開けません。"));
    } else if (!QFileInfo::exists(m_options.soundFont)
               || fluid_synth_sfload(m_synth, m_options.soundFont.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        Fail(&failure, QStringLiteral("SoundFont %1 を読み込めません。").arg(m_options.soundFont));
    } else {
        if (m_fileRenderer) {
            fluid_settings_getint(m_settings, "audio.period-size", &m_periodFrames);
            fluid_settings_getnum(m_settings, "synth.sample-rate", &m_sampleRate);
            m_periodFrames = std::max(m_periodFrames, 1);
            m_fileClock.start();
        }
        return true;
    }
    if (m_driver)
        delete_fluid_audio_driver(m_driver);
    if (m_fileRenderer)
        delete_fluid_file_renderer(m_fileRenderer);
    if (m_synth)
        delete_fluid_synth(m_synth);
    m_driver = nullptr;
    m_fileRenderer = nullptr;
    delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_setupError = failure;
    if (error)
        *error = failure;
    return false;
}

CFluidSequencer::Device* CFluidSequencer::Find(int deviceId, QString* error)
{
    auto it = m_devices.find(deviceId);
    if (it == m_devices.end()) {
        Fail(error, QStringLiteral("MIDI デバイス %1 は開かれていません。").arg(deviceId));
        return nullptr;
    }
    return &it.value();
}

PreparedSong CFluidSequencer::Prepare(const QString& path)
{
    // Read once, within the song limit, and handed over from memory: FluidSynth reads a file it is
    // given by name on the audio thread, under the render lock, however large it is. The synthesizer
    // and its SoundFont are made here too, at the first song.
    PreparedSong song = PreparedSong::Read(path);
    if (song.ok() && !EnsureSynth(&song.error))
        song.bytes.clear();
    return song;
}

int CFluidSequencer::Open(const PreparedSong& song, QString* error)
{
    if (!song.ok()) {
        Fail(error, song.error);
        return 0;
    }
    if (!EnsureSynth(error))
        return 0;
    if (m_fileRenderer)
        m_poll.start();
    const QString& path = song.path;
    Device device;
    device.path = path;
    device.song = song.bytes;
    std::lock_guard<std::mutex> lock(m_renderLock);
    device.player = new_fluid_player(m_synth);
    if (!device.player
        || fluid_player_add_mem(device.player, device.song.constData(), size_t(device.song.size())) != FLUID_OK) {
        if (device.player)
            delete_fluid_player(device.player);
        Fail(error, QStringLiteral("%1 を開けません。").arg(path));
        return 0;
    }
    // Device ids are 16-bit and never 0.
    do {
        m_lastId = (m_lastId % 0xFFFF) + 1;
    } while (m_devices.contains(m_lastId));
    m_devices.insert(m_lastId, device);
    return m_lastId;
}

bool CFluidSequencer::Play(int deviceId, QString* error)
{
    Device* d = Find(deviceId, error);
    if (!d)
        return false;
    std::lock_guard<std::mutex> lock(m_renderLock);
    if (fluid_player_play(d->player) != FLUID_OK)
        return Fail(error, QStringLiteral("%1 を演奏できません。").arg(d->path));
    d->playing = true;
    m_poll.start();
    return true;
}

bool CFluidSequencer::Stop(int deviceId, QString* error)
{
    Device* d = Find(deviceId, error);
    if (!d)
        return false;
    std::lock_guard<std::mutex> lock(m_renderLock);
    fluid_player_stop(d->player);
    fluid_synth_all_sounds_off(m_synth, -1);
    d->playing = false;
    return true;
}

bool CFluidSequencer::SeekToStart(int deviceId, QString* error)
{
    Device* d = Find(deviceId, error);
    if (!d)
        return false;
    // A finished FluidSynth player cannot be rewound; a fresh one on the same file starts at the top.
    std::lock_guard<std::mutex> lock(m_renderLock);
    fluid_player_t* fresh = new_fluid_player(m_synth);
    if (!fresh || fluid_player_add_mem(fresh, d->song.constData(), size_t(d->song.size())) != FLUID_OK) {
        if (fresh)
            delete_fluid_player(fresh);
        return Fail(error, QStringLiteral("%1 を先頭に戻せません。").arg(d->path));
    }
    delete_fluid_player(d->player);
    d->player = fresh;
    d->playing = false;
    d->started = false;
    return true;
}

bool CFluidSequencer::Close(int deviceId, QString* error)
{
    Device* d = Find(deviceId, error);
    if (!d)
        return false;
    std::lock_guard<std::mutex> lock(m_renderLock);
    delete_fluid_player(d->player);
    m_devices.remove(deviceId);
    return true;
}

bool CFluidSequencer::CollectEnds(QList<QPair<int, int>>& finished)
{
    // The audio thread holds the lock while FluidSynth reads a song it has just been given: the poll
    // looks again next time rather than wait for it.
    std::unique_lock<std::mutex> lock(m_renderLock, std::try_to_lock);
    if (!lock.owns_lock())
        return true;
    bool anyPlaying = false;
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
        Device& d = it.value();
        if (!d.playing)
            continue;
        // The song ends at its last tick; FluidSynth itself reports the end only once every note has
        // died away, which would leave a gap before the song starts again. A finished player forgets
        // its song, so whether it was read is remembered here.
        const int total = fluid_player_get_total_ticks(d.player);
        d.started = d.started || total > 0;
        const bool lastTick = total > 0 && fluid_player_get_current_tick(d.player) >= total;
        if (lastTick || fluid_player_get_status(d.player) == FLUID_PLAYER_DONE) {
            d.playing = false;
            // A file the player could not read ends at once without a single tick.
            finished.append({d.started ? NotifySuccessful : NotifyFailure, it.key()});
        } else {
            anyPlaying = true;
        }
    }
    return anyPlaying;
}

void CFluidSequencer::Poll()
{
    QList<QPair<int, int>> finished;
    bool anyPlaying = CollectEnds(finished);
    if (m_fileRenderer && finished.isEmpty()) {
        // Block by block up to the clock, so an end is seen in the block it happens in, however late
        // this timer runs.
        const qint64 due = qint64(double(m_fileClock.elapsed()) * m_sampleRate / 1000.0);
        while (finished.isEmpty() && m_renderedFrames + m_periodFrames <= due) {
            fluid_file_renderer_process_block(m_fileRenderer);
            m_renderedFrames += m_periodFrames;
            anyPlaying = CollectEnds(finished);
        }
    }
    if (!anyPlaying && !m_fileRenderer)
        m_poll.stop();
    for (const auto& [flags, id] : finished)
        emit Notified(flags, id);
}
