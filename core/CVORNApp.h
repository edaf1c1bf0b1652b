#pragma once
// What belongs to the application rather than to a session: the program folder and INI path, the
// settings object and the music player. One instance for the whole run, reached through theApp();
// main() hands the settings to the client, which passes them on, so no part reads them from here. The
// session's state is the session document's.
#include "CSettings.h"

#include <QByteArray>
#include <QString>

class IMusicPlayer;

class CVORNApp
{
public:
    // Program folder (no trailing separator) and the INI path inside it.
    void SetProgramFolder(const QString& folder);

    // CSettings::LoadStartup and SaveShutdown on the INI file.
    void LoadStartupSettings() { settings.LoadStartup(iniPath); }
    bool SaveShutdownSettings(QString* error = nullptr) const { return settings.SaveShutdown(iniPath, error); }

    // Gated by play_bgm.
    void StopMusic();

    QString programFolder;
    QString iniPath;
    CSettings settings;
    IMusicPlayer* music = nullptr;
};

CVORNApp& theApp();
