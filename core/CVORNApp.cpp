/*
 * Connects the settings to their INI file and passes music requests to the player. Each load or
 * save opens its own profile on iniPath, so the program folder must be set first. The window size
 * is kept as client size while running: loading takes the frame off, saving adds it again.
 */
#include "CVORNApp.h"

#include "CPrivateProfile.h"
#include "IMusicPlayer.h"

#include <QDir>

// Reads settings, which must stay declared before both sizes. The defaults give 920 - 8 = 912 and
// 580 - 46 = 534.
CVORNApp::CVORNApp()
    : clientWidth(settings.WindowSizeX - kFrameWidth)
    , clientHeight(settings.WindowSizeY - kFrameHeight)
{
}

void CVORNApp::SetProgramFolder(const QString& folder)
{
    programFolder = QDir::cleanPath(folder);
    iniPath = QDir(programFolder).filePath(QStringLiteral("vorn2001.ini"));
}

void CVORNApp::LoadSettings(QByteArrayView section)
{
    CPrivateProfile ini(iniPath);
    ini.Load();
    settings.Load(ini, section);
    // Until the window reports its size, writing back gives the size it was opened with.
    clientWidth = settings.WindowSizeX - kFrameWidth;
    clientHeight = settings.WindowSizeY - kFrameHeight;
}

bool CVORNApp::SaveSettings(QByteArrayView section, QString* error)
{
    CPrivateProfile ini(iniPath);
    // Read again before writing, so that the other sections stay in the file.
    ini.Load();
    settings.Save(ini, section, clientWidth + kFrameWidth, clientHeight + kFrameHeight);
    return ini.Save(error);
}

void CVORNApp::LoadStartupSettings()
{
    LoadSettings("Default");
    if (settings.use_chara.isEmpty())
        return;
    // The next load overwrites every setting, use_chara included, so the name is kept here.
    const QByteArray remembered = settings.use_chara;
    LoadSettings(CharacterSection());
    // A character section without use_chara of its own (or no section yet) keeps the remembered one.
    CPrivateProfile ini(iniPath);
    ini.Load();
    if (ini.GetString(CharacterSection(remembered), "use_chara", "\n").startsWith('\n'))
        settings.use_chara = remembered;
}

bool CVORNApp::SaveShutdownSettings(QString* error)
{
    // One read and one atomic write for both sections.
    CPrivateProfile ini(iniPath);
    ini.Load();
    const int x = clientWidth + kFrameWidth;
    const int y = clientHeight + kFrameHeight;
    settings.Save(ini, "Default", x, y);
    settings.Save(ini, CharacterSection(), x, y);
    return ini.Save(error);
}

QByteArray CVORNApp::CharacterSection() const { return CharacterSection(settings.use_chara); }

// A name of three bytes or fewer gives the empty section name.
QByteArray CVORNApp::CharacterSection(const QByteArray& useChara) { return useChara.mid(3); }

void CVORNApp::RecordClientSize(int width, int height)
{
    clientWidth = width;
    clientHeight = height;
}

void CVORNApp::PlayMusic(const QByteArray& songName)
{
    if (settings.play_bgm && music)
        music->Play(songName);
}

// Does nothing while play_bgm is off, so music must be stopped before the flag is cleared.
void CVORNApp::StopMusic()
{
    if (settings.play_bgm && music)
        music->Stop();
}

CVORNApp& theApp()
{
    static CVORNApp app;
    return app;
}
