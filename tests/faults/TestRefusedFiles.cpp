// Files of the program folder and of a character that are FIFOs, devices or too large: the client
// starts and plays without reading them, names each in one log line, and writes none of them over.
#include "WholeClient.h"
#include "../protocol/ResetApp.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Each kind upsets a plain read in its own way: opening a FIFO blocks until a writer comes,
// /dev/zero never ends, and the oversize file reads normally but is past the limit.
enum class Kind { Fifo, DevZero, Oversize };

// Puts a file of the kind at path; returns what reading it back must still give.
QByteArray Plant(const QString& path, Kind kind)
{
    switch (kind) {
    case Kind::Fifo: ::mkfifo(QFile::encodeName(path).constData(), 0600); return "fifo";
    case Kind::DevZero: QFile::link(QStringLiteral("/dev/zero"), path); return "link";
    case Kind::Oversize: {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Lines a reader would take, just past the 1 MiB limit.
        QByteArray bytes = QByteArray("[Default]\r\nlog_cnt=7\r\n").leftJustified(1024 * 1024 + 1, ';');
        file.write(bytes);
        return bytes;
    }
    }
    return {};
}

// Finds out what is at the path without opening a FIFO or reading the device, since either would
// hang the test. A regular file put in place of the FIFO falls through to the last line and gives
// its bytes instead of "fifo".
QByteArray StateOf(const QString& path, Kind kind)
{
    const QFileInfo info(path);
    if (kind == Kind::DevZero)
        return info.isSymLink() && info.symLinkTarget() == QLatin1String("/dev/zero") ? "link" : "replaced";
    struct stat st = {};
    // lstat does not follow links, so a link left in place of the file is seen as a link.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

}

// Needed to use Kind as a test data column. It must stand at global scope, and before the class,
// whose inline bodies already use the type.
Q_DECLARE_METATYPE(Kind)

class TestRefusedFiles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;

    QString Home(const QString& name) const { return QDir(theApp().programFolder).filePath(name); }

private slots:
    // Runs before every data row, so each planted file starts in a fresh home.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        ResetApp(m_home->filePath("home"));
        QVERIFY(QDir().mkpath(theApp().programFolder));
    }

    // Qt Test does not run slots ending in "_data" as tests, so this one can serve as the shared
    // table of both tests.
    void kinds_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << Kind::Fifo << "通常のファイルではありません";
        QTest::newRow("link to /dev/zero") << Kind::DevZero << "通常のファイルではありません";
        QTest::newRow("over 1 MiB") << Kind::Oversize << "1 MiB を超えています";
    }

    void settingsFile_data() { kinds_data(); }
    void settingsFile()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        const QString ini = Home("vorn2001.ini");
        const QByteArray planted = Plant(ini, kind);
        QElapsedTimer clock;
        clock.start();
        theApp().LoadStartupSettings();
        WholeClient whole;
        QVERIFY2(clock.elapsed() < 5000, "start-up waited on the file");
        QCOMPARE(theApp().settings.Values().log_cnt, CVORNApp().settings.Values().log_cnt);  // the defaults
        const QString line = QDir::toNativeSeparators(ini) + " を読みませんでした: " + reason;
        QTRY_VERIFY2(whole.LogText().contains(line), qPrintable(whole.LogText()));
        QCOMPARE(whole.LogText().count(QDir::toNativeSeparators(ini)), 1);

        QString error;
        QVERIFY(theApp().SaveShutdownSettings(&error));
        QCOMPARE(StateOf(ini, kind), planted);
    }

    void characterFiles_data() { kinds_data(); }
    void characterFiles()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        const QString folder = Home("01_Alice.Chara");
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner scope closes the profile, so its bytes are on disk before the client opens
            // it.
            QFile profile(QDir(folder).filePath(".vokrc"));
            QVERIFY(profile.open(QIODevice::WriteOnly));
            profile.write("u1\r\n127.0.0.1 1\r\n\r\n");
        }
        const QString tools = QDir(folder).filePath("tools.txt");
        const QString typed = QDir(folder).filePath("typed.txt");
        const QByteArray plantedTools = Plant(tools, kind);
        const QByteArray plantedTyped = Plant(typed, kind);

        WholeClient whole;
        QElapsedTimer clock;
        clock.start();
        // The profile itself is a normal file, so opening it must succeed although two of its
        // neighbours are refused.
        QVERIFY(whole.frame.OpenProfile(QDir(folder).filePath(".vokrc")));
        whole.Receive("a line\n");
        QVERIFY2(clock.elapsed() < 5000, "the character's files held the client up");
        QTRY_VERIFY(whole.LogText().contains("a line"));
        // Taken once, after "a line" has appeared: both refusals must be in the log by then, as
        // there is no further wait for them.
        const QString text = whole.LogText();
        for (const QString& path : {tools, typed}) {
            const QString line = QDir::toNativeSeparators(path) + " を読みませんでした: " + reason;
            QVERIFY2(text.contains(line), qPrintable(text));
        }
        // Typed lines are written back to typed.txt, so this is the step that could replace the
        // planted file. It must return true and leave the file untouched.
        QVERIFY(whole.view->SaveTypedLines());
        QCOMPARE(StateOf(typed, kind), plantedTyped);
        QCOMPARE(StateOf(tools, kind), plantedTools);
    }
};

WHOLE_CLIENT_TEST_MAIN(TestRefusedFiles)
#include "TestRefusedFiles.moc"
