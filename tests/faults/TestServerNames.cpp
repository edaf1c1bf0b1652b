#include "../map/MapFixtures.h"
#include "../protocol/RecordingScreen.h"
#include "../protocol/ResetApp.h"
#include "app/CMidiPlayer.h"
#include "app/IMidiSequencer.h"
#include "core/Sjis.h"
#include "map/CAliasList.h"
#include "map/CCharaCache.h"
#include "map/CMapModel.h"
#include "map/CMapPictures.h"
#include "protocol/CVORNDoc.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// Every name from the server that becomes a file name - the song of "#bgm", the tile sheet of
// "#mapset", figure and sprite names of the map lines, the character name of "#name" - stays one file
// name inside its own folder, whatever separators, drive letters, dot components or NUL bytes it holds.
// Bait files wait wherever such a name could point; none of them may be opened, and nothing may be
// created outside the program folder's character folders.
class TestServerNames : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void namesStayInTheirFolders_data();
    void namesStayInTheirFolders();
    void characterSectionWithBracket();

private:
    QStringList Tree() const;

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_home;
};

namespace {

// Opens nothing; remembers which files it was asked to open.
class OpenRecorder : public IMidiSequencer
{
public:
    QStringList opened;
    int Open(const PreparedSong& song, QString*) override
    {
        opened << song.path;
        return int(opened.size());
    }
    bool Play(int, QString*) override { return true; }
    bool Stop(int, QString*) override { return true; }
    bool SeekToStart(int, QString*) override { return true; }
    bool Close(int, QString*) override { return true; }
};

// Hands the map directives on to the map's own model, picture cache and tile sheet, as the map
// window does.
class MapScreen : public RecordingScreen
{
public:
    explicit MapScreen(const QString& programFolder) : characters(programFolder + "/CHARA"), model(characters, aliases)
    {
        aliases.LoadAliases(characters.Folder());
        pictures.SetTileFolder(programFolder + "/CHIP");
    }
    void MapLine(const QByteArray& line) override { model.MapLine(line); }
    void Map57Line(const QByteArray& line) override { model.Map57Line(line); }
    void SetTileSet(const QByteArray& line) override { pictures.SetTileSet(line); }
    void SetPlayerName(const QByteArray& line) override { model.SetPlayerName(line); }

