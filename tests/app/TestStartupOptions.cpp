/*
 * Checks how StartupOptions::Parse picks the program folder and the profile path, and when it
 * gives an answer or an error instead. The rows name folders by short names, which Folder() turns
 * into paths under a temporary root that initTestCase fills before the other tests run. The
 * environment value and the user's data folder go in as plain arguments, so no row depends on the
 * machine's own settings. Paths are compared as text.
 */
#include "app/StartupOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Handed to Parse as the user's data folder and expected back unchanged when the executable's
// folder won't do.
const QString kData = QStringLiteral("/home/p/.local/share/vorn");

}

class TestStartupOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // "build" is a build folder (assets beside the program), "prefix/bin" an installed program, "gone" a
    // folder that cannot be written.
    QString Folder(const QString& name) const
    {
        // filePath() joins names without looking at the disk, so the folders must be made first,
        // in initTestCase.
        return name == "gone" ? QStringLiteral("/nonexistent/vorn/bin") : m_root.filePath(name);
    }

private slots:
    void initTestCase()
    {
        // mkpath also creates missing parents, so "build" itself comes into being here, with its
        // assets inside.
        QVERIFY(QDir().mkpath(m_root.filePath("build/assets")));
        QVERIFY(QDir().mkpath(m_root.filePath("prefix/bin")));
        // The installed layout: seen from prefix/bin the assets lie in ../share/vorn, and none lie
        // beside the program.
        QVERIFY(QDir().mkpath(m_root.filePath("prefix/share/vorn/assets")));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("homeVariable");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("folder");  // "exe" for the executable's folder
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("byDefault");
        // A relative argument is expected to become absolute against the current directory, not
        // against the program's folder.
        const QString cwd = QDir::currentPath();
        QTest::newRow("build folder") << QStringList{"vorn"} << ""
                                      << "build"
                                      << "exe"
                                      << "" << false << true;
        QTest::newRow("installed: the user's data folder") << QStringList{"vorn"} << ""
                                                           << "prefix/bin" << kData << "" << false << true;
        QTest::newRow("folder not writable: the user's data folder") << QStringList{"vorn"} << ""
                                                                     << "gone" << kData << "" << false << true;
        // A folder named by the user, through the variable or an option, makes byDefault false; in
        // the rows above nobody named one.
        QTest::newRow("VORN_HOME") << QStringList{"vorn"} << "/srv/play"
                                   << "prefix/bin"
                                   << "/srv/play"
                                   << "" << false << false;
        // Three folders compete here: "build" would do by itself and the variable names another,
        // yet /tmp/h must win.
        QTest::newRow("--home wins over VORN_HOME") << QStringList{"vorn", "--home", "/tmp/h"} << "/srv/play"
                                                    << "build"
                                                    << "/tmp/h"
                                                    << "" << false << false;
        QTest::newRow("--home=DIR") << QStringList{"vorn", "--home=/tmp/h"} << ""
                                    << "prefix/bin"
                                    << "/tmp/h"
                                    << "" << false << false;
        QTest::newRow("relative home") << QStringList{"vorn", "--home", "run"} << ""
                                       << "build" << cwd + "/run"
                                       << "" << false << false;
        // A profile has no say in the choice of folder: this row still expects the executable's
        // folder and byDefault true.
        QTest::newRow("profile") << QStringList{"vorn", "a/03_Al.Chara/.vokrc"} << ""
                                 << "build"
                                 << "exe" << cwd + "/a/03_Al.Chara/.vokrc" << false << true;
        // In rows with an error the folder, profile and byDefault values are fillers, since
        // commandLine() returns before comparing them.
        QTest::newRow("two profiles") << QStringList{"vorn", "a.vokrc", "b.vokrc"} << ""
                                      << "build"
                                      << ""
                                      << "" << true << false;
        QTest::newRow("unknown option") << QStringList{"vorn", "--colour"} << ""
                                        << "build"
                                        << ""
                                        << "" << true << false;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, homeVariable);
        QFETCH(QString, executable);
        QFETCH(QString, folder);
        QFETCH(bool, error);
        const StartupOptions options = StartupOptions::Parse(arguments, homeVariable, Folder(executable), kData);
        // Reduces the message to yes or no, so its wording can change without touching the rows.
        QCOMPARE(!options.error.isEmpty(), error);
        QVERIFY(options.answer.isEmpty());
        if (error)
            return;
        // "exe" is replaced by the very path given to Parse, because the temporary root differs
        // from run to run.
        QCOMPARE(options.programFolder, folder == "exe" ? Folder(executable) : folder);
        // QTEST fetches the expected value from the named column itself, which is why profile and
        // byDefault have no QFETCH above.
        QTEST(options.profilePath, "profile");
        QTEST(options.chosenByDefault, "byDefault");
    }

    // Answered without a program folder: main() asks before there is an application or a display.
    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringList{"vorn", "--help"} << "Usage: vorn [--home DIR] [PROFILE.vokrc]\n";
        // Help is expected even with a home and a profile on the line; the row looks for just a
        // piece of the text.
        QTest::newRow("-h with others") << QStringList{"vorn", "--home", "x", "-h", "a.vokrc"} << "--home DIR";
        // VORN_VERSION has to be a string literal macro, as it is joined to its neighbours at
        // compile time.
        QTest::newRow("--version") << QStringList{"vorn", "--version"} << "vorn " VORN_VERSION "\n";
        QTest::newRow("-v") << QStringList{"vorn", "-v"} << "vorn " VORN_VERSION "\n";
    }

    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // Both folders and the variable are empty, so an answer that needed any of them would show
        // up here as an error.
        const StartupOptions options = StartupOptions::Parse(arguments, {}, {}, {});
        QVERIFY(options.error.isEmpty());
        QVERIFY2(options.answer.contains(expected), qPrintable(options.answer));
    }
};

// Creates a QCoreApplication without a GUI, so the test runs where there is no display.
QTEST_GUILESS_MAIN(TestStartupOptions)
#include "TestStartupOptions.moc"
