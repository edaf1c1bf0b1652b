#include "CDailyLog.h"
#include "FailDevice.h"
#include "FileSizeLimit.h"
#include "../protocol/RecordingScreen.h"
#include "../protocol/ResetApp.h"
#include "../screen/MessageShell.h"
#include "CMarkupEdit.h"
#include "CVORNView.h"
#include "IShellWindows.h"
#include "core/AtomicFile.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Writes that fail half-way (a full disk) or cannot start (a folder that cannot be made): the profile,
// the INI and the daily log keep their old bytes, and the player is told.
class TestWriteFailures : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writeAllReportsShortDevice_data();
    void writeAllReportsShortDevice();
    void profileSave_data();
    void profileSave();
    void iniSave_data();
    void iniSave();
    void logWriteOnFullDisk_data();
    void logWriteOnFullDisk();
    void logClosedOnFullDisk();

private:
    // A pointer so that init can replace it; the previous row's folder is deleted at that moment.
    std::unique_ptr<QTemporaryDir> m_root;
    // A subfolder of the root, which leaves room beside it for the "plain" file of the folder
    // failures.
    QString m_home;
};

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing file apart from an empty one in comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// DiskFull lets the save start and then cuts it off; FolderCannotBeMade stops it before a byte is
// written.
enum class Failure { DiskFull, FolderCannotBeMade };

}

// Has to stand at global scope, outside the unnamed namespace; the data columns need it.
Q_DECLARE_METATYPE(Failure)

void TestWriteFailures::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_home = m_root->filePath("home");
    QVERIFY(QDir().mkdir(m_home));
    ResetApp(m_home);
    theApp().settings.Set(&SettingValues::log_save, false);
}

void TestWriteFailures::writeAllReportsShortDevice_data()
{
    // The test data is 1000 bytes, so failAfter 999 is one short and 1000 just enough. A chunk of
    // 1 << 20 never splits the data.
    QTest::addColumn<qint64>("failAfter");
    QTest::addColumn<qint64>("chunk");
    QTest::addColumn<bool>("written");
    QTest::newRow("fails at once") << qint64(0) << qint64(1 << 20) << false;
    QTest::newRow("fails after one byte") << qint64(1) << qint64(1 << 20) << false;
    QTest::newRow("fails one byte short") << qint64(999) << qint64(1 << 20) << false;
    QTest::newRow("short writes, then full") << qint64(500) << qint64(7) << false;
    // At seven bytes a write this takes 143 writes, the last one of six bytes, and still counts as
    // success.
    QTest::newRow("short writes all the way") << qint64(1000) << qint64(7) << true;
}

void TestWriteFailures::writeAllReportsShortDevice()
{
    QFETCH(qint64, failAfter);
    QFETCH(qint64, chunk);
    QFETCH(bool, written);
    QByteArray data(1000, '\0');
    // Steps of 7 pass through all 256 byte values before repeating, so a skipped or repeated chunk
    // shows in the comparison.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    FailDevice device(failAfter, chunk);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QCOMPARE(WriteAll(device, data), written);
    if (written)
        QCOMPARE(device.data(), data);
}

void TestWriteFailures::profileSave_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("existing");  // the character has its profile file already
    QTest::addColumn<QString>("told");
    QTest::newRow("rewrite, disk full") << Failure::DiskFull << true << QStringLiteral("プロファイルを保存できません");
    QTest::newRow("new folder, disk full")
        << Failure::DiskFull << false << QStringLiteral("プロファイルを保存できません");
    QTest::newRow("new folder cannot be made")
        << Failure::FolderCannotBeMade << false << QStringLiteral("プロファイルのフォルダを作成できません");
}

void TestWriteFailures::profileSave()
{
    QFETCH(Failure, failure);
    QFETCH(bool, existing);
    QFETCH(QString, told);
    if (failure == Failure::FolderCannotBeMade) {
        // The program folder is a plain file's child: nothing can be made inside it, even by root.
        WriteFile(m_root->filePath("plain"), "x");
        ResetApp(m_root->filePath("plain/home"));
    }
    RecordingScreen screen;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    const QString folder = QDir(theApp().programFolder).filePath("00_Alice.Chara");
    const QString path = QDir(folder).filePath(".vokrc");
    const QByteArray old = "u-old\r\nhostA 20017\r\nhostA 20017\r\n";
    if (existing) {
        QVERIFY(QDir().mkdir(folder));
        WriteFile(path, old);
        doc.SelectCharacter("00_Alice");
        QCOMPARE(doc.profile().userId, QByteArray("u-old"));
    }
    CCharacterProfile profile;
    profile.userId = "u-new-and-longer";
    doc.SetProfile(profile);
    screen.calls.clear();
    {
        FileSizeLimit full(failure == Failure::DiskFull ? 8 : RLIM_INFINITY);
        doc.DispatchDirective("#name Alice");  // the server's name line saves the profile
    }
    const QByteArrayList messages = screen.Named("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(Sjis::toUnicode(messages[0]).startsWith(told), messages[0].constData());
    if (existing)
        QCOMPARE(ReadFile(path), old);
    else
        QVERIFY(!QFileInfo::exists(path));
    // No half-written temporary file is left beside it.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, existing ? QStringList{".vokrc"} : QStringList{});

    // Room again: the next save writes the whole profile.
    if (failure == Failure::DiskFull) {
        doc.DispatchDirective("#name Alice");
        QCOMPARE(ReadFile(path), profile.ToBytes());
    }
}

void TestWriteFailures::iniSave_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("disk full") << Failure::DiskFull;
    QTest::newRow("folder cannot be made") << Failure::FolderCannotBeMade;
}

