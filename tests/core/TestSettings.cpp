// The settings object: its one writer says "changed" once for each write that changes a value, and
// never for one that changes nothing; the window size is held once, as the outer size.
#include "core/CSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Write = std::function<void(CSettings&)>;
Q_DECLARE_METATYPE(Write)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void changedOncePerChangingWrite_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<int>("emitted");

        using W = Write;
        QTest::newRow("same values") << W([](CSettings& s) { s.Set(SettingValues()); }) << 0;
        QTest::newRow("one value") << W([](CSettings& s) { s.Set(&SettingValues::log_cnt, 300); }) << 1;
        QTest::newRow("one value, unchanged") << W([](CSettings& s) { s.Set(&SettingValues::log_cnt, 100); }) << 0;
        QTest::newRow("several values at once") << W([](CSettings& s) {
            SettingValues v;
            v.log_wrap = true;
            v.map_iv = 5;
            v.use_chara = "01_Alice";
            s.Set(v);
        }) << 1;
        QTest::newRow("two writes") << W([](CSettings& s) {
            s.Set(&SettingValues::log_save, false);
            s.Set(&SettingValues::log_save, true);
        }) << 2;
        QTest::newRow("window size, unchanged") << W([](CSettings& s) { s.RecordClientSize(912, 534); }) << 0;
        QTest::newRow("window size") << W([](CSettings& s) { s.RecordClientSize(700, 534); }) << 1;
    }
    void changedOncePerChangingWrite()
    {
        QFETCH(Write, write);
        QFETCH(int, emitted);
        CSettings settings;
        QSignalSpy changed(&settings, &CSettings::changed);
        write(settings);
        QCOMPARE(changed.count(), emitted);
    }

    // Two sections read at start-up are one write; a file that holds the current values is none.
    void loadingIsOneWrite()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("vorn2001.ini");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Default]\r\nuse_chara=01_Alice\r\nlog_cnt=300\r\n[Alice]\r\nlog_cnt=400\r\nmap_iv=30\r\n");
        file.close();

        CSettings settings;
        QSignalSpy changed(&settings, &CSettings::changed);
        settings.LoadStartup(ini);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings.Values().log_cnt, 400);
        QCOMPARE(settings.Values().use_chara, QByteArray("01_Alice"));

        QVERIFY(settings.SaveShutdown(ini));
        settings.LoadStartup(ini);
        QCOMPARE(changed.count(), 1);
    }

    // The client size recorded is the stored size less the frame, and a loaded section's size
    // replaces it until the window reports its size again.
    void windowSizeIsHeldOnce()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("vorn2001.ini");
        CSettings settings;
        QCOMPARE(settings.ClientWidth(), 912);
        QCOMPARE(settings.ClientHeight(), 534);
        settings.RecordClientSize(640, 400);
        QCOMPARE(settings.Values().WindowSizeX, 648);
        QCOMPARE(settings.Values().WindowSizeY, 446);
        QVERIFY(settings.Save(ini, "Default"));

        settings.RecordClientSize(800, 600);
        settings.Load(ini, "Default");
        QCOMPARE(settings.ClientWidth(), 640);
        QCOMPARE(settings.ClientHeight(), 400);
        settings.Load(ini, "Nobody");
        QCOMPARE(settings.ClientWidth(), 912);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
