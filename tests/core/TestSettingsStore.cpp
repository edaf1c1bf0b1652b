#include "core/CPrivateProfile.h"
#include "core/CVORNApp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing ini
// shows up as a failed comparison in the caller.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. A failed QVERIFY here is recorded but by default leaves only this
// helper, and the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lists the keys of one section in file order, repeats included. The section name is compared
// exactly, case included, unlike the lookups in the profile itself, and an empty name matches the
// header "[]".
QList<QByteArray> KeysOf(const QByteArray& file, const QByteArray& section)
{
    QList<QByteArray> keys;
    bool in = false;
    for (const QByteArray& line : file.split('\n')) {
        const QByteArray t = line.trimmed();
        // Any header line ends the section before it. Trimming has already removed the carriage
        // return that split('\n') leaves at the end of the line.
        if (t.startsWith('['))
            in = (t == '[' + section + ']');
        else if (in && t.contains('='))
            keys.append(t.left(t.indexOf('=')));
    }
    return keys;
}

}

class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void profileLookupIgnoresCaseAndTrims()
    {
        CPrivateProfile ini;
        ini.LoadFromBytes("; comment\r\n[Default]\r\n  Log_Cnt =  300  \r\nplay_bgm=True\r\n[Other]\r\nx=1\r\n");
        // Section and key are both asked for in another case than the file has, and the blanks
        // around the key and the value are dropped.
        QCOMPARE(ini.GetInt("default", "LOG_CNT", 100), 300);
        QCOMPARE(ini.GetString("DEFAULT", "play_bgm", "False"), QByteArray("True"));
        QCOMPARE(ini.GetString("Default", "missing", "fb"), QByteArray("fb"));
        QCOMPARE(ini.GetInt("nosection", "x", 7), 7);
    }

    void profileWriteKeepsEverythingElse()
    {
        CPrivateProfile ini;
        ini.LoadFromBytes("; keep me\r\n[A]\r\nk=1\r\nother=2\r\n\r\n[B]\r\nz=3\r\n");
        // Finds [A] and k in spite of the case and replaces the line in place. The key takes the
        // spelling of the caller, so the file then reads K=9.
        ini.SetString("a", "K", "9");
        // A new key goes behind the last key of its section, before the blank line that separates
        // it from [B].
        ini.SetString("A", "new", "x");
        // An unknown section is added at the end of the file, and an empty value is still written,
        // as "c=".
        ini.SetString("C", "c", "");
        QCOMPARE(ini.ToBytes(),
                 QByteArray("; keep me\r\n[A]\r\nK=9\r\nother=2\r\nnew=x\r\n\r\n[B]\r\nz=3\r\n[C]\r\nc=\r\n"));
    }

    void getIntReadsLeadingNumber_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << QByteArray("42") << 42;
        QTest::newRow("trailing letters") << QByteArray("12a") << 12;
        QTest::newRow("letters only") << QByteArray("abc") << 0;
        QTest::newRow("negative") << QByteArray("-5") << -5;
        // Only an empty value falls back to the caller's 77. Text without a leading number, as in
        // the row "letters only", gives 0.
        QTest::newRow("empty gives default") << QByteArray("") << 77;
    }
    void getIntReadsLeadingNumber()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        CPrivateProfile ini;
        ini.LoadFromBytes("[S]\nn=" + value + "\n");
        QCOMPARE(ini.GetInt("S", "n", 77), expected);
    }

    void firstStartWritesDefaultsInKeyOrder()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        app.LoadStartupSettings();
        QVERIFY(app.settings.Values() == SettingValues());
        QVERIFY(app.SaveShutdownSettings());
        const QByteArray file = ReadFile(app.iniPath);
        const QList<QByteArray> order = {"map_iv",      "status_iv",     "log_cnt",     "play_bgm",   "list_sel",
                                         "animetion",   "log_time",      "log_wrap",    "map_m57",    "map_sld",
                                         "map_key",     "note_key",      "log_save",    "use_chara",  "WindowSizeX",
                                         "WindowSizeY", "attend_dmmesg", "attend_priv", "attend_psy", "nameon"};
        QCOMPARE(KeysOf(file, "Default"), order);
        QCOMPARE(KeysOf(file, ""), order);  // no character chosen: the section with the empty name
        QVERIFY(file.contains("WindowSizeX=920\r\nWindowSizeY=580\r\n"));
        QVERIFY(file.contains("play_bgm=True\r\nlist_sel=True\r\n"));
        QVERIFY(file.contains("log_time=False\r\n"));
    }

    // The added flag follows the twenty keys once turned on, and stays (as False) when turned off again.
    void readableColourIsWrittenOnceUsed()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        app.LoadStartupSettings();
        app.settings.Set(&SettingValues::readable_color, true);
        QVERIFY(app.SaveShutdownSettings());
        QList<QByteArray> keys = KeysOf(ReadFile(app.iniPath), "Default");
        QCOMPARE(keys.size(), 21);
        QCOMPARE(keys.last(), QByteArray("readable_color"));
        QVERIFY(ReadFile(app.iniPath).contains("nameon=True\r\nreadable_color=True\r\n"));

        CVORNApp next;
        next.SetProgramFolder(dir.path());
        next.LoadStartupSettings();
        QVERIFY(next.settings.Values().readable_color);
        next.settings.Set(&SettingValues::readable_color, false);
        QVERIFY(next.SaveShutdownSettings());
        QVERIFY(ReadFile(app.iniPath).contains("nameon=True\r\nreadable_color=False\r\n"));
    }

    void reconnectIsWrittenOnceUsed()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        app.LoadStartupSettings();
        app.settings.Set(&SettingValues::auto_reconnect, true);
        QVERIFY(app.SaveShutdownSettings());
        const QList<QByteArray> keys = KeysOf(ReadFile(app.iniPath), "Default");
        QCOMPARE(keys.size(), 21);
        QCOMPARE(keys.last(), QByteArray("auto_reconnect"));
        CVORNApp next;
        next.SetProgramFolder(dir.path());
        next.LoadStartupSettings();
        QVERIFY(next.settings.Values().auto_reconnect);
    }

    // The text sizes and the log's share follow the added flags once changed; back at their defaults
    // they stay written, and a file that never had them gets none.
    void textSizesAreWrittenOnceChanged()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        app.LoadStartupSettings();
        app.settings.Set(&SettingValues::log_zoom, 200);
        app.settings.Set(&SettingValues::log_split, 800);
        QVERIFY(app.SaveShutdownSettings());
        QByteArray file = ReadFile(app.iniPath);
        QCOMPARE(KeysOf(file, "Default").mid(20), (QList<QByteArray>{"log_zoom", "log_split"}));
        QVERIFY(file.contains("nameon=True\r\nlog_zoom=200\r\nlog_split=800\r\n"));

        CVORNApp next;
        next.SetProgramFolder(dir.path());
        next.LoadStartupSettings();
        QCOMPARE(next.settings.Values().log_zoom, 200);
        QCOMPARE(next.settings.Values().input_zoom, 100);
        QCOMPARE(next.settings.Values().log_split, 800);
        next.settings.Set(&SettingValues::input_zoom, 70);
        next.settings.Set(&SettingValues::log_zoom, 100);
        QVERIFY(next.SaveShutdownSettings());
        file = ReadFile(app.iniPath);
        // A key added later goes after those the section has.
        QVERIFY(file.contains("nameon=True\r\nlog_zoom=100\r\nlog_split=800\r\ninput_zoom=70\r\n"));

        // Read and written again unchanged: the same bytes.
        CVORNApp again;
        again.SetProgramFolder(dir.path());
        again.LoadStartupSettings();
        QVERIFY(again.SaveShutdownSettings());
        QCOMPARE(ReadFile(app.iniPath), file);
    }

    void characterSectionDecides()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        WriteFile(app.iniPath,
                  "[Default]\r\nuse_chara=03_Alice\r\nmap_iv=55\r\nplay_bgm=true\r\n"
                  "[Alice]\r\nlog_cnt=300\r\nuse_chara=03_Alice\r\n");
        app.LoadStartupSettings();
        QCOMPARE(app.settings.Values().log_cnt, 300);
        QCOMPARE(app.settings.Values().map_iv, 20);  // missing in Alice: built-in default, not Default's 55
        QCOMPARE(app.settings.Values().use_chara, QByteArray("03_Alice"));
        QCOMPARE(app.settings.CharacterSection(), QByteArray("Alice"));
        app.settings.Set(&SettingValues::use_chara, "ab");
        QCOMPARE(app.settings.CharacterSection(), QByteArray());
    }

    void blankEdgedNameKeepsItsSection_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("leading") << QByteArray(" Bob");
        QTest::newRow("trailing") << QByteArray("Bob ");
        QTest::newRow("both") << QByteArray("  Bob  ");
    }
    void blankEdgedNameKeepsItsSection()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        {
            CVORNApp app;
            app.SetProgramFolder(dir.path());
            app.LoadStartupSettings();
            app.settings.Set(&SettingValues::use_chara, "03_" + name);
            app.settings.Set(&SettingValues::log_cnt, 300);
            QVERIFY(app.SaveShutdownSettings());
        }
        QByteArray first;
        for (int run = 0; run < 2; ++run) {
            CVORNApp app;
            app.SetProgramFolder(dir.path());
            app.LoadStartupSettings();
            QCOMPARE(app.settings.Values().log_cnt, 300);
            QCOMPARE(app.settings.Values().use_chara, ("03_" + name).trimmed());  // values read back trimmed
            QVERIFY(app.SaveShutdownSettings());
            const QByteArray file = ReadFile(app.iniPath);
            QCOMPARE(file.count("\r\n["), 1);  // Default and one character section, nothing added
            if (run == 0)
                first = file;
            else
                QCOMPARE(file, first);
        }
    }

    void rememberedCharacterWithoutSectionStays()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        WriteFile(app.iniPath, "[Default]\r\nuse_chara=01_Lina\r\nlog_cnt=300\r\n");
        app.LoadStartupSettings();
        QCOMPARE(app.settings.Values().use_chara, QByteArray("01_Lina"));
        QCOMPARE(app.settings.Values().log_cnt, 100);  // the missing section still gives the built-in defaults
        WriteFile(app.iniPath, "[Default]\r\nuse_chara=01_Lina\r\n[Lina]\r\nlog_cnt=300\r\n");
        app.LoadStartupSettings();
        QCOMPARE(app.settings.Values().use_chara, QByteArray("01_Lina"));
        QCOMPARE(app.settings.Values().log_cnt, 300);
    }

    void onlyExactTrueIsOn_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("True") << QByteArray("True") << true;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("1") << QByteArray("1") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void onlyExactTrueIsOn()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        CPrivateProfile ini;
        ini.LoadFromBytes("[Default]\nplay_bgm=" + text + "\n");
        SettingValues s;
        s.Load(ini, "Default");
        QCOMPARE(s.play_bgm, on);
    }

    void windowSizeWrittenFromClientSize()
    {
        QTemporaryDir dir;
        CVORNApp app;
        app.SetProgramFolder(dir.path());
        app.LoadStartupSettings();
        app.settings.RecordClientSize(912, 534);
        QVERIFY(app.settings.Save(app.iniPath, "Default"));
        CPrivateProfile ini(app.iniPath);
        ini.Load();
        QCOMPARE(ini.GetInt("Default", "WindowSizeX", 0), 920);
        QCOMPARE(ini.GetInt("Default", "WindowSizeY", 0), 580);
    }

    void unwritableIniReportsFailure()
    {
        CVORNApp app;
        // The folder does not exist, so the ini file cannot be created there. Saving must return
        // false and give a reason.
        app.SetProgramFolder("/nonexistent/folder");
        QString error;
        QVERIFY(!app.SaveShutdownSettings(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
