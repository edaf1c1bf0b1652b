// The settings directives are the same bytes whether the opening blocks carry them or the settings
// dialog sends them.
#include "app/CSettingsForm.h"
#include "core/SettingValues.h"
#include "protocol/CHandshakeBlocks.h"

#include <QtTest>

Q_DECLARE_METATYPE(SettingValues)

class TestSettingDirectives : public QObject
{
    Q_OBJECT

private slots:
    void bothCallersSendTheSameBytes_data()
    {
        QTest::addColumn<SettingValues>("settings");
        QTest::addColumn<QByteArrayList>("directives");

        QTest::newRow("defaults") << SettingValues() << QByteArrayList{"#map-iv 20\n",
                                                                       "#status-iv 20\n",
                                                                       "#ex-map size=57\n#ex-switch eagleeye=form\n",
                                                                       "#ex-map style=solid\n",
                                                                       "#ex-switch dmmesg=on\n",
                                                                       "#ex-switch priv=on\n",
                                                                       "#ex-switch psy=on\n"};
        SettingValues off;
        off.map_iv = 5;
        off.status_iv = 30000;
        off.map_m57 = off.map_sld = false;
        off.attend_dmmesg = off.attend_priv = off.attend_psy = false;
        QTest::newRow("all off") << off
                                 << QByteArrayList{
                                        "#map-iv 5\n",          "#status-iv 30000\n",      "#ex-map size=40\n",
                                        "#ex-map style=turn\n", "#ex-switch dmmesg=off\n", "#ex-switch priv=off\n",
                                        "#ex-switch psy=off\n"};
        SettingValues mixed;
        mixed.map_iv = -3;
        mixed.map_m57 = false;
        mixed.attend_priv = false;
        QTest::newRow("mixed") << mixed << QByteArrayList{"#map-iv -3\n",           "#status-iv 20\n",
                                                          "#ex-map size=40\n",      "#ex-map style=solid\n",
                                                          "#ex-switch dmmesg=on\n", "#ex-switch priv=off\n",
                                                          "#ex-switch psy=on\n"};
    }
    void bothCallersSendTheSameBytes()
    {
        QFETCH(SettingValues, settings);
        QFETCH(QByteArrayList, directives);
        const QByteArrayList& d = directives;

        QCOMPARE(CSettingsForm::Commands(settings),
                 (QByteArrayList{d[0], d[1], d[2], d[3] + "see\n", d[4], d[5], d[6]}));
        QCOMPARE(CHandshakeBlocks::Login("u1", settings),
                 "#open u1\n#version-cli 5200000\n" + d[0] + d[1] + d[2] + d[3] + d[4] + d[5] + d[6] + "see\n");
        QCOMPARE(CHandshakeBlocks::Extension(settings), d[2] + d[3] + "see\n");
        QCOMPARE(CHandshakeBlocks::TransferCompletion(settings),
                 ("#ch-srv-ok\n#version-cli 5200000\n" + d[0] + d[1]).chopped(1));
        QCOMPARE(CHandshakeBlocks::Registration("newuser", "Alice", "00abcd", settings),
                 "#open newuser\n#version-cli 5200000\n" + d[0] + d[1] + "Alice\n00abcd\n@\ny\n");
    }
};

QTEST_GUILESS_MAIN(TestSettingDirectives)
#include "TestSettingDirectives.moc"
