#include "CSelectionListPane.h"
#include "CDailyLog.h"
#include "CMarkupEdit.h"
#include "CLogReader.h"
#include "CSplitLog.h"
#include "CStatusPanel.h"
#include "StatusPanelLayout.h"
#include "CTextZoom.h"
#include "CVORNView.h"
#include "FunctionSession.h"
#include "IShellWindows.h"
#include "ViewLayout.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "core/VirtualKey.h"
#include "map/CMapWnd.h"
#include "map/CSurroundMapDlg.h"

#include <QtTest>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class RecordingShell : public IShellWindows
{
public:
    QStringList events;
    // Not empty at the start, so an empty text can only come from a SetStatusText call.
    QString statusText = QStringLiteral("idle");

    void OpenSettingsDialog() override { events << "settings"; }
    void OpenBoardEditor() override { events << "board"; }
    void OpenWebPage(const QByteArray& address) override { events << "web " + QString::fromLatin1(address); }
    std::optional<QByteArray> RunPaymentDialog() override { return std::nullopt; }
    std::optional<NewCharacter> RunNewCharacterDialog() override { return std::nullopt; }
    std::optional<QTextCharFormat> chosen;  // what the font dialog answers; nullopt for Cancel
    bool ChooseCharFormat(QTextCharFormat& format) override
    {
        if (chosen)
            format = *chosen;
        return chosen.has_value();
    }
    void SetStatusText(const QString& text) override { statusText = text; }
    bool OpenFolder(const QString& folder) override
    {
        events << "folder " + folder;
        return true;
    }
    void ShowMessage(const QString& text) override { events << "message " + text; }
};

// Key codes are virtual-key codes, not Qt keys. Letters have the code of their capital, which is
// why the tests write 'A' and 'E'.
const int Numpad8 = 0x68;

}

class TestVORNView : public QObject
{
    Q_OBJECT

    RecordingShell* shell = nullptr;
    CVORNView* view = nullptr;
    QByteArrayList sent;
    // Outlives the views: init gives it new callbacks for each test and then hands its address to
    // the new view.
    FunctionSession session;
    QList<int> keys;
    // What the key callback answers true for. A key outside this set is still added to keys, so an
    // empty keys means that the session was not asked at all.
    QSet<int> gameKeys;
    int connects = 0;

    void Type(QWidget* target, const QString& text) { QTest::keyClicks(target, text); }

    // Plays a whole list as it would arrive. While capturing is on, DisplayLine makes rows instead
    // of log text. The numbers are padded to two digits because rows are sorted as text: without
    // the zero, "10 row" would come before "2 row" and row indexes would no longer match the
    // numbers.
    void FillList(int rows)
    {
        view->SetListCapturing(true);
        view->ClearSelectionList();
        view->ShowSelectionList(true);
        for (int i = 1; i <= rows; ++i)
            view->DisplayLine(QByteArray::number(i).rightJustified(2, '0') + " /*cl=red*/row\n");
        view->SetListCapturing(false);
        view->SelectFirstListRow();
        view->FocusSelectionList();
    }

    QModelIndex ListIndex(int row) const { return view->SelectionList()->model()->index(row, 0); }
    int ListCount() const { return view->SelectionList()->model()->rowCount(); }
    QString ListText(int row) const { return ListIndex(row).data().toString(); }
    // Moves the current row and selects it alone, unlike Select, which leaves the current row
    // where it is.
    void SetCurrentListRow(int row)
    {
        view->SelectionList()->selectionModel()->setCurrentIndex(ListIndex(row), QItemSelectionModel::ClearAndSelect);
    }

    // Builds a selection of separate rows, as Ctrl+click would. An empty list of rows leaves
    // nothing selected, which the "nothing selected resets" case relies on.
    void Select(const QList<int>& rows)
    {
        QItemSelectionModel* selection = view->SelectionList()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(ListIndex(row), QItemSelectionModel::Select);
    }

private slots:
    void init()
    {
        theApp().settings.Set(SettingValues());
        shell = new RecordingShell;
        view = new CVORNView(theApp().settings, shell);
        session = FunctionSession([this](const QByteArray& text) { sent << text; },
                                  [this](int key) {
                                      keys << key;
                                      return gameKeys.contains(key);
                                  },
                                  [this] { ++connects; });
        view->SetSession(&session);
        gameKeys = {Numpad8, 'A'};
        sent.clear();
        keys.clear();
        connects = 0;
        view->resize(920, 534);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
    }

    void cleanup()
    {
        // The view was given the shell's pointer, so it is destroyed while the shell still exists.
        delete view;
        delete shell;
    }

    void layout_data()
    {
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<QRect>("log");
        QTest::addColumn<QRect>("commandLine");
        QTest::addColumn<QRect>("list");
        // The parts fill 920 by 534: 325 + 595 = 920 across and 356 + 178 = 534 down. With the
        // list shown, the list takes 446 from x = 325 and the command line starts at 771; its 148
        // end at 919, one pixel short of the edge.
        QTest::newRow("list hidden") << false << QRect(325, 0, 595, 356) << QRect(325, 356, 595, 178) << QRect();
        QTest::newRow("list shown") << true << QRect(325, 0, 595, 356) << QRect(771, 356, 148, 178)
                                    << QRect(325, 356, 446, 178);
    }