void TestWriteFailures::iniSave()
{
    QFETCH(Failure, failure);
    const QByteArray old = "; the player's notes\r\n[Default]\r\nmap_iv=7\r\n";
    if (failure == Failure::DiskFull) {
        WriteFile(theApp().iniPath, old);
    } else {
        WriteFile(m_root->filePath("plain"), "x");
        ResetApp(m_root->filePath("plain/home"));
    }
    theApp().settings.Set(&SettingValues::map_iv, 30);
    theApp().settings.Set(&SettingValues::use_chara, "01_Alice");
    QString error;
    bool saved;
    {
        FileSizeLimit full(failure == Failure::DiskFull ? 8 : RLIM_INFINITY);
        saved = theApp().SaveShutdownSettings(&error);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    if (failure == Failure::DiskFull) {
        QCOMPARE(ReadFile(theApp().iniPath), old);
        QCOMPARE(QDir(m_home).entryList(QDir::Files | QDir::Hidden), QStringList{"vorn2001.ini"});
        QVERIFY(theApp().SaveShutdownSettings(&error));
        QVERIFY(ReadFile(theApp().iniPath).contains("map_iv=30"));
    }
}

void TestWriteFailures::logWriteOnFullDisk_data()
{
    QTest::addColumn<int>("room");  // bytes that still fit after the old content
    QTest::newRow("nothing fits") << 0;
    QTest::newRow("part of a line fits") << 5;
}

void TestWriteFailures::logClosedOnFullDisk()
{
    MessageShell shell;
    CVORNView view(theApp().settings, &shell);
    const QString folder = m_home + "/00_Alice.Chara/";
    QVERIFY(QDir().mkdir(folder));
    theApp().settings.Set(&SettingValues::log_save, true);
    view.OpenLogFile(folder);
    {
        FileSizeLimit full(0);
        view.DisplayLine("last words");
        view.CloseLogFile();  // the session ends before the lines were handed on
    }
    QCOMPARE(shell.messages, QStringList{QStringLiteral("*WARNING* ログファイルに書き込めません！")});
}

void TestWriteFailures::logWriteOnFullDisk()
{
    QFETCH(int, room);
    MessageShell shell;
    CVORNView view(theApp().settings, &shell);
    const QString folder = m_home + "/00_Alice.Chara/";
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QDate::currentDate().toString("'log'yyyyMMdd'.txt'");
    const QByteArray old = "earlier today\r\n";
    WriteFile(path, old);
    theApp().settings.Set(&SettingValues::log_save, true);
    view.OpenLogFile(folder);
    QVERIFY(view.DailyLog().File().IsOpen());
    {
        FileSizeLimit full(old.size() + room);
        for (int i = 0; i < 3; ++i)
            view.DisplayLine("line " + QByteArray::number(i));
        QTRY_COMPARE(shell.messages, QStringList{QStringLiteral("*WARNING* ログファイルに書き込めません！")});
        // Told once; the lines that follow still reach the screen.
        for (int i = 3; i < 6; ++i)
            view.DisplayLine("line " + QByteArray::number(i));
        QTRY_VERIFY(view.Log()->toPlainText().contains("line 5"));
        view.CloseLogFile();
    }
    QCOMPARE(shell.messages.size(), 1);
    const QByteArray kept = ReadFile(path);
    QCOMPARE(kept, old + QByteArray("line 0\r\n").left(room));
    // A later open appends to the intact file.
    view.OpenLogFile(folder);
    view.DisplayLine("after");
    view.CloseLogFile();
    QCOMPARE(ReadFile(path), kept + "after\r\n");
}

QTEST_MAIN(TestWriteFailures)
#include "TestWriteFailures.moc"
