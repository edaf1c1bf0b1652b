#include "CVORNApp.h"

#include "IMusicPlayer.h"

#include <QDir>

void CVORNApp::SetProgramFolder(const QString& folder)
{
    programFolder = QDir::cleanPath(folder);
    iniPath = QDir(programFolder).filePath(QStringLiteral("vorn2001.ini"));
}

void CVORNApp::StopMusic()
{
    if (settings.Values().play_bgm && music)
        music->Stop();
}

CVORNApp& theApp()
{
    static CVORNApp app;
    return app;
}
