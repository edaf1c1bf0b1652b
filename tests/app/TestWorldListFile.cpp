#include "app/CWorldList.h"
#include "app/CWorldListDlg.h"
#include "app/CWorldListFile.h"

#include "core/Sjis.h"
#include "tests/FileBytes.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using World = CWorldListFile::World;

namespace {

// The files hold Shift-JIS bytes, so Japanese text is converted before it is compared or stored.
QByteArray S(const char16_t* text) { return Sjis::fromUnicode(QStringView(text)); }

// Two worlds with what a hand-kept file holds besides them: a comment before the first section,
// keys no reader knows, blank lines and a comment between sections.
QByteArray KeptFile()
{
    // The last line has no line end on purpose: adding or moving a section behind it must supply
    // one.
    return "; worlds of the club\r\n"
           "[Alpha]\r\n"
           "Line1=first\r\n"
           "Owner=Mika\r\n"
           "Address=alpha.example\r\n"
           "Port=4000\r\n"
           "\r\n"
           "; the old one\r\n"
           "[Beta]\r\n"
           "Address=beta.example\r\n"
           "Port=4001\r\n"
           "Color=blue";
}

}

class TestWorldListFile : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheFileByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("kept file") << KeptFile();
        // A CR without LF is not a line end here, and LF ends must not become CRLF.
        QTest::newRow("LF ends and a lone CR") << QByteArray("[A]\nLine1=x\rmore\nPort=1\n\n");
        QTest::newRow("Shift-JIS names, blanks around") << S(u"  [緑の島]  \r\nLine1= 森と湖 \r\n  Address = h \r\n");
        // The two names differ in case alone; both sections must survive as separate worlds.
        QTest::newRow("twice the same name") << QByteArray("[A]\r\nPort=1\r\n[a]\r\nPort=2\r\n");
        QTest::newRow("no sections") << QByteArray("just text\r\n=\r\n");
        QTest::newRow("empty") << QByteArray();
    }

    void keepsTheFileByteForByte()
    {
        QFETCH(QByteArray, bytes);
        CWorldListFile file = CWorldListFile::FromBytes(bytes);
        QCOMPARE(file.ToBytes(), bytes);
        // Setting a world to what it already is changes nothing either.
        for (int i = 0; i < file.Count(); ++i)
            file.Replace(i, file.At(i));
        QCOMPARE(file.ToBytes(), bytes);
    }

    void readsWorldsAsTheDialogDoes()
    {
        // The leading line end finishes "Color=blue"; without it "[Gamma]" would become part of
        // that value.
        const CWorldListFile file = CWorldListFile::FromBytes(KeptFile() + "\r\n[Gamma]\r\nLines=a=b\r\nPortal=7\r\n");
        QCOMPARE(file.Count(), 3);
        QCOMPARE(file.At(0), (World{"Alpha", {"first"}, "alpha.example", "4000"}));
        QCOMPARE(file.At(1), (World{"Beta", {}, "beta.example", "4001"}));
        // Keys count by their first bytes; the value is what follows the first "=".
        QCOMPARE(file.At(2), (World{"Gamma", {"a=b"}, "", "7"}));
    }

    void editsKeepWhatTheyDoNotTouch_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("expected");
        // The known keys are written as one block where the first of them stood, so Owner, which
        // sat between Line1 and Address, now follows Port.
        QTest::newRow("edit") << "edit"
                              << QByteArray("; worlds of the club\r\n"
                                            "[Alpha]\r\n"
                                            "Line1=one\r\n"
                                            "Line2=two\r\n"
                                            "Address=a2.example\r\n"
                                            "Port=4100\r\n"
                                            "Owner=Mika\r\n"
                                            "\r\n"
                                            "; the old one\r\n"
                                            "[Beta]\r\n"
                                            "Address=beta.example\r\n"
                                            "Port=4001\r\n"
                                            "Color=blue");
        // Address and port are the same as before, so just the header line may change.
        QTest::newRow("rename") << "rename" << QByteArray(KeptFile()).replace("[Beta]\r\n", "[Delta]\r\n");
        QTest::newRow("add after a last line without an end")
            << "add" << KeptFile() + S(u"\r\n[新しい島]\r\nLine1=説明\r\nAddress=new.example\r\nPort=20017\r\n");
        // A section reaches to the next header, so the blank line and "; the old one" go with
        // Alpha. The comment above the first header belongs to no world and stays.
        QTest::newRow("remove") << "remove"
                                << QByteArray("; worlds of the club\r\n[Beta]\r\nAddress=beta.example\r\n"
                                              "Port=4001\r\nColor=blue");
        // Alpha takes its trailing lines along, and "Color=blue" gains a line end because a
        // section now follows it.
        QTest::newRow("move down") << "move"
                                   << QByteArray(
                                          "; worlds of the club\r\n[Beta]\r\nAddress=beta.example\r\nPort=4001\r\n"
                                          "Color=blue\r\n[Alpha]\r\nLine1=first\r\nOwner=Mika\r\n"
                                          "Address=alpha.example\r\nPort=4000\r\n\r\n; the old one\r\n");
    }

    void editsKeepWhatTheyDoNotTouch()
    {
        QFETCH(QString, edit);
        CWorldListFile file = CWorldListFile::FromBytes(KeptFile());
        if (edit == "edit")
            file.Replace(0, {"Alpha", {"one", "two"}, "a2.example", "4100"});
        else if (edit == "rename")
            file.Replace(1, {"Delta", {}, "beta.example", "4001"});
        else if (edit == "add")
            file.Insert(2, {S(u"新しい島"), {S(u"説明")}, "new.example", "20017"});
        else if (edit == "remove")
            file.Remove(0);
        else if (edit == "move")
            file.Move(0, 1);
        QTEST(file.ToBytes(), "expected");
    }

    void writtenFileReadsBackInTheNewCharacterDialog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("worlds.ini");
        QVERIFY(WriteFile(path, KeptFile()));
        CWorldListFile file;
        QVERIFY(file.Load(path));
        // The empty middle line has to be stored as well, or the third line would move up when
        // read back.
        file.Replace(1, {S(u"ベータ"), {S(u"一行目"), "", S(u"三行目")}, "b.example", "65535"});
        QVERIFY(file.Save(path));
        const CWorldList reader(path);
        QCOMPARE(reader.WorldNames(), (QList<QByteArray>{"Alpha", S(u"ベータ")}));
        const CWorldList::World w = reader.ReadWorld(S(u"ベータ"));
        // The reader ends each line with CRLF, the last included: three lines, the second empty,
        // give three CRLFs.
        QCOMPARE(w.description, S(u"一行目\r\n\r\n三行目\r\n"));
        QCOMPARE(w.address, QByteArray("b.example"));
        QCOMPARE(w.port, QByteArray("65535"));
        QCOMPARE(reader.ReadWorld("Alpha").port, QByteArray("4000"));
    }

    void refusesWhatCannotBeKept_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("port");
        // Index of the world being edited, whose own name is no clash; -1 for a new world.
        QTest::addColumn<int>("except");
        QTest::addColumn<bool>("refused");
        QTest::newRow("fine") << QByteArray("Gamma") << QByteArray("h") << QByteArray("1") << -1 << false;
        QTest::newRow("largest port") << QByteArray("Gamma") << QByteArray("h") << QByteArray("65535") << -1 << false;
        QTest::newRow("port 0") << QByteArray("Gamma") << QByteArray("h") << QByteArray("0") << -1 << true;
        QTest::newRow("port 65536") << QByteArray("Gamma") << QByteArray("h") << QByteArray("65536") << -1 << true;
        QTest::newRow("port not a number") << QByteArray("Gamma") << QByteArray("h") << QByteArray("80a") << -1 << true;
        QTest::newRow("empty port") << QByteArray("Gamma") << QByteArray("h") << QByteArray() << -1 << true;
        // An address of blanks counts as empty.
        QTest::newRow("empty address") << QByteArray("Gamma") << QByteArray(" ") << QByteArray("1") << -1 << true;
        QTest::newRow("empty name") << QByteArray() << QByteArray("h") << QByteArray("1") << -1 << true;
        // Names are compared without regard to case, so "ALPHA" clashes with the existing Alpha.
        QTest::newRow("another's name") << QByteArray("ALPHA") << QByteArray("h") << QByteArray("1") << -1 << true;
        QTest::newRow("its own name") << QByteArray("alpha") << QByteArray("h") << QByteArray("1") << 0 << false;
    }

    void refusesWhatCannotBeKept()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, port);
        QFETCH(int, except);
        QFETCH(bool, refused);
        const CWorldListFile file = CWorldListFile::FromBytes(KeptFile());
        QCOMPARE(!file.Problem({name, {}, address, port}, except).isEmpty(), refused);
    }

    void editBoxRefusesABadPort()
    {
        const CWorldListFile file = CWorldListFile::FromBytes(KeptFile());
        // The box starts from world 0 and keeps the name Alpha, which must not count as a
        // duplicate of itself.
        CWorldEditDlg box(file, file.At(0), 0);
        box.PortField()->setText("70000");
        box.accept();
        // A refused accept() leaves the box open with its message, so the port can be corrected
        // and accept() called again.
        QVERIFY(box.result() != QDialog::Accepted);
        QVERIFY(!box.ProblemText().isEmpty());
        box.PortField()->setText("7000");
        box.DescriptionField()->setPlainText(QStringLiteral("  一行目 \n二行目\n\n"));
        box.accept();
        QCOMPARE(box.result(), int(QDialog::Accepted));
        // Blanks around the lines are trimmed and the empty lines at the end dropped, leaving two
        // description lines.
        QCOMPARE(box.World(), (World{"Alpha", {S(u"一行目"), S(u"二行目")}, "alpha.example", "7000"}));
    }

    void dialogWritesTheFileOnOkOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("worlds.ini");
        QVERIFY(WriteFile(path, KeptFile()));
        {
            CWorldListDlg dlg(path);
            QCOMPARE(dlg.ListWidget()->count(), 2);
            dlg.Remove(0);
            // Cancelling must discard the removal: the edits live in the dialog until accept().
            dlg.reject();
        }
        QCOMPARE(ReadFile(path), KeptFile());
        CWorldListDlg dlg(path);
        // The second argument is a step, so -1 moves Beta above Alpha. Remove(1) then takes out
        // Alpha, not Beta.
        dlg.Move(1, -1);
        dlg.Remove(1);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // "Color=blue" ends the file without a line end again, though Alpha stood behind it for a
        // while: a missing end is supplied just where something follows.
        QCOMPARE(ReadFile(path),
                 QByteArray("; worlds of the club\r\n[Beta]\r\nAddress=beta.example\r\nPort=4001\r\n"
                            "Color=blue"));
    }
};

// The dialogs are widgets and need a QApplication, which this macro creates.
QTEST_MAIN(TestWorldListFile)
#include "TestWorldListFile.moc"
