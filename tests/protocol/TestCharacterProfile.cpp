#include "RecordingScreen.h"
#include "core/CVORNApp.h"
#include "protocol/SessionState.h"
#include "core/Sjis.h"
#include "protocol/CCharacterProfile.h"
#include "protocol/CProfileFolders.h"
#include "protocol/CVORNDoc.h"
#include "tests/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// VORN_TEST_DATA has to be a string literal set by the build, because it is joined to the next
// literal at compile time. Tests copy files out of this folder or select characters in it, so its
// content is an input to several expected values below.
const QString kFixtures = QStringLiteral(VORN_TEST_DATA "/protocol/profiles");

// The arguments follow the order of the file: the identity, then the first host and port, then the
// transfer host and port. They are C strings, so a value with a NUL inside would be cut at it.
CCharacterProfile Profile(const char* id, const char* host, const char* port, const char* host2, const char* port2)
{
    CCharacterProfile p;
    p.userId = id;
    p.serverAddress = host;
    p.serverPort = port;
    p.transferAddress = host2;
    p.transferPort = port2;
    return p;
}

}

class TestCharacterProfile : public QObject
{
    Q_OBJECT

    std::optional<QTemporaryDir> home;
    // A separate instance that is handed to the calls as an argument, so settings changed here
    // don't touch theApp().
    CVORNApp app;
    SessionState state;

    // The name is read as UTF-8, which the test with 表 in its folder name relies on.
    QString Folder(const char* name) const { return QDir(home->path()).filePath(QString::fromUtf8(name)); }

private slots:
    void init()
    {
        home.emplace();
        QVERIFY(home->isValid());
        state = SessionState();
        app.SetProgramFolder(home->path());
    }

    // Pins the file format: one line for the identity and one for each server, host and port
    // parted by a blank, every line closed by CR LF.
    void profileBytes()
    {
        const CCharacterProfile p = Profile("u1", "hostA", "20017", "hostA", "20017");
        const QByteArray bytes = p.ToBytes();
        QCOMPARE(bytes, QByteArray("u1\r\nhostA 20017\r\nhostA 20017\r\n"));
        // "u1" with its line end is 4 bytes and each server line is 5 + 1 + 5 + 2 = 13, so 4 + 13
        // + 13 = 30.
        QCOMPARE(bytes.size(), 30);
        QCOMPARE(CCharacterProfile::FromBytes(bytes), p);
    }

