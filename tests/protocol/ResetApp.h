#pragma once
// Puts the application state back to its start-up values, with the program folder in folder.
#include "core/CVORNApp.h"

inline void ResetApp(const QString& folder)
{
    CVORNApp& app = theApp();
    app.settings = CSettings();
    app.SetProgramFolder(folder);
    app.captionText.clear();
    app.characterMenuCount = 0;
    app.connectionState = 0;
    app.echoFlags = 0;
    app.mapStyle = 0;
    app.areaName.clear();
    app.landName.clear();
    app.exchange = {};
    app.logFolder.clear();
    app.music = nullptr;
}
