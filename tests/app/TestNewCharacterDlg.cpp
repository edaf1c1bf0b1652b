#include "app/CNewCharacterDlg.h"
#include "app/CWorldList.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The two literals are joined by the preprocessor, so the build must define VORN_TEST_DATA as a
// quoted string.
QString Fixture(const char* name) { return QStringLiteral(VORN_TEST_DATA "/app/") + QLatin1String(name); }

}

class TestNewCharacterDlg : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        theApp().settings.Set(SettingValues());
        theApp().SetProgramFolder(QString());
    }

    void readsWorlds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("world");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("port");
        // Prefixes count by their first bytes with case; a later Port line overrides an earlier one.
        QTest::newRow("lines and prefixes")
            << "worlds-basic.ini" << QByteArray("Alpha") << QByteArray("abc\r\ndef\r\ncounts too\r\na=b=c\r\n")
            << QByteArray("host1") << QByteArray("4321");
        QTest::newRow("section name ignores case") << "worlds-basic.ini" << QByteArray("beta") << QByteArray()
                                                   << QByteArray("beta.example") << QByteArray("20018");
        QTest::newRow("no address or port") << "worlds-gaps.ini" << QByteArray("Gap")
                                            << QByteArray("no address here\r\n") << QByteArray() << QByteArray();
        QTest::newRow("Shift-JIS") << "worlds-sjis.ini" << Sjis::fromUnicode(u"緑の島")
                                   << Sjis::fromUnicode(u"森と湖の世界です。\r\n") << QByteArray("127.0.0.1")
                                   << QByteArray("20017");
        // A file that cannot be opened gives the same empty fields as a world without entries; the
        // reader reports no error.
        QTest::newRow("missing file") << "no-such.ini" << QByteArray("Alpha") << QByteArray() << QByteArray()
                                      << QByteArray();
    }

    void readsWorlds()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, world);
        // Fixture() takes a char pointer; the temporary from toLatin1() lives until the end of
        // this statement, which is long enough.
        const CWorldList::World w = CWorldList(Fixture(file.toLatin1())).ReadWorld(world);
        QTEST(w.description, "description");
        QTEST(w.address, "address");
        QTEST(w.port, "port");
    }

    void longSectionIsCutAtTheReadLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("worlds.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Long]\nAddress=h\n");
        for (int i = 0; i < 400; ++i)
            f.write("Line=" + QByteArray(100, 'x') + "\n");
        // The 400 lines before this one come to 42400 bytes, so Port lies past the limit although
        // it belongs to the section.
        f.write("Port=99\n");
        // Closing flushes the buffered text to disk; the reader opens the path on its own and
        // could otherwise find a shorter file.
        f.close();
        const CWorldList::World w = CWorldList(path).ReadWorld("Long");
        QCOMPARE(w.address, QByteArray("h"));
        QCOMPARE(w.port, QByteArray());  // beyond the limit
        // 1 + "Address=h" + n lines of 106 bytes with their terminators stay within 32767 bytes.
        QCOMPARE(w.description.count("\r\n"), (CWorldList::kReadLimit - 11) / 106);
    }

    void dialogListsSortedWorldsAndReturnsTheChoice()
    {
        CNewCharacterDlg dlg(Fixture("worlds-basic.ini"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("新規キャラで開始"));
        QCOMPARE(dlg.WorldBox()->count(), 2);
        QCOMPARE(dlg.WorldBox()->itemText(0), QStringLiteral("Alpha"));
        // Nothing is chosen at first, so the description field shows the introduction instead of a
        // world's text.
        QCOMPARE(dlg.WorldBox()->currentIndex(), -1);
        QVERIFY(dlg.DescriptionField()->toPlainText().startsWith(QStringLiteral("開始世界は、")));

        dlg.WorldBox()->setCurrentIndex(0);
        // The file's CRLF line ends come back from the text widget as single newlines.
        QCOMPARE(dlg.DescriptionField()->toPlainText(), QStringLiteral("abc\ndef\ncounts too\na=b=c\n"));
        dlg.NameField()->setText("K");
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.Result());
        QCOMPARE(dlg.Result()->address, QByteArray("host1"));
        QCOMPARE(dlg.Result()->port, QByteArray("4321"));
        QCOMPARE(dlg.Result()->name, QByteArray("K"));
    }

    void typedFromTheKeyboard()
    {
        CNewCharacterDlg dlg(Fixture("worlds-basic.ini"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The focus widget is asked for again before each key, because Tab moves the focus. The
        // name field has it at first, then the world box: End goes to the last world and Home back
        // to the first, Alpha, whose address is host1. Return then accepts the dialog.
        QTest::keyClicks(QApplication::focusWidget(), "Mira");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.Result());
        QCOMPARE(dlg.Result()->name, QByteArray("Mira"));
        QCOMPARE(dlg.Result()->address, QByteArray("host1"));
    }

    void worldWithoutAddressDoesNotInheritOne()
    {
        CNewCharacterDlg dlg(Fixture("worlds-gaps.ini"));
        // Full is chosen first so that the dialog has already handled another world when Gap,
        // which has neither address nor port, replaces it.
        dlg.WorldBox()->setCurrentIndex(dlg.WorldBox()->findText("Full"));
        dlg.WorldBox()->setCurrentIndex(dlg.WorldBox()->findText("Gap"));
        dlg.accept();
        QVERIFY(dlg.Result());
        QCOMPARE(dlg.Result()->address, QByteArray());
        QCOMPARE(dlg.Result()->port, QByteArray());
    }

    void okWithoutWorldAndCancel()
    {
        {
            // With no world to choose, OK still gives a result, just one with empty fields. The
            // inner block destroys this dialog before the next is built.
            CNewCharacterDlg dlg(Fixture("worlds-empty.ini"));
            QCOMPARE(dlg.WorldBox()->count(), 0);
            dlg.accept();
            QVERIFY(dlg.Result());
            QCOMPARE(dlg.Result()->address, QByteArray());
            QCOMPARE(dlg.Result()->name, QByteArray());
        }
        CNewCharacterDlg dlg(Fixture("worlds-basic.ini"));
        dlg.WorldBox()->setCurrentIndex(0);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // The world chosen before Escape must not leak out as a result.
        QVERIFY(!dlg.Result());
    }
};

QTEST_MAIN(TestNewCharacterDlg)
#include "TestNewCharacterDlg.moc"
