#include "../protocol/FakeGameServer.h"
#include "../protocol/ResetApp.h"

#include "CMarkupEdit.h"
#include "CStatusPanel.h"
#include "StatusPanelLayout.h"
#include "CVORNView.h"
#include "protocol/CVORNDoc.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

// The status panel in the running session: its buttons reach the game server through the view and
// the document, and the users the server lists receive private lines.
class TestStatusPanelSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keypadAndPrivateMessage();

private:
    // What the server received after the login block.
    QByteArray Received() const { return m_server->received().mid(m_loginSize); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakeGameServer> m_server;
    std::unique_ptr<CVORNView> m_view;
    std::unique_ptr<CVORNDoc> m_doc;
    qsizetype m_loginSize = 0;
};

void TestStatusPanelSession::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    ResetApp(m_folder->path());
    theApp().settings.Set(&SettingValues::log_save, false);
    m_server = std::make_unique<FakeGameServer>();
    m_view = std::make_unique<CVORNView>(theApp().settings);
    m_doc = std::make_unique<CVORNDoc>(theApp().settings, theApp().programFolder);
    m_doc->SetScreen(m_view.get());
    m_view->SetSession(m_doc.get());
    QObject::connect(m_doc.get(), &CVORNDoc::characterFolderChanged, m_view.get(), &CVORNView::SetCharacterFolder);
    m_view->resize(920, 534);
    m_view->show();

    CCharacterProfile profile;
    profile.userId = "u1";
    profile.serverPort = m_server->portText();
    m_doc->SetProfile(profile);
    m_doc->ConnectToServer();
    QTRY_VERIFY(m_server->received().endsWith("see\n"));
    m_loginSize = m_server->received().size();
}

void TestStatusPanelSession::cleanup()
{
    // The document goes first, while the view it was given as its screen still exists.
    m_doc.reset();
    m_view.reset();
    m_server.reset();
}

void TestStatusPanelSession::keypadAndPrivateMessage()
{
    CStatusPanel* panel = m_view->StatusPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, StatusPanelLayout::KeypadButtonRect(1).center());
    QTRY_COMPARE(Received(), QByteArray("go f\n"));

    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(250, 80));  // the chat tab
    QCOMPARE(panel->CurrentPage(), int(CStatusPanel::ChatPage));
    auto* users = panel->findChild<QListWidget*>(QStringLiteral("userList"));
    QVERIFY(users && users->isVisible());

    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(60, 158));  // Priv
    QTRY_COMPARE(Received(), QByteArray("go f\n#ulist\n"));
    m_server->Send("#user 0012 Alice\n#user 0105 Bob\n");
    QTRY_COMPARE(users->count(), 2);

    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(users->item(1)).center());
    CMarkupEdit* line = m_view->CommandLine();
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("hello"));
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(Received(), QByteArray("go f\n#ulist\npriv 105 hello\n\n"));
}

QTEST_MAIN(TestStatusPanelSession)
#include "TestStatusPanelSession.moc"
