#pragma once
#include <QString>

// Shows a folder of our own (a character's profile folder) in the desktop's file manager. Only an
// existing local folder is handed on, as a file: address; false when there is none or the desktop
// has no file manager.
bool OpenFolderInFileManager(const QString& folder);