    void layout()
    {
        QFETCH(bool, listShown);
        QFETCH(QRect, log);
        QFETCH(QRect, commandLine);
        QFETCH(QRect, list);
        // The computed rectangles are checked first and the real widgets after them, so a failure
        // tells whether the arithmetic or its use by the view is wrong.
        const ViewLayout computed = ViewLayout::Compute(920, 534, listShown);
        QCOMPARE(computed.log, log);
        QCOMPARE(computed.commandLine, commandLine);
        QCOMPARE(computed.selectionList, list);
        QCOMPARE(computed.statusPanel, QRect(0, 305, 325, 229));

        view->ShowSelectionList(listShown);
        QCOMPARE(view->MapWindow()->geometry(), QRect(0, 0, 325, 305));
        QCOMPARE(view->Log()->geometry(), log);
        QCOMPARE(view->CommandLine()->geometry(), commandLine);
        QCOMPARE(view->StatusPanel()->geometry(), QRect(0, 305, 325, 229));
        QCOMPARE(view->SelectionList()->isVisible(), listShown);
        // A hidden list has an empty rectangle in the computed layout, but its widget's geometry
        // is left unchecked.
        if (listShown)
            QCOMPARE(view->SelectionList()->geometry(), list);
    }

    // A maximised window on a 1920 x 1080 screen: the log's share of the height, within bounds.
    void inputBorderShare_data()
    {
        QTest::addColumn<int>("share");
        QTest::addColumn<int>("logHeight");
        QTest::newRow("never moved: two thirds") << 0 << 650;
        QTest::newRow("moved down") << 800 << 782;
        QTest::newRow("moved up") << 300 << 293;
        QTest::newRow("at the top: the least log") << 1 << 40;
        QTest::newRow("at the bottom: the least command line") << 999 << 937;
    }
    void inputBorderShare()
    {
        QFETCH(int, share);
        QFETCH(int, logHeight);
        for (const bool listShown : {false, true}) {
            const ViewLayout layout = ViewLayout::Compute(1920, 977, listShown, share);
            QCOMPARE(layout.log, QRect(325, 0, 1595, logHeight));
            QCOMPARE(layout.commandLine.top(), logHeight);
            QCOMPARE(layout.commandLine.bottom(), share ? 976 : 974);          // the thirds leave the rest unused
            QCOMPARE(layout.inputBorder, QRect(325, logHeight - 3, 1595, 6));  // over both edges
            QCOMPARE(layout.statusPanel, QRect(0, 305, 325, 672));
            QCOMPARE(layout.map, QRect(0, 0, 325, 305));
        }
    }

    // Dragging the strip over the border moves it and keeps the share; a double click puts it back.
    void dragInputBorder()
    {
        auto* border = view->findChild<QWidget*>(QStringLiteral("inputBorder"));
        QVERIFY(border);
        QCOMPARE(border->geometry(), QRect(325, 353, 595, 6));
        auto send = [&](QEvent::Type type, int viewY, Qt::MouseButtons buttons) {
            const QPointF at(100, viewY - border->y());
            QMouseEvent event(type, at, border->mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(border, &event);
        };
        send(QEvent::MouseButtonPress, 357, Qt::LeftButton);  // taken a pixel below the border
        send(QEvent::MouseMove, 301, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 301, Qt::NoButton);
        QCOMPARE(view->Log()->geometry(), QRect(325, 0, 595, 300));
        QCOMPARE(view->CommandLine()->geometry(), QRect(325, 300, 595, 234));
        QCOMPARE(theApp().settings.Values().log_split, 562);
        view->resize(920, 1068);  // the share stays when the window grows
        QCOMPARE(view->Log()->height(), 600);

        send(QEvent::MouseButtonDblClick, 600, Qt::LeftButton);
        QCOMPARE(theApp().settings.Values().log_split, 0);
        QCOMPARE(view->Log()->height(), 712);
    }

    void gameKeysInTheLog()
    {
        view->Log()->setFocus();
        view->DisplayLine("text");
        view->Log()->Flush();
        const QString before = view->Log()->toPlainText();
        QTest::keyClick(view->Log(), Qt::Key_8, Qt::KeypadModifier);
        QTest::keyClick(view->Log(), Qt::Key_Up, Qt::KeypadModifier);  // Num Lock off
        QTest::keyClick(view->Log(), Qt::Key_E);                       // no command
        // 'E' is reported although the callback answers false for it, and the unchanged text shows
        // that a refused key is not typed into the log either.
        QCOMPARE(keys, (QList<int>{Numpad8, Numpad8, 'E'}));
        QCOMPARE(view->Log()->toPlainText(), before);
        QVERIFY(view->Log()->hasFocus());
    }

    // The log and the list take no input method, whatever the toolkit's text edit would say; what an
    // input method commits to them all the same acts as the keys that typed it, and its preedit is
    // never shown. The command line takes one.
    void inputMethodStaysOutOfGameKeys_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("full-width 8") << QString::fromUtf8("８") << QList<int>{Numpad8};
        QTest::newRow("ASCII 8") << QStringLiteral("8") << QList<int>{Numpad8};
        QTest::newRow("full-width letter") << QString::fromUtf8("ａ") << QList<int>{'A'};
        // One commit can hold several characters; each becomes its own key, in the order of the
        // text.
        QTest::newRow("pad signs as kana marks")
            << QString::fromUtf8("ー。＋") << QList<int>{VirtualKey::Subtract, VirtualKey::Decimal, VirtualKey::Add};
        QTest::newRow("kana: no key") << QString::fromUtf8("あ") << QList<int>{};
    }
    void inputMethodStaysOutOfGameKeys()
    {
        QFETCH(QString, commit);
        QFETCH(QList<int>, expected);
        QVERIFY(view->CommandLine()->inputMethodQuery(Qt::ImEnabled).toBool());
        QVERIFY(!view->Log()->inputMethodQuery(Qt::ImEnabled).toBool());
        QVERIFY(!view->SelectionList()->inputMethodQuery(Qt::ImEnabled).toBool());
        view->Log()->setFocus();
        view->DisplayLine("text");
        view->Log()->Flush();
        const QString before = view->Log()->toPlainText();

        // The preedit carries the same text as the commit. If it acted as keys too, each expected
        // key would be recorded twice.
        QInputMethodEvent preedit(commit, {});
        QApplication::sendEvent(view->Log(), &preedit);
        // An event with only a commit string has an empty preedit, so it also ends the
        // composition.
        QInputMethodEvent committed;
        committed.setCommitString(commit);
        QApplication::sendEvent(view->Log(), &committed);
        QCOMPARE(keys, expected);
        QCOMPARE(view->Log()->toPlainText(), before);
        QVERIFY(view->Log()->textCursor().block().layout()->preeditAreaText().isEmpty());
    }

