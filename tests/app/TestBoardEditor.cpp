#include "app/CBoardEditorDlg.h"
#include "app/CBoardMarkup.h"
#include "RecordingView.h"
#include "screen/NoShellWindows.h"

#include "core/Sjis.h"

#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

QByteArray NameOf(const QColor& c)
{
    if (c == QColor(255, 0, 0))
        return "red";
    if (c == QColor(0, 0, 0))
        return "black";
    return ".";
}

// Appends text with the default format changed by the given edit.
void Add(QTextCursor& cursor, const QString& text, const std::function<void(QTextCharFormat&)>& change = {})
{
    // Each call starts from a fresh default format, so a change holds for this run only and does
    // not carry over to the next Add.
    QTextCharFormat f = CBoardMarkup::DefaultFormat();
    if (change)
        change(f);
    cursor.insertText(text, f);
}

const auto Bold = [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); };

}

class TestBoardEditor : public QObject
{
    Q_OBJECT
    RecordingView m_view;
    QList<QByteArray>& m_sent = m_view.sent;

    IMainView* Hooks()
    {
        m_view.colourName = NameOf;
        return &m_view;
    }

private slots:
    void init() { m_sent.clear(); }

    void convertsFormattedLines()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        // Each block is one line to convert. Here bold ends inside the line, which takes a
        // "style=." tag before "cd".
        Add(c, "ab", Bold);
        Add(c, "cd");
        c.insertBlock();
        Add(c, "x");
        Add(c, "y", [](QTextCharFormat& f) {
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
        });
        Add(c, "z", [](QTextCharFormat& f) { f.setFontItalic(true); });
        c.insertBlock();
        // The colour of "u" has no name in NameOf, so it gives "color=." although "k" before it
        // already did: the tag follows the change of colour, not the change of name.
        Add(c, "r", [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
        Add(c, "k");
        Add(c, "u", [](QTextCharFormat& f) { f.setForeground(QColor(1, 2, 3)); });
        c.insertBlock();
        Add(c, ".");
        c.insertBlock();
        // Going from "L" to "s" changes style and size at once, which fixes the order of the tags:
        // strike, under, then size. Back at the default, "n" needs one "style=." for both styles
        // and one "size=.".
        Add(c, "L", [](QTextCharFormat& f) { f.setFontPointSize(24); });
        Add(c, "s", [](QTextCharFormat& f) {
            f.setFontPointSize(8);
            f.setFontUnderline(true);
            f.setFontStrikeOut(true);
        });
        Add(c, "n");
        c.insertBlock();
        Add(c, "f", [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("ＭＳ Ｐゴシック")}); });
        Add(c, "g");
        c.insertBlock();
        Add(c, "日本", Bold);