    // The expected fields stand in file order: identity, host, port, transfer host, transfer port.
    // Reading has no failure result, so short or odd input shows up as empty fields.
    void readingLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("fields");
        using L = QList<QByteArray>;
        QTest::newRow("LF ends") << QByteArray("u1\nh 1\nt 2\n") << L{"u1", "h", "1", "t", "2"};
        QTest::newRow("no final line end") << QByteArray("u1\r\nh 1\r\nt 2") << L{"u1", "h", "1", "t", "2"};
        // Only the first blank divides host and port: "h 4000 x" gives host "h" and port "4000 x".
        // There is no third line, so both transfer fields are empty.
        QTest::newRow("port keeps later blanks") << QByteArray("u1\r\nh 4000 x\r\n") << L{"u1", "h", "4000 x", "", ""};
        QTest::newRow("no blank: empty port") << QByteArray("u1\r\nhostA\r\nt 2\r\n") << L{"u1", "hostA", "", "t", "2"};
        QTest::newRow("missing lines are empty") << QByteArray("u1\r\n") << L{"u1", "", "", "", ""};
        QTest::newRow("empty file") << QByteArray() << L{"", "", "", "", ""};
        // CR is dropped only as part of CR LF. Here it stays inside the identity, and the line
        // runs on to the LF.
        QTest::newRow("lone CR is no line end") << QByteArray("u1\rx\nh 1\n") << L{"u1\rx", "h", "1", "", ""};
        QTest::newRow("fourth line ignored") << QByteArray("a\nb c\nd e\nf g\n") << L{"a", "b", "c", "d", "e"};
    }
    void readingLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, fields);
        const CCharacterProfile p = CCharacterProfile::FromBytes(bytes);
        // The extra parentheses are needed: without them the preprocessor would take the commas
        // inside the braces as separators between macro arguments.
        QCOMPARE((QList<QByteArray>{p.userId, p.serverAddress, p.serverPort, p.transferAddress, p.transferPort}),
                 fields);
    }

    void newCharacterGetsAFolder()
    {
        state.characterMenuCount = 3;
        const CCharacterProfile p = Profile("u1", "world.example", "20017", "world.example", "20017");
        QString profilePath;
        const auto result = CProfileFolders::SaveProfile(p, profilePath, "Alice", app.programFolder, state);
        QVERIFY2(result.written, qPrintable(result.error));
        QVERIFY(result.folderCreated);
        const QString folder = Folder("03_Alice.Chara");
        QCOMPARE(profilePath, folder + "/.vokrc");
        QCOMPARE(ReadFile(profilePath), p.ToBytes());
        QCOMPARE(result.entry, QByteArray("03_Alice"));
        QCOMPARE(state.logFolder, folder + "/");

        // With a profile path, later saves only rewrite the file.
        state.logFolder = "elsewhere/";
        const CCharacterProfile changed = Profile("u2", "h", "1", "t", "2");
        QVERIFY(CProfileFolders::SaveProfile(changed, profilePath, "Other", app.programFolder, state).written);
        QCOMPARE(ReadFile(profilePath), changed.ToBytes());
        QCOMPARE(QDir(home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"03_Alice.Chara"});
        QCOMPARE(state.logFolder, QString("elsewhere/"));
    }

    void existingFolderIsUsedUnchanged()
    {
        QVERIFY(QDir(home->path()).mkdir("00_Bob.Chara"));
        QVERIFY(QFile::copy(kFixtures + "/03_Alice.Chara/.vokrc", Folder("00_Bob.Chara/log20010315.txt")));
        state.logFolder = "before/";
        QString profilePath;
        const auto result =
            CProfileFolders::SaveProfile(CCharacterProfile(), profilePath, "Bob", app.programFolder, state);
        QVERIFY(result.written);
        QVERIFY(!result.folderCreated);
        QCOMPARE(state.logFolder, QString("before/"));
        QVERIFY(QFile::exists(Folder("00_Bob.Chara/log20010315.txt")));
        QCOMPARE(ReadFile(profilePath), CCharacterProfile().ToBytes());
    }

    void otherIdentitysFolderIsNeverReplaced_data()
    {
        QTest::addColumn<QByteArray>("userId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new identity: next free number") << QByteArray("u9") << "04_Bob.Chara";
        QTest::newRow("same identity: its own folder") << QByteArray("u5") << "02_Bob.Chara";
        QTest::newRow("identity of the next folder") << QByteArray("u6") << "03_Bob.Chara";
    }
    void otherIdentitysFolderIsNeverReplaced()
    {
        QFETCH(QByteArray, userId);
        QFETCH(QString, expected);
        // 01 was removed: the menu counts two entries, so a new Bob would get 02, an existing Bob's number.
        const QByteArray u5 = Profile("u5", "h", "1", "h", "1").ToBytes();
        const QByteArray u6 = Profile("u6", "h", "1", "h", "1").ToBytes();
        for (const auto& [folder, bytes] :
             {std::pair{"00_Ann.Chara", u5}, {"02_Bob.Chara", u5}, {"03_Bob.Chara", u6}}) {
            QVERIFY(QDir(home->path()).mkdir(folder));
            QFile file(Folder(folder) + "/.vokrc");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        state.characterMenuCount = 2;
        const CCharacterProfile p = Profile(userId.constData(), "world", "20017", "world", "20017");
        QString profilePath;
        const auto result = CProfileFolders::SaveProfile(p, profilePath, "Bob", app.programFolder, state);
        QVERIFY(result.written);
        QCOMPARE(profilePath, Folder(expected.toUtf8().constData()) + "/.vokrc");
        QCOMPARE(result.entry, expected.left(expected.indexOf('.')).toUtf8());
        QCOMPARE(ReadFile(profilePath), p.ToBytes());
        if (expected != "02_Bob.Chara")
            QCOMPARE(ReadFile(Folder("02_Bob.Chara/.vokrc")), u5);
        if (expected != "03_Bob.Chara")
            QCOMPARE(ReadFile(Folder("03_Bob.Chara/.vokrc")), u6);
    }

    void noFolderBeforeAName()
    {
        // An imported profile whose first connect fails: saved without a name.
        const QString source = Folder("alice.vokrc");
        QVERIFY(QFile::copy(kFixtures + "/03_Alice.Chara/.vokrc", source));
        CCharacterProfile session;
        QString profilePath;
        QVERIFY(CProfileFolders::OpenProfile(source, session, profilePath, state).read);
        const auto nameless =
            CProfileFolders::SaveProfile(session, profilePath, QByteArray(), app.programFolder, state);
        QVERIFY(!nameless.written);
        QVERIFY(nameless.error.isEmpty());
        QVERIFY(profilePath.isEmpty());
        QVERIFY(nameless.entry.isEmpty());
        QCOMPARE(QDir(home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"alice.vokrc"});
        // "#name Bob" then files it under Bob's folder.
        QVERIFY(CProfileFolders::SaveProfile(session, profilePath, "Bob", app.programFolder, state).written);
        QCOMPARE(ReadFile(Folder("00_Bob.Chara/.vokrc")), ReadFile(source));
    }

    void unsafeNamesWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("parent") << QByteArray("..");
        QTest::newRow("slash") << QByteArray("../../etc");
        QTest::newRow("backslash") << QByteArray("a\\b");
        QTest::newRow("colon") << QByteArray("C:x");
        QTest::newRow("control byte") << QByteArray("a\nb");
        QTest::newRow("absolute path") << QByteArray("/tmp/x");
        QTest::newRow("NUL") << QByteArray("a\0b", 3);
        QTest::newRow("NUL after a lead byte") << QByteArray("\x81\0b", 3);
        QTest::newRow("slash after a lead byte") << QByteArray("\x81/x");
    }
    void unsafeNamesWriteNothing()
    {
        QFETCH(QByteArray, name);
        QString profilePath;
        const auto result =
            CProfileFolders::SaveProfile(CCharacterProfile(), profilePath, name, app.programFolder, state);
        QVERIFY(!result.written);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(profilePath.isEmpty());
        QVERIFY(result.entry.isEmpty());
        QVERIFY(QDir(home->path()).isEmpty());
    }

    void shiftJisNameWithBackslashTrailByte()
    {
        // 表 is 0x95 0x5C: its trail byte is the ASCII backslash, yet it is one name.
        const QByteArray name = Sjis::fromUnicode(u"表");
        QCOMPARE(name, QByteArray("\x95\x5c"));
        QString profilePath;
        const auto result =
            CProfileFolders::SaveProfile(CCharacterProfile(), profilePath, name, app.programFolder, state);
        QVERIFY(result.written);
        QCOMPARE(profilePath, Folder("00_表.Chara/.vokrc"));
        QCOMPARE(result.entry, QByteArray("00_") + name);
    }

    void failedWritesAreReported()
    {
        // The program folder is a file: no profile folder can be made; nothing is recorded.
        QFile blocker(Folder("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app.SetProgramFolder(blocker.fileName());
        QString profilePath;
        auto result = CProfileFolders::SaveProfile(CCharacterProfile(), profilePath, "Alice", app.programFolder, state);
        QVERIFY(!result.written);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(profilePath.isEmpty());
        QVERIFY(result.entry.isEmpty());

        // A profile path whose folder has gone.
        profilePath = Folder("gone.Chara/.vokrc");
        result = CProfileFolders::SaveProfile(CCharacterProfile(), profilePath, "Alice", app.programFolder, state);
        QVERIFY(!result.written);
        QVERIFY(result.error.contains(profilePath));
    }

    // A file directly inside a folder ending in .Chara logs to that folder. For other files the
    // name is cut at its first dot and .Chara is added beside the file. The paths don't exist on
    // disk; the result comes from the text alone.
    void logFolderOfAnOpenedProfile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logFolder");
        QTest::newRow("profile folder") << "/games/client/03_Alice.Chara/.vokrc"
                                        << "/games/client/03_Alice.Chara/";
        QTest::newRow("named file in a profile folder") << "/games/03_Alice.Chara/alice.vokrc"
                                                        << "/games/03_Alice.Chara/";
        QTest::newRow("loose file") << "/backup/alice.vokrc"
                                    << "/backup/alice.Chara/";
        QTest::newRow("dot in the folder") << "/my.games/alice.vokrc"
                                           << "/my.games/alice.Chara/";
        QTest::newRow("dot in a .Chara parent") << "/my.games/03_A.Chara/.vokrc"
                                                << "/my.games/03_A.Chara/";
        // Cut at the first dot, "alice.old.vokrc" gives "alice", not "alice.old".
        QTest::newRow("two dots") << "/backup/alice.old.vokrc"
                                  << "/backup/alice.Chara/";
        QTest::newRow("no dot") << "/backup/alice"
                                << "/backup/alice.Chara/";
        // The first dot is the first character here, so nothing is left before it and the folder
        // is just ".Chara".
        QTest::newRow(".vokrc outside a profile folder") << "/backup/.vokrc"
                                                         << "/backup/.Chara/";
    }
    void logFolderOfAnOpenedProfile()
    {
        QFETCH(QString, path);
        QFETCH(QString, logFolder);
        QCOMPARE(CProfileFolders::LogFolderFor(path), logFolder);
    }

    void openingImportsUnderANewFolder()
    {
        const QString source = Folder("alice.vokrc");
        QVERIFY(QFile::copy(kFixtures + "/03_Alice.Chara/.vokrc", source));
        CCharacterProfile session;
        QString profilePath = "previous/.vokrc";
        const auto opened = CProfileFolders::OpenProfile(source, session, profilePath, state);
        QVERIFY(opened.read);
        QCOMPARE(session, Profile("u1", "hostA", "20017", "hostB", "4000"));
        QVERIFY(profilePath.isEmpty());
        QCOMPARE(state.logFolder, Folder("alice.Chara/"));

        // "#name Bob": the opened identity and servers are filed under Bob's new folder.
        state.characterMenuCount = 2;
        QVERIFY(CProfileFolders::SaveProfile(session, profilePath, "Bob", app.programFolder, state).written);
        QCOMPARE(ReadFile(Folder("02_Bob.Chara/.vokrc")), ReadFile(source));
    }

    // A failed open must leave the session, the path and the log folder as they were; all three
    // start with values of their own so that a change would show.
    void openingAMissingFileChangesNothing()
    {
        CCharacterProfile session = Profile("keep", "h", "1", "t", "2");
        const CCharacterProfile before = session;
        QString profilePath = "keep/.vokrc";
        state.logFolder = "keep/";
        // The second path is a folder, which exists but can't be read as a file.
        for (const QString& path : {Folder("missing.vokrc"), home->path()}) {
            const auto opened = CProfileFolders::OpenProfile(path, session, profilePath, state);
            QVERIFY(!opened.read);
            QVERIFY(!opened.error.isEmpty());
        }
        QCOMPARE(session, before);
        QCOMPARE(profilePath, QString("keep/.vokrc"));
        QCOMPARE(state.logFolder, QString("keep/"));
    }

    void selectingACharacter()
    {
        app.SetProgramFolder(kFixtures);
        CCharacterProfile session;
        QString profilePath;
        const auto result =
            CProfileFolders::SelectCharacter("03_Alice", session, profilePath, app.programFolder, state);
        QVERIFY(result.read);
        QCOMPARE(session, Profile("u1", "hostA", "20017", "hostB", "4000"));
        QCOMPARE(profilePath, kFixtures + "/03_Alice.Chara/.vokrc");
        QCOMPARE(CProfileFolders::WaitingCaption("03_Alice"), Sjis::fromUnicode(u"VORN (接続待ち) : Alice"));
        QCOMPARE(state.logFolder, kFixtures + "/03_Alice.Chara/");
    }

    void selectingAnEntryWithoutProfile()
    {
        app.SetProgramFolder(kFixtures);
        CCharacterProfile session = Profile("keep", "h", "1", "t", "2");
        QString profilePath;
        const auto result = CProfileFolders::SelectCharacter("ab", session, profilePath, app.programFolder, state);
        QVERIFY(!result.read);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(session.userId, QByteArray("keep"));
        QCOMPARE(profilePath, kFixtures + "/ab.Chara/.vokrc");
        QCOMPARE(CProfileFolders::WaitingCaption("ab"), Sjis::fromUnicode(u"VORN (接続待ち) : "));
    }

    // The entry chosen is remembered (use_chara) whether its profile could be read or not.
    void documentRemembersTheChosenEntry_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("with a profile") << QByteArray("03_Alice");
        QTest::newRow("without a profile") << QByteArray("ab");
    }
    void documentRemembersTheChosenEntry()
    {
        QFETCH(QByteArray, entry);
        const CSettings settings;
        RecordingScreen screen;
        CVORNDoc doc(settings, kFixtures, &screen);
        QSignalSpy remembered(&doc, &CVORNDoc::characterRemembered);
        doc.SelectCharacter(entry);
        QCOMPARE(remembered.count(), 1);
        QCOMPARE(remembered.at(0).at(0).toByteArray(), entry);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code for the class, which has to come after the class because it is defined in
// this source file.
QTEST_GUILESS_MAIN(TestCharacterProfile)
#include "TestCharacterProfile.moc"
