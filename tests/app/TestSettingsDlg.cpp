#include "app/CSettingsDlg.h"
#include "app/CSettingsForm.h"

#include "core/CVORNApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

class TestSettingsDlg : public QObject
{
    Q_OBJECT
    QList<QByteArray> m_sent;
    QStringList m_events;

    ViewHooks Hooks()
    {
        ViewHooks hooks;
        hooks.sendCommandLine = [this](const QByteArray& text) { m_sent << text; };
        hooks.focusLog = [this] { m_events << "focus"; };
        hooks.settingsClosed = [this] { m_events << "closed"; };
        return hooks;
    }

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
        theApp() = CVORNApp();
        m_sent.clear();
        m_events.clear();
    }

    void numberRule_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("seven digits keep the last five") << QByteArray("1234567") << 34567;
        QTest::newRow("five digits whole") << QByteArray("29999") << 29999;
        QTest::newRow("plain") << QByteArray("20") << 20;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("letter counts by its code") << QByteArray("12a") << 169;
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

    void numberRuleOnALongFieldOfBlanks()
    {
        // The sum only falls; the reading ends without overflowing.
        QVERIFY(CSettingsForm::ReadNumber(QByteArray(1000, ' ')) < 0);
    }

    void okStoresAndSendsTheSevenTexts()
    {
        CSettings& s = theApp().settings;
        s.attend_priv = false;
        s.map_m57 = false;
        QPointer<CSettingsDlg> dlg = new CSettingsDlg(Hooks(), nullptr);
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
        QCOMPARE(m_events, (QStringList{"focus", "closed"}));
        QTRY_VERIFY(dlg.isNull());  // destroyed once closed
    }

    void okWithoutChangesSendsCurrentValues()
    {
        CSettingsDlg* dlg = new CSettingsDlg(Hooks(), nullptr);
        const CSettings before = theApp().settings;
        dlg->accept();
        QVERIFY(theApp().settings == before);
        QCOMPARE(m_sent.size(), 7);
        QCOMPARE(m_sent[2], QByteArray("#ex-map size=57\n#ex-switch eagleeye=form\n"));
        QCOMPARE(m_sent[3], QByteArray("#ex-map style=solid\nsee\n"));
    }

    void cancelChangesNothing()
    {
        const CSettings before = theApp().settings;
        QPointer<CSettingsDlg> dlg = new CSettingsDlg(Hooks(), nullptr);
        dlg->NumberField(1026)->setText("99");
        dlg->CheckBox(1007)->setChecked(false);
        dlg->show();
        QTest::keyClick(dlg, Qt::Key_Escape);
        QVERIFY(theApp().settings == before);
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(m_events, QStringList{"closed"});
        QTRY_VERIFY(dlg.isNull());
    }
};

QTEST_MAIN(TestSettingsDlg)
#include "TestSettingsDlg.moc"
