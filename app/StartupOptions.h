#pragma once
// The command line: vorn [--home DIR] [PROFILE.vokrc]. DIR is the program folder; without it the
// environment variable VORN_HOME, and without that the executable's folder.
#include <QString>
#include <QStringList>

struct StartupOptions
{
    QString programFolder;
    QString profilePath;  // empty when none was named
    QString error;        // set when the command line cannot be read

    static StartupOptions Parse(const QStringList& arguments, const QString& homeVariable,
                                const QString& executableFolder);
};
