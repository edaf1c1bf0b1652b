#include "StartupOptions.h"

#include <QCommandLineParser>
#include <QDir>

StartupOptions StartupOptions::Parse(const QStringList& arguments, const QString& homeVariable,
                                     const QString& executableFolder)
{
    StartupOptions options;
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder."), QStringLiteral("DIR"));
    parser.addOption(home);
    parser.addPositionalArgument(QStringLiteral("profile"), QStringLiteral("Character profile (.vokrc)."),
                                 QStringLiteral("[PROFILE.vokrc]"));
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.positionalArguments().size() > 1) {
        options.error = QStringLiteral("Usage: vorn [--home DIR] [PROFILE.vokrc]");
        return options;
    }
    if (parser.isSet(home))
        options.programFolder = parser.value(home);
    else if (!homeVariable.isEmpty())
        options.programFolder = homeVariable;
    else
        options.programFolder = executableFolder;
    options.programFolder = QDir(options.programFolder).absolutePath();
    if (!parser.positionalArguments().isEmpty())
        options.profilePath = QDir::current().absoluteFilePath(parser.positionalArguments().constFirst());
    return options;
}
