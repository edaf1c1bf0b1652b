#include "app/CSettingsDlg.h"
#include "app/CSettingsForm.h"
#include "RecordingView.h"

#include "core/CVORNApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestSettingsDlg : public QObject
{
    Q_OBJECT
    RecordingView m_view;
    QList<QByteArray>& m_sent = m_view.sent;
    QStringList& m_events = m_view.events;

    IMainView* Hooks() { return &m_view; }

    // Finds a button by its exact caption and gives null if none has it.
    static QPushButton* Button(QWidget* dlg, const QString& text)
    {
        for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        theApp().settings.Set(SettingValues());
        m_sent.clear();
        m_events.clear();
    }

    void numberRule_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value");
        // Digits in front are dropped without an error: 1234567 is read as 34567, not clamped to a
        // largest value.
        QTest::newRow("seven digits keep the last five") << QByteArray("1234567") << 34567;
        QTest::newRow("five digits whole") << QByteArray("29999") << 29999;
        QTest::newRow("plain") << QByteArray("20") << 20;
        QTest::newRow("empty") << QByteArray() << 0;
        // No character is rejected; each adds its code less 48 to ten times the sum so far. "a" is
        // 97, so "12a" gives 120 + 49 = 169.
        QTest::newRow("letter counts by its code") << QByteArray("12a") << 169;
        // A blank is 32 - 48 = -16, so " 5" gives -160 + 5 = -155.
        QTest::newRow("blank counts minus sixteen") << QByteArray(" 5") << -155;
        QTest::newRow("long run of zeros") << QByteArray(40, '0') + "7" << 7;
        // The byte less 48 is taken as a signed 8-bit number: 0x82 - 48 = 82, 0xE0 - 48 = -80.
        QTest::newRow("full-width digit") << QByteArray("\x82\x50") << 852;  // "１"
        QTest::newRow("high byte wraps below zero") << QByteArray("\xE0"
                                                                  "5")
                                                    << -795;
    }

    void numberRule()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, value);
        QCOMPARE(CSettingsForm::ReadNumber(field), value);
    }

    // Summed without a bound, nine blanks give -1777777776 and a tenth would leave the range of a
    // 32-bit int, so the reading has to stop or cut in time.
    void numberRuleOnALongFieldOfBlanks()
    {
        // The sum only falls; the reading ends without overflowing.
        QVERIFY(CSettingsForm::ReadNumber(QByteArray(1000, ' ')) < 0);
    }

    void okStoresAndSendsTheSevenTexts()
    {
        SettingValues changed;
        changed.attend_priv = false;
        changed.map_m57 = false;
        theApp().settings.Set(changed);
        const SettingValues& s = theApp().settings.Values();
        QSignalSpy settingsChanged(&theApp().settings, &CSettings::changed);
        QPointer<CSettingsDlg> dlg = new CSettingsDlg(theApp().settings, Hooks(), nullptr);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("VORN設定"));
        QCOMPARE(dlg->NumberField(1022)->text(), QStringLiteral("100"));
        QVERIFY(!dlg->CheckBox(1032)->isChecked());
        QVERIFY(dlg->CheckBox(1007)->isChecked());

        dlg->NumberField(1022)->setText("1234567");
        dlg->NumberField(1021)->setText("5");
        dlg->CheckBox(1027)->setChecked(false);  // map_sld
        dlg->CheckBox(1030)->setChecked(false);  // log_save
        dlg->CheckBox(1033)->setChecked(false);  // attend_dmmesg
        dlg->show();
        QTest::mouseClick(Button(dlg, "OK"), Qt::LeftButton);

        QCOMPARE(s.log_cnt, 34567);
        QCOMPARE(s.status_iv, 5);
        QVERIFY(!s.map_sld);
        QVERIFY(!s.log_save);
        QCOMPARE(m_sent,
                 (QList<QByteArray>{
                     "#map-iv 20\n",
                     "#status-iv 5\n",
                     "#ex-map size=40\n",
                     "#ex-map style=turn\nsee\n",
                     "#ex-switch dmmesg=off\n",
                     "#ex-switch priv=off\n",
                     "#ex-switch psy=on\n",
                 }));
        QCOMPARE(settingsChanged.count(), 1);
        QCOMPARE(m_events, QStringList{"focus"});
        QTRY_VERIFY(dlg.isNull());  // destroyed once closed
    }

    // Every box cleared but one, the two intervals apart: each text carries its own setting's value,
    // read from the box the template gives it.
    void okSendsEachSettingsOwnValue_data()
    {
        QTest::addColumn<int>("box");  // the one box ticked, 0 for none
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<QByteArray>("switches");  // dmmesg, priv, psy
        QTest::newRow("none") << 0 << QByteArray("#ex-map size=40\n") << QByteArray("#ex-map style=turn\nsee\n")
                              << QByteArray("off off off");
        // The large map takes two commands, but they go out as one text, so the total stays at
        // seven.
        QTest::newRow("1009 map_m57") << 1009 << QByteArray("#ex-map size=57\n#ex-switch eagleeye=form\n")
                                      << QByteArray("#ex-map style=turn\nsee\n") << QByteArray("off off off");
        QTest::newRow("1027 map_sld") << 1027 << QByteArray("#ex-map size=40\n")
                                      << QByteArray("#ex-map style=solid\nsee\n") << QByteArray("off off off");
        QTest::newRow("1033 attend_dmmesg") << 1033 << QByteArray("#ex-map size=40\n")
                                            << QByteArray("#ex-map style=turn\nsee\n") << QByteArray("on off off");
        QTest::newRow("1032 attend_priv") << 1032 << QByteArray("#ex-map size=40\n")
                                          << QByteArray("#ex-map style=turn\nsee\n") << QByteArray("off on off");
        QTest::newRow("1031 attend_psy") << 1031 << QByteArray("#ex-map size=40\n")
                                         << QByteArray("#ex-map style=turn\nsee\n") << QByteArray("off off on");
    }

    void okSendsEachSettingsOwnValue()
    {
        QFETCH(int, box);
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, style);
        QFETCH(QByteArray, switches);
        CSettingsDlg* dlg = new CSettingsDlg(theApp().settings, Hooks(), nullptr);
        for (int id : {1007, 1006, 1012, 1014, 1013, 1009, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034}) {
            QVERIFY(dlg->CheckBox(id));
            dlg->CheckBox(id)->setChecked(id == box);
        }
        dlg->NumberField(1026)->setText("7");    // map_iv
        dlg->NumberField(1021)->setText("300");  // status_iv
        dlg->accept();

        const QList<QByteArray> onOff = switches.split(' ');
        QCOMPARE(m_sent,
                 (QList<QByteArray>{
                     "#map-iv 7\n",
                     "#status-iv 300\n",
                     size,
                     style,
                     "#ex-switch dmmesg=" + onOff[0] + '\n',
                     "#ex-switch priv=" + onOff[1] + '\n',
                     "#ex-switch psy=" + onOff[2] + '\n',
                 }));
        const SettingValues& s = theApp().settings.Values();
        QCOMPARE(s.map_iv, 7);
        QCOMPARE(s.status_iv, 300);
        QCOMPARE(s.map_m57, box == 1009);
        QCOMPARE(s.map_sld, box == 1027);
        QCOMPARE(s.attend_dmmesg, box == 1033);
        QCOMPARE(s.attend_priv, box == 1032);
        QCOMPARE(s.attend_psy, box == 1031);
    }

    void okWithoutChangesSendsCurrentValues()
    {
        CSettingsDlg* dlg = new CSettingsDlg(theApp().settings, Hooks(), nullptr);
        const SettingValues before = theApp().settings.Values();
        dlg->accept();
        QVERIFY(theApp().settings.Values() == before);
        QCOMPARE(m_sent.size(), 7);
        QCOMPARE(m_sent[2], QByteArray("#ex-map size=57\n#ex-switch eagleeye=form\n"));
        QCOMPARE(m_sent[3], QByteArray("#ex-map style=solid\nsee\n"));
    }

    void cancelChangesNothing()
    {
        const SettingValues before = theApp().settings.Values();
        QSignalSpy settingsChanged(&theApp().settings, &CSettings::changed);
        QPointer<CSettingsDlg> dlg = new CSettingsDlg(theApp().settings, Hooks(), nullptr);
        dlg->NumberField(1026)->setText("99");
        dlg->CheckBox(1007)->setChecked(false);
        dlg->show();
        QTest::keyClick(dlg, Qt::Key_Escape);
        QVERIFY(theApp().settings.Values() == before);
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(settingsChanged.count(), 0);
        QVERIFY(m_events.isEmpty());
        QTRY_VERIFY(dlg.isNull());
    }
};

QTEST_MAIN(TestSettingsDlg)
#include "TestSettingsDlg.moc"
