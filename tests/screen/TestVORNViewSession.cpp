#include "FakeGameServer.h"

#include "CMarkupEdit.h"
#include "CVORNView.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QtTest>
#include <QListView>
#include <QTemporaryDir>
#include <QTextBlock>

// The game screen with the real session document against a loopback server: connect, keys in the
// log, a typed line, a list answered with Enter.
class TestVORNViewSession : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase() { theApp().SetProgramFolder(home.path()); }

    void playing()
    {
        theApp().settings.Set(SettingValues());

        FakeGameServer server;
        CVORNView view{theApp().settings};
        CVORNDoc document{theApp().settings, theApp().programFolder};
        document.SetScreen(&view);
        view.SetSession(&document);
        QObject::connect(&document, &CVORNDoc::characterFolderChanged, &view, &CVORNView::SetCharacterFolder);
        // The character's log folder; the document has none to open at login.
        view.OpenLogFile(home.path() + u'/');
        CCharacterProfile profile;
        profile.userId = "vtest0001";
        profile.serverPort = server.portText();
        document.SetProfile(profile);
        view.resize(920, 534);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(view.CommandLine()->hasFocus());

        QVERIFY(view.OnCommand(CommandId::Connect));
        QVERIFY(view.Log()->hasFocus());
        QTRY_COMPARE(server.clientCount(), 1);
        QTRY_VERIFY(server.received().contains("vtest0001"));

        server.Send("#ex-map style=solid\n/*cl=red*/danger/*.*/ ahead\n");
        QTRY_VERIFY(view.Log()->toPlainText().contains(QStringLiteral("danger ahead")));
        QTRY_COMPARE(document.session().mapStyle, 1);
        QTest::keyClick(view.Log(), Qt::Key_8, Qt::KeypadModifier);
        QTRY_VERIFY(server.received().endsWith("go N\n"));
        view.Log()->Flush();
        QTextCursor red(view.Log()->document()->lastBlock().previous());
        red.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(red.charFormat().foreground().color(), QColor(255, 0, 0));

        QTest::keyClick(view.Log(), Qt::Key_Tab);
        QTest::keyClicks(view.CommandLine(), QStringLiteral("look"));
        QTest::keyClick(view.CommandLine(), Qt::Key_Return);
        QTRY_VERIFY(server.received().endsWith("look\n"));

        server.Send("#list\n02 " + Sjis::fromUnicode(u"盾") + "\n01 /*cl=red*/sword\n#end-list\n#s-edit\n");
        QTRY_VERIFY(view.SelectionList()->hasFocus());
        const QModelIndex first = view.SelectionList()->model()->index(0, 0);
        QCOMPARE(view.SelectionList()->model()->rowCount(), 2);
        QCOMPARE(first.data().toString(), QStringLiteral("01 sword"));
        QVERIFY(view.SelectionList()->selectionModel()->isSelected(first));
        QTest::keyClick(view.SelectionList(), Qt::Key_Return);
        QTRY_VERIFY(server.received().endsWith("1\n\n"));
        QVERIFY(!view.IsListShown());
        QVERIFY(view.CommandLine()->hasFocus());

        view.OnCommand(CommandId::Connect);
        QTRY_VERIFY(view.Log()->toPlainText().contains(QStringLiteral("すでに接続されています。")));
        QCOMPARE(server.clientCount(), 1);

        view.CloseLogFile();
        QFile log(QDir(home.path()).filePath(QDate::currentDate().toString("'log'yyyyMMdd'.txt'")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("danger ahead\r\n"));
    }
};

QTEST_MAIN(TestVORNViewSession)
#include "TestVORNViewSession.moc"
