#pragma once
// What belongs to the application rather than to a session: the program folder and INI path, the
// settings and their store, the window size and the music player. One instance for the whole run,
// reached through theApp(); the session's state is the session document's.
#include "CSettings.h"

#include <QByteArray>
#include <QString>

class IMusicPlayer;

class CVORNApp
{
public:
    // Window frame added to the client size when the size is written back.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 46;

    CVORNApp();

    // Program folder (no trailing separator) and the INI path inside it.
    void SetProgramFolder(const QString& folder);

    // Start-up: Default, then the remembered character's section when use_chara is set.
    void LoadStartupSettings();
    // Shut-down: Default, then the character section (possibly the empty name). False when the file
    // could not be written; the error text is in *error.
    bool SaveShutdownSettings(QString* error = nullptr);
    void LoadSettings(QByteArrayView section);
    bool SaveSettings(QByteArrayView section, QString* error = nullptr);

    // use_chara without its first three characters ("03_Alice" -> "Alice").
    QByteArray CharacterSection() const;
    static QByteArray CharacterSection(const QByteArray& useChara);

    // Client-area size of the main window, recorded on every size change.
    void RecordClientSize(int width, int height);

    // Gated by play_bgm.
    void PlayMusic(const QByteArray& songName);
    void StopMusic();

    QString programFolder;
    QString iniPath;
    CSettings settings;
    IMusicPlayer* music = nullptr;
    int clientWidth;
    int clientHeight;
};

CVORNApp& theApp();
