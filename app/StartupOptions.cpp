/*
 * Turns the command line into one StartupOptions: a text to print, an error, or the program folder
 * with an optional profile. Parse gets the value of VORN_HOME and both candidate folders as
 * arguments, so the caller decides what it sees; the current folder still counts for relative
 * paths. The checks run in a fixed order, and the first that applies returns with the remaining
 * fields at their defaults. IsInstallFolder settles the folder when nobody named one.
 */
#include "StartupOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr auto kUsage = "Usage: vorn [--home DIR] [PROFILE.vokrc]";

QString HelpText()
{
    return QStringLiteral("%1\n"
                          "The VORN client for a text-based multi-player online role-playing world.\n"
                          "\n"
                          "  --home DIR     program folder: settings, world list, pictures, songs, characters\n"
                          "                 (default: VORN_HOME, else the executable's folder, or\n"
                          "                 ~/.local/share/vorn for an installed program)\n"
                          "  -h, --help     show this text and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "  PROFILE.vokrc  open this character profile at start\n"
                          "\n"
                          "See vorn(6).\n")
        .arg(QString::fromLatin1(kUsage));
}

}

bool StartupOptions::IsInstallFolder(const QString& executableFolder)
{
    const QDir dir(executableFolder);
    // A folder that does not exist is not writable either, so it counts as installed.
    if (!QFileInfo(dir.absolutePath()).isWritable())
        return true;
    // Reached for a writable folder such as ~/.local/bin: there ~/.local/share/vorn/assets must
    // exist and ~/.local/bin/assets must not.
    return QFileInfo(dir.filePath(QStringLiteral("../share/vorn/assets"))).isDir()
        && !QFileInfo(dir.filePath(QStringLiteral("assets"))).isDir();
}

// main calls this twice, first with empty strings for the answer and error alone, then with the
// real folders once QApplication exists.
StartupOptions StartupOptions::Parse(const QStringList& arguments, const QString& homeVariable,
                                     const QString& executableFolder, const QString& userDataFolder)
{
    StartupOptions options;
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder."), QStringLiteral("DIR"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Version."));
    parser.addOptions({home, help, version});
    parser.addPositionalArgument(QStringLiteral("profile"), QStringLiteral("Character profile (.vokrc)."),
                                 QStringLiteral("[PROFILE.vokrc]"));
    // An unknown option fails here, so it wins even over --help.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText() + u'\n' + QString::fromLatin1(kUsage);
        return options;
    }
    if (parser.isSet(help)) {
        options.answer = HelpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.answer = QStringLiteral("vorn " VORN_VERSION "\n");
        return options;
    }
    if (parser.positionalArguments().size() > 1) {
        options.error = QString::fromLatin1(kUsage);
        return options;
    }
    if (parser.isSet(home)) {
        options.programFolder = parser.value(home);
    } else if (!homeVariable.isEmpty()) {
        // An empty VORN_HOME counts as unset.
        options.programFolder = homeVariable;
    } else {
        options.chosenByDefault = true;
        options.programFolder = IsInstallFolder(executableFolder) ? userDataFolder : executableFolder;
    }
    // Made absolute now, so a later change of the current folder cannot move it.
    options.programFolder = QDir(options.programFolder).absolutePath();
    if (!parser.positionalArguments().isEmpty())
        options.profilePath = QDir::current().absoluteFilePath(parser.positionalArguments().constFirst());
    return options;
}
