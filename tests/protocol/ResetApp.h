#pragma once
// Puts the application state back to its start-up values, with the program folder in folder.
#include "core/CVORNApp.h"

#include <QTemporaryDir>

#include <memory>

inline void ResetApp(const QString& folder)
{
    CVORNApp& app = theApp();
    app.settings.Set(SettingValues());
    app.music = nullptr;
    app.SetProgramFolder(folder);
}

// A new program folder with the start-up state and the daily log off: where a session suite's tests begin.
inline std::unique_ptr<QTemporaryDir> ResetAppWithoutLog()
{
    auto folder = std::make_unique<QTemporaryDir>();
    ResetApp(folder->path());
    theApp().settings.Set(&SettingValues::log_save, false);
    return folder;
}
