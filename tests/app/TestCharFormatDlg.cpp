/*
 * Checks that the character format dialog turns its fields into one QTextCharFormat and back. The
 * tests set the fields directly or through SetFormat and read the result from Format(), without
 * showing the dialog.
 */
#include "app/CCharFormatDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

class TestCharFormatDlg : public QObject
{
    Q_OBJECT

private slots:
    void choiceBecomesOneFormat()
    {
        CCharFormatDlg dlg;
        QCOMPARE(dlg.FaceBox()->currentText(), QStringLiteral("ＭＳ ゴシック"));
        // findText gives -1 for a face that is not in the list, which would clear the choice and
        // fail the family check below.
        dlg.FaceBox()->setCurrentIndex(dlg.FaceBox()->findText(QStringLiteral("ＭＳ Ｐゴシック")));
        dlg.SizeBox()->setCurrentText("12");
        dlg.BoldBox()->setChecked(true);
        dlg.UnderlineBox()->setChecked(true);
        dlg.SetColour(QColor(160, 32, 240));
        const QTextCharFormat f = dlg.Format();
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("ＭＳ Ｐゴシック")});
        QCOMPARE(f.fontPointSize(), 12.0);
        QCOMPARE(f.fontWeight(), int(QFont::Bold));
        QVERIFY(!f.fontItalic());
        QVERIFY(f.fontUnderline());
        QVERIFY(!f.fontStrikeOut());
        QCOMPARE(f.foreground().color(), QColor(160, 32, 240));
    }

    void startsFromAGivenFormat()
    {
        QTextCharFormat given;
        given.setFontItalic(true);
        given.setFontStrikeOut(true);
        given.setFontPointSize(8);
        given.setForeground(QColor(255, 0, 0));
        CCharFormatDlg dlg;
        dlg.SetFormat(given);
        const QTextCharFormat f = dlg.Format();
        // The weight was never set in given, so this also checks that a missing property comes out
        // as normal.
        QVERIFY(f.fontItalic() && f.fontStrikeOut() && f.fontWeight() == QFont::Normal);
        QCOMPARE(f.fontPointSize(), 8.0);
        QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    }

    void unreadableSizeGivesTheDefault()
    {
        CCharFormatDlg dlg;
        // Text that is no number must fall back to 10 points and not to 0.
        dlg.SizeBox()->setCurrentText("big");
        QCOMPARE(dlg.Format().fontPointSize(), 10.0);
    }
};

QTEST_MAIN(TestCharFormatDlg)
#include "TestCharFormatDlg.moc"
