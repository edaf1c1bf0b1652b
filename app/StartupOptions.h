#pragma once
// The command line: vorn [--home DIR] [PROFILE.vokrc], and --help, --version. DIR is the program
// folder; without it the environment variable VORN_HOME, and without that the executable's folder, or
// the user's data folder when the program is installed or its folder cannot be written.
#include <QString>
#include <QStringList>

struct StartupOptions
{
    QString programFolder;
    QString profilePath;  // empty when none was named
    QString error;        // set when the command line cannot be read
    // --help or --version: the text to print; nothing else is done.
    QString answer;
    // The folder was chosen by the rule above, not named: it is seeded with the install's assets.
    bool chosenByDefault = false;

    static StartupOptions Parse(const QStringList& arguments, const QString& homeVariable,
                                const QString& executableFolder, const QString& userDataFolder);

    // A folder the program runs from as an installed program: one it cannot write to, or the bin
    // folder of a prefix that holds share/vorn (and no build's assets beside it).
    static bool IsInstallFolder(const QString& executableFolder);
};
