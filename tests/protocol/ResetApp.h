#pragma once
// Puts the application state back to its start-up values, with the program folder in folder.
#include "core/CVORNApp.h"

inline void ResetApp(const QString& folder)
{
    CVORNApp& app = theApp();
    app = CVORNApp();
    app.SetProgramFolder(folder);
}
