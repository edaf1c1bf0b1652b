#include "SaveLoopStates.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// A process killed with SIGKILL while it saves the profile or the INI leaves either the old or the
// new file, never a torn one.
class TestKilledSave : public QObject
{
    Q_OBJECT
private slots:
    void killedWhileSaving_data();
    void killedWhileSaving();
};

namespace {

constexpr int kRounds = 40;

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The INI after saving state 0 and after saving state 1 over the player's notes.
QList<QByteArray> IniStates(const QString& folder)
{
    CVORNApp& app = theApp();
    app.SetProgramFolder(folder);
    WriteFile(app.iniPath, SaveLoopStates::IniNotes());
    QList<QByteArray> states;
    for (const int state : {0, 1, 0}) {
        SaveLoopStates::ApplyIni(app, state);
        app.SaveShutdownSettings();
        states << ReadFile(app.iniPath);
    }
    return states;
}

}

void TestKilledSave::killedWhileSaving_data()
{
    QTest::addColumn<bool>("ini");
    QTest::newRow("profile") << false;
    QTest::newRow("INI") << true;
}

void TestKilledSave::killedWhileSaving()
{
    QFETCH(bool, ini);
    QTemporaryDir folder;
    QList<QByteArray> states;
    QString path;
    QString argument;
    if (ini) {
        QTemporaryDir scratch;
        states = IniStates(scratch.path());
        QCOMPARE(states[2], states[0]);  // saving the same settings again gives the same file
        states.removeLast();
        path = QDir(folder.path()).filePath("vorn2001.ini");
        argument = folder.path();
    } else {
        states = {SaveLoopStates::Profile(0).ToBytes(), SaveLoopStates::Profile(1).ToBytes()};
        path = QDir(folder.path()).filePath(".vokrc");
        argument = path;
    }
    QVERIFY(states[0] != states[1]);
    QVERIFY(states[0].contains("[Friend1999]") == ini);
    QVERIFY(WriteFile(path, states[0]));

    int seen[2] = {0, 0};
    int saveMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(VORN_SAVE_LOOP), {ini ? "ini" : "profile", argument});
        // Two saves show how long one takes here; the kill comes at a random moment of the next few.
        QVERIFY2(saver.waitForReadyRead(20000), "the save loop did not start");
        saver.readAll();
        QElapsedTimer save;
        save.start();
        QVERIFY(saver.waitForReadyRead(20000));
        saveMs = int(save.elapsed());
        QTest::qSleep(QRandomGenerator::global()->bounded(0, 3 * saveMs + 2));
        saver.kill();
        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
        const QByteArray bytes = ReadFile(path);
        const int state = states.indexOf(bytes);
        QVERIFY2(state >= 0,
                 qPrintable(QStringLiteral("round %1: a torn file of %2 bytes").arg(round).arg(bytes.size())));
        ++seen[state];
    }
    qInfo("%d kills: old state %d times, new state %d times; a save takes %d ms", kRounds, seen[0], seen[1], saveMs);
    // Both states showing up proves the kills landed among the saves, not before or after them.
    QVERIFY(seen[0] > 0 && seen[1] > 0);
}

QTEST_GUILESS_MAIN(TestKilledSave)
#include "TestKilledSave.moc"
