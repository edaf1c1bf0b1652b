#pragma once
// The application-wide state every subsystem reads and writes directly, and the settings store.
// One instance for the whole run, reached through theApp().
#include "CSettings.h"

#include <QByteArray>
#include <QString>

#include <array>

class IMusicPlayer;
class QObject;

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
    QByteArray captionText;
    int characterMenuCount = 0;
    int connectionState = 0;      // 0 not connected, 1 connected
    enum EchoBits { ReceiveEcho = 1, SendEcho = 2 };
    int echoFlags = 0;
    int mapStyle = 0;             // 1 fixed north-up, 0 turning
    QByteArray areaName;
    QByteArray landName;
    std::array<QByteArray, 10> exchange;  // dialog results: 0 result word, 1 address, 2 port, 3 name
    QObject* view = nullptr;      // the main view
    QString logFolder;            // the character's profile folder, with a trailing separator
    IMusicPlayer* music = nullptr;
    int clientWidth;
    int clientHeight;
};

CVORNApp& theApp();
