#include "CDailyLog.h"

#include "core/CVORNApp.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// The daily log file behind its one log_save gate: nothing is opened, written or closed while it is
// off; on, each character's folder gets one file a day, opened again and appended to.
class TestDailyLog : public QObject
{
    Q_OBJECT
private slots:
    void gate_data();
    void gate();
};

void TestDailyLog::gate_data()
{
    // A step is "open FOLDER yyyymmdd", "line TEXT", "close", "off" or "on" (log_save).
    QTest::addColumn<bool>("logSave");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("files");  // "FOLDER/NAME=line|line", sorted
    const QStringList oneLine{"open A 20010315", "line a", "close"};
    QTest::newRow("off: no file") << false << oneLine << QStringList{};
    QTest::newRow("on: one file") << true << QStringList{"open A 20010315", "line a", "line b", "close"}
                                  << QStringList{"A/log20010315.txt=a|b"};
    QTest::newRow("the same day again appends")
        << true << QStringList{"open A 20010315", "line a", "close", "open A 20010315", "line b", "close"}
        << QStringList{"A/log20010315.txt=a|b"};
    QTest::newRow("opened twice without a close")
        << true << QStringList{"open A 20010315", "line a", "open A 20010315", "line b", "close"}
        << QStringList{"A/log20010315.txt=a|b"};
    QTest::newRow("another character") << true
                                       << QStringList{"open A 20010315", "line a", "open B 20010315", "line b", "close"}
                                       << QStringList{"A/log20010315.txt=a", "B/log20010315.txt=b"};
    QTest::newRow("another day") << true
                                 << QStringList{"open A 20010315", "line a", "open A 20010316", "line b", "close"}
                                 << QStringList{"A/log20010315.txt=a", "A/log20010316.txt=b"};
    QTest::newRow("turned off while open: the writing stops, the file stays open")
        << true << QStringList{"open A 20010315", "line a", "off", "line b", "close", "on", "line c", "close"}
        << QStringList{"A/log20010315.txt=a|c"};
    QTest::newRow("turned on after the open")
        << false << QStringList{"open A 20010315", "on", "line a", "close"} << QStringList{};
    QTest::newRow("no character folder") << true << QStringList{"open - 20010315", "line a", "close"} << QStringList{};
}

void TestDailyLog::gate()
{
    QFETCH(bool, logSave);
    QFETCH(QStringList, steps);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir("A"));
    QVERIFY(QDir(home.path()).mkdir("B"));
    theApp().settings.Set(&SettingValues::log_save, logSave);
    QStringList warnings;
    {
        CDailyLog log(theApp().settings);
        connect(&log, &CDailyLog::warning, this, [&](const QString& text) { warnings << text; });
        for (const QString& step : steps) {
            const QStringList words = step.split(u' ');
            if (words[0] == "open")
                log.Open(words[1] == "-" ? QString() : home.filePath(words[1]) + u'/',
                         QDate::fromString(words[2], QStringLiteral("yyyyMMdd")));
            else if (words[0] == "line")
                log.WriteLine(words[1].toLatin1());
            else if (words[0] == "close")
                log.Close();
            else
                theApp().settings.Set(&SettingValues::log_save, words[0] == "on");
        }
        theApp().settings.Set(&SettingValues::log_save, true);
        log.Close();
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    QStringList files;
    QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        QVERIFY2(text.endsWith(QStringLiteral("\r\n")), qPrintable(file.fileName()));
        files << QDir(home.path()).relativeFilePath(file.fileName()) + u'='
                + text.chopped(2).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    }
    files.sort();
    QTEST(files, "files");
}

QTEST_GUILESS_MAIN(TestDailyLog)
#include "TestDailyLog.moc"