        const CBoardMarkup markup(CBoardMarkup::DefaultFormat(), NameOf);
        QList<QByteArray> lines;
        // Each line is converted from the default format on its own: "z" ends its line in italic,
        // yet the next line starts without a "style=." tag.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            lines << markup.ConvertLine(b);
        QCOMPARE(lines,
                 (QList<QByteArray>{
                     "/*style=bold*/ab/*style=.*/cd",
                     "x/*style=bold*//*style=italic*/yz",  // bold dropped alone says nothing
                     "/*color=red*/r/*color=.*/k/*color=.*/u",
                     ".",
                     "/*size=large*/L/*style=strike*//*style=under*//*size=small*/s/*style=.*//*size=.*/n",
                     "/*font=" + Sjis::fromUnicode(u"ＭＳ Ｐゴシック") + "*/f/*font=.*/g",
                     "/*style=bold*/" + Sjis::fromUnicode(u"日本"),
                 }));
    }

    void writeSendsLinesBetweenWriteAndDot()
    {
        QPointer<CBoardEditorDlg> dlg = new CBoardEditorDlg(Hooks(), nullptr, nullptr);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("VORN EDITER"));
        dlg->show();
        QTest::keyClicks(dlg->TextField(), "hello");
        QTest::keyClick(dlg->TextField(), Qt::Key_Return);
        QTest::keyClicks(dlg->TextField(), ".");
        dlg->accept();
        QCOMPARE(m_sent, (QList<QByteArray>{"write", "hello", ".", "."}));
        QTRY_VERIFY(dlg.isNull());
    }

    // What the field shows line by line is what is sent line by line.
    void keysMakeOnlyLinesThatAreSent_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::NoModifier);
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier);
        QTest::newRow("keypad Shift+Enter") << int(Qt::ShiftModifier | Qt::KeypadModifier);
    }

    void keysMakeOnlyLinesThatAreSent()
    {
        QFETCH(int, modifiers);
        QPointer<CBoardEditorDlg> dlg = new CBoardEditorDlg(Hooks(), nullptr, nullptr);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QTextEdit* field = dlg->TextField();
        QTest::keyClicks(field, "one");
        const Qt::Key enter = modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
        QTest::keyClick(field, enter, Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(field, "two");
        const QStringList shown = field->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(shown, (QStringList{"one", "two"}));
        QCOMPARE(field->document()->blockCount(), 2);
        dlg->accept();
        QCOMPARE(m_sent, (QList<QByteArray>{"write", "one", "two", "."}));
    }

    void tabMovesTheFocus()
    {
        auto* dlg = new CBoardEditorDlg(Hooks(), nullptr, nullptr);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QTextEdit* field = dlg->TextField();
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, "a");
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        QVERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        QCOMPARE(field->toPlainText(), QStringLiteral("a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(field->hasFocus());
        dlg->reject();
    }

    void pastedLineBreaksAreLines()
    {
        auto* dlg = new CBoardEditorDlg(Hooks(), nullptr, nullptr);
        dlg->show();
        QGuiApplication::clipboard()->setText(QStringLiteral("a\u2028b\r\nc\rd"));
        dlg->TextField()->paste();
        QCOMPARE(dlg->TextField()->toPlainText(), QStringLiteral("a\nb\nc\nd"));
        dlg->accept();
        QCOMPARE(m_sent, (QList<QByteArray>{"write", "a", "b", "c", "d", "."}));
    }

    void emptyEditorAndCancel()
    {
        auto* dlg = new CBoardEditorDlg(Hooks(), nullptr, nullptr);
        dlg->accept();
        QCOMPARE(m_sent, (QList<QByteArray>{"write", "", "."}));
        m_sent.clear();
        dlg = new CBoardEditorDlg(Hooks(), nullptr, nullptr);
        dlg->show();
        QTest::keyClicks(dlg->TextField(), "draft");
        dlg->reject();
        QVERIFY(m_sent.isEmpty());
    }

    void styleHeights_data()
    {
        QTest::addColumn<double>("chosen");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("12 points gives large") << 12.0 << QByteArray("/*size=large*/a");
        QTest::newRow("9 points gives small") << 9.0 << QByteArray("/*size=small*/a");
        QTest::newRow("10 points stays") << 10.0 << QByteArray("a");
    }

    void styleHeights()
    {
        QFETCH(double, chosen);
        // The font-and-colour dialog answers with the size.
        struct ChoosingShell final : NoShellWindows
        {
            double size = 0;
            bool ChooseCharFormat(QTextCharFormat& f) override
            {
                f.setFontPointSize(size);
                return true;
            }
        } shell;
        shell.size = chosen;
        auto* dlg = new CBoardEditorDlg(Hooks(), &shell, nullptr);
        dlg->show();
        for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("スタイル"))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        const double expected = chosen > 10 ? 24 : chosen < 10 ? 8 : 10;
        QCOMPARE(dlg->TextField()->currentCharFormat().fontPointSize(), expected);
        QTest::keyClicks(dlg->TextField(), "a");
        dlg->accept();
        QTEST(m_sent.value(1), "line");
    }
};

QTEST_MAIN(TestBoardEditor)
#include "TestBoardEditor.moc"
