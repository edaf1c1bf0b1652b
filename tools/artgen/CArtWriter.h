#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace artgen {

// Writes the generated pictures: the built-in set (PNG, named by resource id), the run-folder
// set (tile sheets, character pictures, a sample alias file) and a contact sheet of both.
class CArtWriter
{
public:
    using NamedImage = QPair<QString, QImage>;

    // "130.png" ... and "vorn.png".
    static QList<NamedImage> BuiltinPictures();
    // "CHIP/default.bmp", "CHARA/PLAYER.bmp", ...
    static QList<NamedImage> RunFolderPictures();
    // The alias file's bytes (Shift-JIS lines "picture-name key").
    static QByteArray SampleAliases();

    static bool WriteBuiltin(const QString& dir, QString* error);
    static bool WriteRunFolder(const QString& dir, QString* error);
    static bool WriteContactSheet(const QString& file, QString* error);
};

}  // namespace artgen