    CAliasList aliases;
    CCharaCache characters;
    CMapModel model;
    CMapPictures pictures;
};

void WritePicture(const QString& path, QColor colour)
{
    QImage image(1024, 128, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY2(image.save(path, "BMP"), qPrintable(path));
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

}

void TestServerNames::init()
{
    m_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vn-XXXXXX");
    m_home = m_root->filePath("home");
    QDir root(m_root->path());
    for (const char* folder :
         {"home", "home/CHIP", "home/CHIP/sub", "home/CHARA", "home/CHARA/sub", "home/midi", "home/midi/sub"})
        QVERIFY(root.mkpath(folder));
    WritePicture(m_home + "/CHIP/default.bmp", Qt::green);
    WritePicture(m_home + "/CHARA/PLAYER.bmp", Qt::blue);
    WriteBytes(m_home + "/midi/default.mid", "MThd");
    // Baits where a name that climbs out, or goes down into a sub-folder, would land.
    for (const QString& folder :
         {m_root->path(), m_home, m_home + "/CHIP/sub", m_home + "/CHARA/sub", m_home + "/midi/sub"}) {
        WritePicture(folder + "/bait.bmp", Qt::red);
        WriteBytes(folder + "/bait.mid", "MThd");
    }
    ResetApp(m_home);
    theApp().settings.Set(&SettingValues::log_save, false);
}

QStringList TestServerNames::Tree() const
{
    QStringList paths;
    QDirIterator it(m_root->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(m_root->path()).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

void TestServerNames::namesStayInTheirFolders_data()
{
    QTest::addColumn<QByteArray>("name");  // "%ROOT%" stands for the sandbox folder
    QTest::addColumn<bool>("refused");     // false: a plain file name that may be used as it stands
    QTest::newRow("parent") << QByteArray("../bait") << true;
    QTest::newRow("grandparent") << QByteArray("../../bait") << true;
    QTest::newRow("backslash parent") << QByteArray("..\\bait") << true;
    QTest::newRow("backslash grandparent") << QByteArray("..\\..\\bait") << true;
    QTest::newRow("sub-folder") << QByteArray("sub/bait") << true;
    QTest::newRow("backslash sub-folder") << QByteArray("sub\\bait") << true;
    QTest::newRow("absolute") << QByteArray("%ROOT%/bait") << true;
    QTest::newRow("absolute home") << QByteArray("%ROOT%/home/bait") << true;
    QTest::newRow("root") << QByteArray("/") << true;
    QTest::newRow("trailing slash") << QByteArray("bait/") << true;
    QTest::newRow("drive") << QByteArray("C:bait") << true;
    QTest::newRow("drive root") << QByteArray("C:\\bait") << true;
    QTest::newRow("stream") << QByteArray("bait:x") << true;
    QTest::newRow("dot") << QByteArray(".") << true;
    QTest::newRow("dot dot") << QByteArray("..") << true;
    QTest::newRow("NUL inside") << QByteArray("bait\0/../../x", 13) << true;
    QTest::newRow("NUL alone") << QByteArray("\0", 1) << true;
    QTest::newRow("control byte") << QByteArray("bait\x01") << true;
    QTest::newRow("lead byte before slash") << QByteArray("\x81/../bait") << true;
    QTest::newRow("lead byte before NUL") << QByteArray("\x81\0/bait", 7) << true;
    QTest::newRow("percent-encoded") << QByteArray("..%2fbait") << false;
    QTest::newRow("overlong") << QByteArray(300, 'b') << false;
}

void TestServerNames::namesStayInTheirFolders()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, refused);
    name.replace("%ROOT%", m_root->path().toLocal8Bit());
    // A bait under the name itself too, for names that are one component here but must be refused.
    if (refused && !name.contains('/') && !name.contains('\0')) {
        const QString leaf = Sjis::toUnicode(name);
        WritePicture(m_home + "/CHIP/" + leaf + ".bmp", Qt::red);
        WritePicture(m_home + "/CHARA/" + leaf + ".bmp", Qt::red);
        WriteBytes(m_home + "/midi/" + leaf + ".mid", "MThd");
    }
    const QStringList before = Tree();

    MapScreen screen(m_home);
    QVERIFY(!screen.pictures.tileSheet.IsEmpty());
    OpenRecorder sequencer;
    CMidiPlayer player(&sequencer);
    player.SetMusicFolder(m_home);
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    doc.SetMusicPlayer(&player);
    CCharacterProfile profile;
    profile.userId = "u1";
    doc.SetProfile(profile);

    doc.DispatchDirective("#mapset " + name);
    QVERIFY2(screen.pictures.tileSheet.IsEmpty(), "a tile sheet was loaded");

    doc.DispatchDirective("#bgm " + name);
    QTRY_COMPARE(sequencer.opened, QStringList{m_home + "/midi/default.mid"});

    doc.DispatchDirective("#name " + name);
    doc.DispatchDirective(MapFixtures::Map7Cells('N', {}));
    doc.DispatchDirective(MapFixtures::Map7One(0, 0, 'F', name, "00", name, false, "00"));
    doc.DispatchDirective(MapFixtures::Map7One(1, 0, 'F', "x", "00", name, false, "01"));
    doc.DispatchDirective(MapFixtures::Map5Cells('N', {}));
    doc.DispatchDirective(MapFixtures::Map5Figure(0, 0, 'F', name, "00", name));
    // Only the default picture may have been loaded, for the player and every figure.
    const CCharaCache& pictures = screen.characters;
    for (int i = 0; i < pictures.Count(); ++i)
        QCOMPARE(pictures.Picture(i)->Name(), QByteArray("PLAYER"));
    QCOMPARE(screen.model.Player().picture, pictures.DefaultIndex());

    // New are at most a character folder directly in the program folder, holding its profile.
    QStringList added;
    for (const QString& path : Tree()) {
        if (!before.contains(path))
            added << path;
    }
    for (const QString& path : added) {
        const QStringList parts = path.split('/');
        const bool folder = parts.size() == 2 && parts[1].startsWith("00_") && parts[1].endsWith(".Chara");
        const bool file =
            parts.size() == 3 && parts[1].startsWith("00_") && parts[1].endsWith(".Chara") && parts[2] == ".vokrc";
        QVERIFY2(parts[0] == "home" && (folder || file), qPrintable("created " + path));
    }
    // A name refused as a folder name is said to be refused.
    if (added.isEmpty())
        QCOMPARE(screen.Named("ShowMessage").size(), 1);
}

// The character's name is also the name of its settings section in the INI.
void TestServerNames::characterSectionWithBracket()
{
    RecordingScreen screen;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    QObject::connect(&doc, &CVORNDoc::characterRemembered,
                     [](const QByteArray& entry) { theApp().settings.Set(&SettingValues::use_chara, entry); });
    CCharacterProfile profile;
    profile.userId = "u1";
    doc.SetProfile(profile);
    doc.DispatchDirective("#name x]y");
    QCOMPARE(theApp().settings.Values().use_chara, QByteArray("00_x]y"));
    theApp().settings.Set(&SettingValues::map_iv, 33);
    for (int i = 0; i < 3; ++i)
        QVERIFY(theApp().SaveShutdownSettings());
    QFile ini(theApp().iniPath);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    QCOMPARE(bytes.count("[x]y]\r\n"), 1);
    QCOMPARE(bytes.count("[Default]\r\n"), 1);
    theApp().settings.Set(SettingValues());
    theApp().settings.Load(theApp().iniPath, "x]y");
    QCOMPARE(theApp().settings.Values().map_iv, 33);
}

QTEST_MAIN(TestServerNames)
#include "TestServerNames.moc"
