#include "app/CDialogUnits.h"
#include "app/CPaymentDlg.h"
#include "app/CSettingsDlg.h"
#include "core/CSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

class TestDialogUnits : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data()
    {
        QTest::addColumn<QRect>("units");
        QTest::addColumn<QRect>("pixels");
        // Base units 6 x 12: x * 6 / 4 and y * 12 / 8, halves rounded away from zero.
        QTest::newRow("button") << QRect(7, 7, 50, 14) << QRect(11, 11, 75, 21);
        // 1 * 6 / 4 and 1 * 12 / 8 are both 1.5 and give 2; 3 units give 4.5 and so 5.
        QTest::newRow("odd") << QRect(1, 1, 3, 3) << QRect(2, 2, 5, 5);
        QTest::newRow("origin") << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
    }

    void conversion()
    {
        QFETCH(QRect, units);
        const CDialogUnits du(6, 12);
        QTEST(du.Rect(units.x(), units.y(), units.width(), units.height()), "pixels");
    }

    void widenedToFit_data()
    {
        QTest::addColumn<int>("templateWidth");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("baseWidth");
        // From base units 6 x 12.
        QTest::newRow("fits already") << 80 << 120 << 6;
        // 80 units at base 6 are exactly 120 pixels, so 121 needs base 7, which gives 140.
        QTest::newRow("one pixel over") << 80 << 121 << 7;
        // Base 9 gives 87 * 9 / 4 = 195.75, still short of 200; base 10 gives 217.5.
        QTest::newRow("far over") << 87 << 200 << 10;
        // No base width could make 0 units reach 50 pixels, so the base stays as it was.
        QTest::newRow("no width") << 0 << 50 << 6;
    }

    void widenedToFit()
    {
        QFETCH(int, templateWidth);
        QFETCH(int, pixels);
        const CDialogUnits wide = CDialogUnits(6, 12).WidenedToFit(templateWidth, pixels);
        QTEST(wide.BaseWidth(), "baseWidth");
        QCOMPARE(wide.BaseHeight(), 12);
        if (templateWidth > 0)
            QVERIFY(wide.Size(templateWidth, 0).width() >= pixels);
    }

    void baseUnitsFromTheFont()
    {
        const CDialogUnits du(CDialogUnits::DialogFont());
        QVERIFY(du.BaseWidth() > 0);
        QCOMPARE(du.BaseHeight(), QFontMetrics(CDialogUnits::DialogFont()).height());
    }

    void controlsAtTheirTemplatePlaces()
    {
        CPaymentDlg payment;
        const CDialogUnits du(payment.font());
        QCOMPARE(payment.size(), du.Size(115, 45));
        QCOMPARE(payment.AmountField()->geometry(), du.Rect(72, 7, 37, 12));
    }

    void settingsShowEveryLabelWhole()
    {
        CSettings values;
        CSettingsDlg settings(values, {}, nullptr);
        for (const QCheckBox* box : settings.findChildren<QCheckBox*>())
            QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
        // The layout stays the template's, in units of one base width for the whole dialog.
        const CDialogUnits font(settings.font());
        const int baseWidth = (settings.width() * 4 + 333 / 2) / 333;
        QVERIFY(baseWidth >= font.BaseWidth());
        const CDialogUnits du(baseWidth, font.BaseHeight());
        QCOMPARE(settings.size(), du.Size(333, 161));
        QCOMPARE(settings.CheckBox(1028)->geometry(), du.Rect(239, 107, 85, 10));
        QCOMPARE(settings.NumberField(1021)->geometry(), du.Rect(301, 27, 23, 12));
    }
};

QTEST_MAIN(TestDialogUnits)
#include "TestDialogUnits.moc"
