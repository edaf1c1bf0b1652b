#include "app/StartupOptions.h"

#include <QDir>
#include <QtTest>

class TestStartupOptions : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("homeVariable");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("error");
        const QString cwd = QDir::currentPath();
        QTest::newRow("executable's folder") << QStringList{"vorn"} << ""
                                             << "/opt/vorn"
                                             << "" << false;
        QTest::newRow("VORN_HOME") << QStringList{"vorn"} << "/srv/play"
                                   << "/srv/play"
                                   << "" << false;
        QTest::newRow("--home wins over VORN_HOME") << QStringList{"vorn", "--home", "/tmp/h"} << "/srv/play"
                                                    << "/tmp/h"
                                                    << "" << false;
        QTest::newRow("--home=DIR") << QStringList{"vorn", "--home=/tmp/h"} << ""
                                    << "/tmp/h"
                                    << "" << false;
        QTest::newRow("relative home") << QStringList{"vorn", "--home", "run"} << "" << cwd + "/run"
                                       << "" << false;
        QTest::newRow("profile") << QStringList{"vorn", "a/03_Al.Chara/.vokrc"} << ""
                                 << "/opt/vorn" << cwd + "/a/03_Al.Chara/.vokrc" << false;
        QTest::newRow("two profiles") << QStringList{"vorn", "a.vokrc", "b.vokrc"} << ""
                                      << ""
                                      << "" << true;
        QTest::newRow("unknown option") << QStringList{"vorn", "--colour"} << ""
                                        << ""
                                        << "" << true;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, homeVariable);
        QFETCH(bool, error);
        const StartupOptions options = StartupOptions::Parse(arguments, homeVariable, "/opt/vorn");
        QCOMPARE(!options.error.isEmpty(), error);
        if (error)
            return;
        QTEST(options.programFolder, "folder");
        QTEST(options.profilePath, "profile");
    }
};

QTEST_GUILESS_MAIN(TestStartupOptions)
#include "TestStartupOptions.moc"
