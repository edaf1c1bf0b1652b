#pragma once
// What a program folder needs beside the program: the tile sheets, the character pictures, the
// songs and the world list. A folder that lacks them (the build folder on a first run) is seeded
// from the assets the build made or the install put in place, file by file, never replacing what is
// there; what is still missing afterwards is named in one message.
#include <QString>
#include <QStringList>

namespace CRunFolder {

// The title of the one message (not "VORN ...", which names the main window).
constexpr auto kMissingTitle = "足りないファイル";

// Where assets may be, for a program in this folder: beside it (the build folder's "assets") and
// the install's share/vorn/assets.
QStringList AssetSources(const QString& executableFolder);

// Copies the CHIP, CHARA and midi files the folder lacks from the first source that has them, and
// writes a world list of the practice worlds when there is none. False when a copy failed.
bool Seed(const QString& programFolder, const QStringList& sources);

// The needed files that are not in the folder (relative paths), empty when all are there.
QStringList Missing(const QString& programFolder);

// The one message for missing files: which folder lacks what, and how to fix it (for a build folder
// or for an installed program).
QString MissingMessage(const QString& programFolder, const QStringList& missing, bool installed = false);

}
