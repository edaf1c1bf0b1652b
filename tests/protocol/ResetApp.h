#pragma once
// Puts the application state back to its start-up values, with the program folder in folder.
#include "core/CVORNApp.h"

inline void ResetApp(const QString& folder)
{
    CVORNApp& app = theApp();
    app.settings.Set(SettingValues());
    app.music = nullptr;
    app.SetProgramFolder(folder);
}