    void inputMethodDigitAnswersTheList()
    {
        // The focus is put somewhere known before FillList moves it to the list.
        view->CommandLine()->setFocus();
        FillList(5);
        QInputMethodEvent committed;
        committed.setCommitString(QString::fromUtf8("３"));
        QApplication::sendEvent(view->SelectionList(), &committed);
        // A digit goes out bare, without the newline that follows a row chosen with Enter.
        QCOMPARE(sent, QByteArrayList{"3"});
        QVERIFY(!view->IsListShown());
    }

    // Enter while an input method composes in the command line finishes the composition; the line goes
    // out with the next Enter.
    void enterWhileComposingDoesNotSend()
    {
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        QInputMethodEvent preedit(QString::fromUtf8("きょう"), {});
        QApplication::sendEvent(line, &preedit);
        QVERIFY(line->IsComposing());
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(sent.isEmpty());
        // The commit takes the place of the composed text, so the line holds only the two kanji
        // when the second Enter sends it.
        QInputMethodEvent committed;
        committed.setCommitString(QString::fromUtf8("今日"));
        QApplication::sendEvent(line, &committed);
        QVERIFY(!line->IsComposing());
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(sent, QByteArrayList{Sjis::fromUnicode(QString::fromUtf8("今日"))});
    }

    // A held key acts on each repeat the desktop delivers; repeats delivered together (they piled up
    // while the client was busy) act once and go to the log as ordinary keys.
    void heldKeyInTheLog()
    {
        view->Log()->setFocus();
        view->DisplayLine("text");
        view->Log()->Flush();
        const QString before = view->Log()->toPlainText();
        // The last argument marks the event as an auto-repeat; without it each call would count as
        // a fresh press.
        const auto repeat = [this] {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier, QStringLiteral("8"), true);
            QApplication::sendEvent(view->Log(), &event);
        };
        QTest::keyPress(view->Log(), Qt::Key_8, Qt::KeypadModifier);
        QCOMPARE(keys, QList<int>{Numpad8});
        for (int turn = 0; turn < 3; ++turn) {
            repeat();
            // Running the event loop between repeats is what makes them separate deliveries: the
            // first press and three repeats give four keys.
            QCoreApplication::processEvents();
        }
        QCOMPARE(keys, QList<int>(4, Numpad8));
        // No event loop runs between these three, so they count as piled up and only the first
        // acts: four keys become five. The next repeat acts again only because processEvents is
        // called before it.
        repeat();
        repeat();
        repeat();
        QCOMPARE(keys, QList<int>(5, Numpad8));
        QCoreApplication::processEvents();
        repeat();
        QCOMPARE(keys, QList<int>(6, Numpad8));
        QCOMPARE(view->Log()->toPlainText(), before);
    }

    // With Alt a key is an accelerator of the frame or nothing: no game command, nothing typed.
    void altKeys_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The modifiers travel through the int column and are turned back into Qt flags in the
        // test.
        const int alt = Qt::AltModifier;
        QTest::newRow("Alt+Q in the log") << false << int(Qt::Key_Q) << alt;
        QTest::newRow("Alt+Z in the log") << false << int(Qt::Key_Z) << alt;
        QTest::newRow("Alt+R in the log") << false << int(Qt::Key_R) << alt;
        QTest::newRow("Alt+P in the log") << false << int(Qt::Key_P) << alt;
        QTest::newRow("Alt+A in the log (a game key)") << false << int(Qt::Key_A) << alt;
        QTest::newRow("Alt+keypad 8 in the log") << false << int(Qt::Key_8) << (alt | int(Qt::KeypadModifier));
        QTest::newRow("Alt+Tab in the log") << false << int(Qt::Key_Tab) << alt;
        QTest::newRow("Alt+Q in the command line") << true << int(Qt::Key_Q) << alt;
        QTest::newRow("Shift+Alt+Q in the command line") << true << int(Qt::Key_Q) << (alt | int(Qt::ShiftModifier));
        QTest::newRow("Alt+Enter in the command line") << true << int(Qt::Key_Return) << alt;
    }

    void altKeys()
    {
        QFETCH(bool, commandLine);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        CMarkupEdit* target = commandLine ? view->CommandLine() : view->Log();
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Since refused keys are recorded too, this shows that the session was not even asked,
        // also for 'A', which is a game key without Alt.
        QVERIFY(keys.isEmpty());
        QVERIFY(sent.isEmpty());
        // Matters for Alt+Tab and Alt+Enter: without Alt, Tab moves the focus between the two
        // boxes.
        QVERIFY(target->hasFocus());
        QVERIFY(view->CommandLine()->toPlainText().isEmpty());
        QVERIFY(view->Log()->toPlainText().isEmpty());
    }

    void keypadTypesInTheCommandLine()
    {
        view->CommandLine()->setFocus();
        QTest::keyClick(view->CommandLine(), Qt::Key_8, Qt::KeypadModifier);
        QCOMPARE(view->CommandLine()->toPlainText(), QStringLiteral("8"));
        // The same key that is a game command in the log is plain text here, so the focus alone
        // decides what it does.
        QVERIFY(keys.isEmpty());
    }

    void tabAndEnterMoveTheFocus()
    {
        view->Log()->setFocus();
        QTest::keyClick(view->Log(), Qt::Key_Tab);
        QVERIFY(view->CommandLine()->hasFocus());
        QTest::keyClick(view->CommandLine(), Qt::Key_Tab);
        QVERIFY(view->Log()->hasFocus());
        QTest::keyClick(view->Log(), Qt::Key_Return);
        QVERIFY(view->CommandLine()->hasFocus());
        // Enter in the log only moves the focus to the command line; it must not send the line
        // that is waiting there.
        QVERIFY(sent.isEmpty());
        QVERIFY(!view->CommandLine()->toPlainText().contains(u'\t'));
    }

    void paymentDialogLeavesTheFocusInTheLog()
    {
        view->CommandLine()->setFocus();
        // The shell answers nullopt, so the call reports failure; the focus goes to the log even
        // then.
        QVERIFY(!view->RunPaymentDialog());
        QVERIFY(view->Log()->hasFocus());
    }

    void enterSendsTheCaretLine()
    {
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        Type(line, QStringLiteral("look"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(sent, (QByteArrayList{"look"}));
        QCOMPARE(line->document()->blockCount(), 2);
        QVERIFY(line->textCursor().block() == line->document()->lastBlock());

        // The caret goes up to "look" while "say hi" stays unsent. Enter then sends the line with
        // the caret, not the last one, and puts the caret at the start of the next line instead of
        // splitting the text there.
        Type(line, QStringLiteral("say hi"));
        QTest::keyClick(line, Qt::Key_Up);
        QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sent, (QByteArrayList{"look", "look"}));
        QCOMPARE(line->textCursor().block().text(), QStringLiteral("say hi"));
        QCOMPARE(line->textCursor().positionInBlock(), 0);

        // From "say hi" on the last line, the first Enter sends it and moves to a new empty line,
        // which the second Enter sends as "".
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Return);
        QTest::keyClick(line, Qt::Key_Return);  // an empty line goes out as an empty line
        QCOMPARE(sent, (QByteArrayList{"look", "look", "say hi", ""}));
    }

    void typedJapaneseGoesOut()
    {
        // Input methods type the JIS wave dash; it has the code page's code. What has none goes out as
        // "?" and is named once in the log.
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        auto commit = [line](const QString& text) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(line, &event);
        };
        Type(line, QStringLiteral("say "));
        commit(QString::fromUtf8("1〜2 −3 ☃é☃"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(sent, (QByteArrayList{Sjis::fromUnicode(QString::fromUtf8("say 1～2 －3 ???"))}));
        view->Log()->Flush();
        // The snowman occurs twice in the line but is named once, and the unsendable characters of
        // one line share one log line, in order of first appearance.
        QCOMPARE(view->Log()->toPlainText().split(QLatin1Char('\n')).filter(QStringLiteral("U+")),
                 QStringList{QString::fromUtf8("送信できない文字を「?」にしました: U+2603 U+00E9")});

        Type(line, QStringLiteral("say "));
        commit(QString::fromUtf8("～"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(sent.last(), Sjis::fromUnicode(QString::fromUtf8("say ～")));
        view->Log()->Flush();
        // The count is still the two from the first line: the full-width tilde has a code, so
        // sending it adds no notice.
        QCOMPARE(view->Log()->toPlainText().count(QStringLiteral("U+")), 2);
    }

    void chatModes()
    {
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        view->StatusPanel()->SetChatMode(CStatusPanel::ChatShout);
        Type(line, QStringLiteral("hello"));
        QTest::keyClick(line, Qt::Key_Return);
        // Shout mode puts "*" before the text that is sent; the typed line itself needs no prefix.
        QCOMPARE(sent, (QByteArrayList{"*hello"}));

        sent.clear();
        view->AddUser("0012 Alice");
        view->AddUser("0105 Bob");
        view->AddUser("0200 Carol");
        // The list widget is reached by its object name, so renaming it in the panel makes this
        // lookup return null.
        auto* users = view->StatusPanel()->findChild<QListWidget*>(QStringLiteral("userList"));
        QVERIFY(users);
        users->item(0)->setSelected(true);
        users->item(1)->setSelected(true);
        view->StatusPanel()->SetChatMode(CStatusPanel::ChatPrivate);
        Type(line, QStringLiteral("hello"));
        QTest::keyClick(line, Qt::Key_Return);
        // One line goes out for each selected user, with the number stripped of its leading zeros:
        // "0012" becomes 12. An empty line follows them, and Carol gets nothing because she is not
        // selected.
        QCOMPARE(sent, (QByteArrayList{"priv 12 hello", "priv 105 hello", ""}));
    }

    void styleButton()
    {
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        QTextCharFormat font;
        font.setFontFamilies(QStringList{QStringLiteral("IPAPGothic")});
        font.setFontPointSize(15);
        font.setFontWeight(QFont::Bold);
        shell->chosen = font;
        // The signal is emitted directly, so the test does not depend on where the button is
        // drawn. The view then asks the shell for a format and gets the one set above.
        emit view->StatusPanel()->styleRequested();
        QCOMPARE(view->StatusPanel()->ChatMode(), int(CStatusPanel::ChatStyled));
        Type(line, QStringLiteral("hi"));
        QTest::keyClick(line, Qt::Key_Return);
        // The format is written as one tag before the text; bold and 15 points come out as
        // style=bold and size=large.
        QCOMPARE(sent, (QByteArrayList{"/*style=bold size=large font=IPAPGothic*/hi"}));

        // The typing format stays for the next line; Normal returns to the base format.
        Type(line, QStringLiteral("a"));
        emit view->StatusPanel()->normalFormatRequested();
        Type(line, QStringLiteral("b"));
        QTest::keyClick(line, Qt::Key_Return);
        // The change of format falls inside the line, so a second tag is written between the
        // letters, with "." for each attribute that returns to the base.
        QCOMPARE(sent.last(), QByteArray("/*style=bold size=large font=IPAPGothic*/a/*style=. size=. font=.*/b"));
    }

    // The zoom changes how the command line shows its text, never what it sends: a typed line with a
    // style and a pasted one with sizes of their own give the same bytes at 100 % and at 200 %.
    void zoomSendsTheSameBytes()
    {
        CMarkupEdit* line = view->CommandLine();
        line->setFocus();
        QTextCharFormat font;
        font.setFontFamilies(QStringList{QStringLiteral("IPAPGothic")});
        font.setFontPointSize(15);
        font.setFontWeight(QFont::Bold);
        auto typeAndSend = [&] {
            shell->chosen = font;
            emit view->StatusPanel()->styleRequested();
            Type(line, QStringLiteral("big"));
            emit view->StatusPanel()->normalFormatRequested();
            Type(line, QStringLiteral(" plain "));
            auto* pasted = new QMimeData;
            pasted->setHtml(QStringLiteral("<span style=\"font-size:7pt\">small</span>"
                                           "<span style=\"font-size:15pt\">large</span>"));
            QApplication::clipboard()->setMimeData(pasted);
            line->paste();
            QTest::keyClick(line, Qt::Key_Return);
            return sent.takeLast();
        };
        const QByteArray atNormal = typeAndSend();
        QCOMPARE(atNormal,
                 QByteArray("/*style=bold size=large font=IPAPGothic*/big/*style=. size=. font=.*/ plain "
                            "/*size=small*/small/*size=large*/large"));
        QTest::keyClick(line, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Semicolon, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(line, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view->CommandLineZoom().Percent(), 200);
        QCOMPARE(view->LogZoom().Percent(), 100);  // the log keeps its own size
        QCOMPARE(sent, QByteArrayList());          // the zoom keys sent nothing
        QCOMPARE(typeAndSend(), atNormal);
    }

    // The log showing its newest line still does after each step of the zoom.
    void zoomKeepsTheLogAtItsEnd()
    {
        for (int i = 1; i <= 40; ++i)
            view->DisplayLine("line " + QByteArray::number(i) + "\n");
        view->Log()->Flush();
        view->Log()->setFocus();
        QCoreApplication::processEvents();
        const QRect shown = view->Log()->viewport()->rect();
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(view->Log(), Qt::Key_Plus, Qt::ControlModifier);
            QCoreApplication::processEvents();
            const QTextBlock bottom = view->Log()->cursorForPosition(shown.bottomLeft() - QPoint(0, 4)).block();
            QVERIFY2(bottom.blockNumber() >= view->Log()->document()->blockCount() - 2, qPrintable(bottom.text()));
        }
        QVERIFY(!view->SplitLog().IsHeld());
    }

    // Each zoom keeps its size in the settings; the log's covers its held part, and the keys in the
    // log are no game keys.
    void zoomKeptInTheSettings()
    {
        view->Log()->setFocus();
        QTest::keyClick(view->Log(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(view->Log(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(view->Log(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(view->Log(), Qt::Key_Plus, Qt::ControlModifier);
        keys.removeAll(VirtualKey::Control);  // the test's own presses of Ctrl
        QCOMPARE(keys, QList<int>());
        QCOMPARE(theApp().settings.Values().log_zoom, 125);
        QCOMPARE(theApp().settings.Values().input_zoom, 100);
        QVERIFY(view->SplitLog().Reader()->document()->documentLayout()->paintDevice());
        QTest::keyClick(view->Log(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(theApp().settings.Values().log_zoom, 100);

        // A new view starts at the kept sizes, bounded.
        theApp().settings.Set(&SettingValues::log_zoom, 1000);
        theApp().settings.Set(&SettingValues::input_zoom, 80);
        CVORNView next(theApp().settings, shell);
        QCOMPARE(next.LogZoom().Percent(), 300);
        QCOMPARE(next.CommandLineZoom().Percent(), 80);
    }

    void statusPanelTabs_data()
    {
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<int>("page");
        QTest::newRow("state") << QPoint(170, 80) << int(CStatusPanel::StatePage);
        QTest::newRow("chat") << QPoint(250, 80) << int(CStatusPanel::ChatPage);
        // A click that hits no tab leaves the page as it was, which is the move page in a new
        // view.
        QTest::newRow("outside the tabs") << QPoint(170, 95) << int(CStatusPanel::MovePage);
    }

    void statusPanelTabs()
    {
        QFETCH(QPoint, click);
        QFETCH(int, page);
        QTest::mouseClick(view->StatusPanel(), Qt::LeftButton, {}, click);
        QCOMPARE(view->StatusPanel()->CurrentPage(), page);
    }

    // The view's redraw on the panel's click must not wipe the pressed image of a keypad button.
    void keypadButtonShowsPressedInTheView()
    {
        CStatusPanel* panel = view->StatusPanel();
        const QRect button = StatusPanelLayout::KeypadButtonRect(1);
        const QImage released = panel->Picture().copy(button);
        QTest::mousePress(panel, Qt::LeftButton, {}, button.center());
        QVERIFY(panel->Picture().copy(button) != released);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, button.center());
        QCOMPARE(panel->Picture().copy(button), released);
        QCOMPARE(keys, QList<int>{Numpad8});
    }

    void listEpisode()
    {
        view->Log()->setFocus();
        FillList(3);
        QCOMPARE(shell->statusText, QStringLiteral("キャンセルは[ESC] または [.] ボタン"));
        QCOMPARE(ListCount(), 3);
        QCOMPARE(ListText(0), QStringLiteral("01 row"));
        // Rows that arrive while capturing is on must not reach the log as well.
        QVERIFY(view->Log()->toPlainText().isEmpty());
        QVERIFY(view->SelectionList()->hasFocus());
        QTest::keyClick(view->SelectionList(), Qt::Key_Return);
        // The answer is the row's place counted from 1, not its text "01 row".
        QCOMPARE(sent, (QByteArrayList{"1\n"}));
        QVERIFY(!view->SelectionList()->isVisible());
        QVERIFY(shell->statusText.isEmpty());
        QVERIFY(view->Log()->hasFocus());  // where it was when the list was shown
    }

    // Tab is no key of the list: the list keeps the focus and answers the next keys.
    void tabInTheList()
    {
        view->Log()->setFocus();
        FillList(3);
        QListView* list = view->SelectionList();
        QTest::keyClick(list, Qt::Key_Tab);
        QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(list->hasFocus());
        QVERIFY(view->IsListShown());
        QTest::keyClick(list, Qt::Key_Down);
        // Down from the first row gives row 2, which shows that Tab and Shift+Tab did not move the
        // selection before it.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(keys.isEmpty());
        QCOMPARE(sent, (QByteArrayList{"2\n"}));
    }

    // Rows are shown in the Japanese locale's order without regard to case (equal rows in arrival
    // order), and the number sent for a row is its place in what is shown.
    void listOrder_data()
    {
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("answer");
        // The answer is the place in the shown order, not the arrival order: "Cherry" came second
        // but is shown third, so "3\n" goes out.
        QTest::newRow("case does not count")
            << QStringList{"apple", "Cherry", "banana"} << QStringList{"apple", "banana", "Cherry"} << "Cherry"
            << QByteArray("3\n");
        QTest::newRow("upper case is no earlier")
            << QStringList{"Cherry", "apple", "Banana"} << QStringList{"apple", "Banana", "Cherry"} << "apple"
            << QByteArray("1\n");
        // Three rows differ only in case and keep their order of arrival, so "APPLE" comes third,
        // after "Apple" and "apple".
        QTest::newRow("equal rows in arrival order")
            << QStringList{"b", "Apple", "apple", "APPLE"} << QStringList{"Apple", "apple", "APPLE", "b"} << "APPLE"
            << QByteArray("3\n");
        // Compared as text, "10" comes before "9" because "1" is less than "9".
        QTest::newRow("digits compare as text")
            << QStringList{"9 potion", "10 potion", "1 potion"} << QStringList{"1 potion", "10 potion", "9 potion"}
            << "9 potion" << QByteArray("3\n");
        QTest::newRow("kana after latin")
            << QStringList{"りんご", "アイス", "Zeta", "apple"} << QStringList{"apple", "Zeta", "アイス", "りんご"}
            << "アイス" << QByteArray("3\n");
        QTest::newRow("kanji after kana")
            << QStringList{"林檎", "やくそう", "剣", "ポーション"}
            << QStringList{"ポーション", "やくそう", "剣", "林檎"} << "剣" << QByteArray("3\n");
    }

    void listOrder()
    {
        QFETCH(QStringList, received);
        QFETCH(QStringList, shown);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, answer);
        view->SetListCapturing(true);
        view->ClearSelectionList();
        view->ShowSelectionList(true);
        for (const QString& row : received)
            view->DisplayLine(Sjis::fromUnicode(row) + '\n');
        view->SetListCapturing(false);
        QCOMPARE(view->SelectionListCount(), int(received.size()));
        view->SelectFirstListRow();
        view->FocusSelectionList();
        QStringList texts;
        for (int row = 0; row < ListCount(); ++row)
            texts << ListText(row);
        QCOMPARE(texts, shown);
        // The lookup respects case, so "APPLE" is found at index 2 and not at the first row that
        // is equal when sorted.
        SetCurrentListRow(int(shown.indexOf(chosen)));
        QTest::keyClick(view->SelectionList(), Qt::Key_Return);
        QCOMPARE(sent, QByteArrayList{answer});
    }

    // Rows of 64 Mi characters in all fill the list (four rows unless given): two more rows are left out.
    void FillBoundedList(int rows = 4)
    {
        view->SetListCapturing(true);
        view->ClearSelectionList();
        view->ShowSelectionList(true);
        // The rows use up the bound exactly: 16 Mi characters each for 4 rows, 1 Mi each for 64.
        // After that not even the 8 characters of "01 sword" fit.
        const QByteArray longRow(ListRows::kMaxChars / rows, 'x');
        for (int i = 0; i < rows; ++i)
            view->DisplayLine(longRow);
        view->DisplayLine("01 sword");
        view->DisplayLine("02 shield");
        view->SetListCapturing(false);
    }

    // Rows past the list's bound are left out, and the list says so in a last row that cannot be chosen.
    void boundedList()
    {
        FillBoundedList();
        // The count covers only the 4 rows that can be chosen, while the model has a fifth one for
        // the notice.
        QCOMPARE(view->SelectionListCount(), 4);
        QListView* list = view->SelectionList();
        QCOMPARE(ListCount(), 5);
        QCOMPARE(ListText(4), QStringLiteral("（ほか 2 行は表示していません）"));
        QVERIFY(!(ListIndex(4).flags() & Qt::ItemIsSelectable));
        view->SelectFirstListRow();
        view->FocusSelectionList();
        SetCurrentListRow(4);
        // The notice row can become current, but it cannot be selected, so selecting it leaves the
        // selection empty.
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        SetCurrentListRow(3);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(sent, QByteArrayList{"4\n"});
    }

    // The keys that move to the end of a bounded list stop on its last choice, not on the notice.
    void boundedListEnd_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("End") << QList<int>{Qt::Key_End} << QByteArray("64\n");
        // With Ctrl only the current row moves. The answer follows the selection, which is still
        // on the first row, so it is 1 and not 64. The key and its modifier are packed into one
        // int and taken apart again in the test.
        QTest::newRow("Ctrl+End moves, the first row stays selected")
            << QList<int>{(Qt::ControlModifier | Qt::Key_End).toCombined()} << QByteArray("1\n");
        QTest::newRow("Page Down past the end") << QList<int>(20, Qt::Key_PageDown) << QByteArray("64\n");
        // 63 presses reach the last choice from the first row; the other 7 must not go on to the
        // notice.
        QTest::newRow("Down past the end") << QList<int>(70, Qt::Key_Down) << QByteArray("64\n");
        QTest::newRow("End, then Down") << QList<int>{Qt::Key_End, Qt::Key_Down} << QByteArray("64\n");
    }

    void boundedListEnd()
    {
        // This local list hides the member of the same name: here it holds the keys to press, not
        // the ones recorded.
        QFETCH(QList<int>, keys);
        QFETCH(QByteArray, answer);
        // Rows as long as a line can be.
        FillBoundedList(64);
        view->SelectFirstListRow();
        view->FocusSelectionList();
        QListView* list = view->SelectionList();
        QCOMPARE(ListCount(), 65);
        for (const int key : keys)
            QTest::keyClick(list, Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        // Index 63 is the 64th and last choice; index 64 is the notice.
        QCOMPARE(list->currentIndex().row(), 63);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(sent, QByteArrayList{answer});
    }

    void listKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArrayList>("expected");
        // Cancelling closes the list and sends nothing at all, not even an empty line.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << QByteArrayList{};
        QTest::newRow("keypad full stop") << int(Qt::Key_Period) << int(Qt::KeypadModifier) << QByteArrayList{};
        QTest::newRow("keypad Del, Num Lock off") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << QByteArrayList{};
        QTest::newRow("keypad 3") << int(Qt::Key_3) << int(Qt::KeypadModifier) << QByteArrayList{"3"};
        QTest::newRow("3 ignores the offset") << int(Qt::Key_3) << 0 << QByteArrayList{"3"};
    }

    void listKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArrayList, expected);
        view->CommandLine()->setFocus();
        // Choosing index 8 alone sets the page offset to 8. In the second list a chosen third row
        // would send 8 + 3 = 11, while the digit key sends 3 as it is.
        FillList(12);
        Select({8});
        view->ListPane().SendChoice();  // next page: offset 8
        sent.clear();
        FillList(12);
        QTest::keyClick(view->SelectionList(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(sent, expected);
        QVERIFY(!view->IsListShown());
        QVERIFY(view->CommandLine()->hasFocus());
    }

    void listChoice_data()
    {
        QTest::addColumn<QList<int>>("before");  // rows answered first, one list each
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<int>("offset");
        QTest::newRow("row 3") << QList<int>{} << QList<int>{2} << QByteArrayList{"3\n"} << 0;
        // Index 8 chosen alone asks for the next page: 9 goes out and 8 is added to the offset for
        // the list that follows.
        QTest::newRow("next page row") << QList<int>{} << QList<int>{8} << QByteArrayList{"9\n"} << 8;
        QTest::newRow("first row of the next page") << QList<int>{8} << QList<int>{0} << QByteArrayList{"9\n"} << 0;
        // Two such answers bring the offset to 16, so index 1 sends 16 + 2 = 18. A choice that is
        // not the next page sets the offset back to 0.
        QTest::newRow("two pages on") << QList<int>{8, 8} << QList<int>{1} << QByteArrayList{"18\n"} << 0;
        // Several numbers are joined by commas and sent without a newline, unlike a single choice.
        QTest::newRow("several") << QList<int>{} << QList<int>{0, 1, 4} << QByteArrayList{"1,2,5"} << 0;
        // When index 8 is among several rows, only its number is sent and the others are dropped.
        // The offset stays as it was, unlike with index 8 alone: here 0, in the next case 8, where
        // 8 + 9 = 17 goes out.
        QTest::newRow("several with next page") << QList<int>{} << QList<int>{1, 8} << QByteArrayList{"9"} << 0;
        QTest::newRow("several, offset kept") << QList<int>{8} << QList<int>{1, 8} << QByteArrayList{"17"} << 8;
        // Eleven rows are selected and the last, number 12, is cut. Index 8 is left out because
        // its number would otherwise be the only one sent.
        QTest::newRow("at most ten") << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}
                                     << QByteArrayList{"1,2,3,4,5,6,7,8,10,11"} << 0;
        // Without a selection nothing is sent, but the list still closes and the offset falls from
        // 8 to 0.
        QTest::newRow("nothing selected resets") << QList<int>{8} << QList<int>{} << QByteArrayList{} << 0;
    }

    void listChoice()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, rows);
        QFETCH(QByteArrayList, expected);
        QFETCH(int, offset);
        for (const int row : before) {
            FillList(12);
            Select({row});
            view->ListPane().SendChoice();
        }
        // The answers to the earlier lists are not part of what is compared; only the offset they
        // built up matters.
        sent.clear();
        FillList(12);
        Select(rows);
        view->ListPane().SendChoice();
        QCOMPARE(sent, expected);
        QCOMPARE(view->ListPane().PageOffset(), offset);
        QVERIFY(!view->IsListShown());
    }

    void doubleClickAnswers()
    {
        FillList(4);
        QListView* list = view->SelectionList();
        const QRect rect = list->visualRect(ListIndex(2));
        // A real double click follows a first click on the same row. Both are sent here, and
        // together they must give one answer.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(sent, (QByteArrayList{"3\n"}));
    }

    void sendingClosesAListBeingReceived()
    {
        view->SetListCapturing(true);
        view->ShowSelectionList(true);
        view->DisplayLine("1 row");
        // The list is still being received at this point, as capturing has not been turned off.
        // Sending ends the capture, otherwise the later lines of the game would go on into a
        // hidden list.
        view->SendCommandLine("look");
        QVERIFY(!view->ListPane().IsCapturing());
        QVERIFY(!view->IsListShown());
        view->DisplayLine("back in the log");
        view->Log()->Flush();
        // Only the line after the send is here: the row captured before it is dropped with the
        // list, not moved to the log.
        QCOMPARE(view->Log()->toPlainText(), QStringLiteral("back in the log\n"));
    }

    void commands()
    {
        view->CommandLine()->setFocus();
        QVERIFY(view->OnCommand(CommandId::Connect));
        QCOMPARE(connects, 1);
        // Connect takes the focus from the command line to the log, where keys act as game
        // commands.
        QVERIFY(view->Log()->hasFocus());
        QVERIFY(view->OnCommand(CommandId::Disconnect));
        QCOMPARE(sent, (QByteArrayList{"exit"}));
        QVERIFY(view->OnCommand(CommandId::WriteBoard));
        QVERIFY(view->OnCommand(CommandId::Settings));
        QCOMPARE(shell->events, (QStringList{"board", "settings"}));
        // The value before the command is read first, so the check holds whichever way the name
        // line starts.
        const bool shown = view->IsNameLineShown();
        QVERIFY(view->OnCommand(CommandId::NameLine));
        QCOMPARE(view->IsNameLineShown(), !shown);
        // False tells the caller that the view does not handle this command itself.
        QVERIFY(!view->OnCommand(CommandId::Equip));
    }

    void clipboard()
    {
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        view->Log()->setFocus();
        // The log accepts neither paste nor cut, and the text must not end up in the command line
        // instead.
        view->OnCommand(CommandId::Paste);
        view->OnCommand(CommandId::Cut);
        QVERIFY(view->Log()->toPlainText().isEmpty());
        QVERIFY(view->CommandLine()->toPlainText().isEmpty());

        view->DisplayLine("/*cl=red*/from the log");
        view->Log()->Flush();
        view->Log()->selectAll();
        view->OnCommand(CommandId::Copy);
        // The copy is plain text without the colour markup. Selecting the whole log can bring its
        // line break along, so the text is trimmed before it is compared.
        QCOMPARE(QApplication::clipboard()->text().trimmed(), QStringLiteral("from the log"));

        view->CommandLine()->setFocus();
        // The same command now works because it acts on the box with the focus.
        view->OnCommand(CommandId::Paste);
        QCOMPARE(view->CommandLine()->toPlainText().trimmed(), QStringLiteral("from the log"));
    }

    void surroundMapLeavesTheFocusInTheLog()
    {
        view->CommandLine()->setFocus();
        // Opening the map window must not leave the keys with it or with the command line.
        view->OpenSurroundMap({}, {});
        QVERIFY(view->Log()->hasFocus());
    }

    // However many "start" lines come, one window at most; each starts it over as a new one would.
    void surroundMapOneWindowAtMost()
    {
        // Counts visible windows over the whole application, so a second map window would be found
        // even if the view had lost its pointer to it.
        const auto windows = [] {
            int shown = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                shown += qobject_cast<CSurroundMapDlg*>(widget) && widget->isVisible() ? 1 : 0;
            return shown;
        };
        // With no window open, both calls must pass without an effect and without opening one.
        view->AddSurroundMapRow("row without a window");
        view->RepaintSurroundMap();
        view->OpenSurroundMap({}, "Aldo");
        // A QPointer becomes null when the dialog is destroyed, which the check after close
        // depends on.
        QPointer<CSurroundMapDlg> first = view->SurroundMap();
        QVERIFY(first && first->isVisible());
        first->AddRow("M 14 03 T.");
        // The row changes this cell; after the window is started over it must read 31 again.
        QVERIFY(first->Map().Cell(0, 3) != 31);
        for (int i = 0; i < 500; ++i)
            view->OpenSurroundMap("Port", "Bree");
        QCOMPARE(windows(), 1);
        // The window is reused, not replaced: the view still points to the first one.
        QCOMPARE(view->SurroundMap(), first.data());
        QCOMPARE(first->Map().Cell(0, 3), 31);
        // A new dialog with the same arguments serves as the model, so anything left over from the
        // first map would show as a difference.
        QCOMPARE(first->Picture(), CSurroundMapDlg("Port", "Bree").Picture());
        first->close();
        // The dialog is not destroyed inside close but later by the event loop, so the test has to
        // wait for it.
        QTRY_VERIFY(!first);
        QVERIFY(!view->SurroundMap());
        view->AddSurroundMapRow("row without a window");
        view->OpenSurroundMap({}, {});
        QVERIFY(view->SurroundMap() && view->SurroundMap()->isVisible());
        view->SurroundMap()->close();
    }

    void wrapFollowsTheSetting()
    {
        QCOMPARE(view->Log()->lineWrapMode(), QTextEdit::NoWrap);
        theApp().settings.Set(&SettingValues::log_wrap, true);
        QCOMPARE(view->Log()->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(view->SplitLog().Reader()->lineWrapMode(), QTextEdit::WidgetWidth);
    }

    void logFileOpening()
    {
        view->OpenLogFile({});  // no character yet: nothing, no message
        QVERIFY(!view->DailyLog().File().IsOpen());
        QVERIFY(shell->events.isEmpty());

        view->OpenLogFile(QStringLiteral("/nonexistent/01_Alice.Chara/"));
        QCOMPARE(shell->events, (QStringList{"message " + QStringLiteral("*WARNING* ログファイルを開けません！")}));

        QTemporaryDir dir;
        view->OpenLogFile(dir.path() + u'/');
        QVERIFY(view->DailyLog().File().IsOpen());
        view->DisplayLine("/*cl=red*/saved");
        view->DisplayPlainLine("<SEND> [look]");
        view->CloseLogFile();
        QFile file(dir.filePath(QDate::currentDate().toString("'log'yyyyMMdd'.txt'")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("saved\r\n"));
    }
};

// Supplies main with a QApplication, which the widgets need; init and cleanup run around each data
// row as well as each test.
QTEST_MAIN(TestVORNView)
#include "TestVORNView.moc"
