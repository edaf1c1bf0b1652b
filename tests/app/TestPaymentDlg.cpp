/*
 * Checks that the payment dialog hands back the amount exactly as typed, in Shift-JIS and without
 * validation, and that cancelling gives no amount.
 */
#include "app/CPaymentDlg.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"

#include <QLineEdit>
#include <QtTest>

class TestPaymentDlg : public QObject
{
    Q_OBJECT

private slots:
    void amountAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("number") << "100";
        QTest::newRow("empty") << "";
        QTest::newRow("not a number") << "１０ gold";
    }

    void amountAsTyped()
    {
        QFETCH(QString, typed);
        CPaymentDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(QApplication::focusWidget(), dlg.AmountField());
        // insert() takes the full-width digits too, which key clicks, going by Latin-1 characters,
        // could not type.
        dlg.AmountField()->insert(typed);
        QTest::keyClick(dlg.AmountField(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // An empty field accepted with Return is an optional holding empty bytes, not an empty
        // optional; only the latter means cancelled.
        QCOMPARE(dlg.Amount(), std::optional(Sjis::fromUnicode(typed)));
    }

    void cancelLeavesEmptyText()
    {
        CPaymentDlg dlg;
        dlg.show();
        QTest::keyClicks(dlg.AmountField(), "50");
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.Amount());
    }
};

QTEST_MAIN(TestPaymentDlg)
#include "TestPaymentDlg.moc"
