#include "app/CFluidSequencer.h"
#include "app/CGameClient.h"
#include "app/CHelpDlg.h"
#include "app/CMainFrame.h"
#include "app/CMidiPlayer.h"

#include "core/CPrivateProfile.h"
#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"
#include "screen/log/CMarkupEdit.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QMimeData>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The match is on the full stored caption, mnemonic and half-width kana included. A caption that
// differs at all gives null, which the callers do not test for.
QMenu* TopMenu(CMainFrame& frame, const QString& caption)
{
    for (QAction* a : frame.menuBar()->actions()) {
        if (a->text() == caption)
            return a->menu();
    }
    return nullptr;
}

// Separators become "-", so a test can check where the groups of a menu begin and end as well as
// its entries.
QStringList Captions(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}

class TestMainFrame : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QList<int> m_commands;
    QList<QByteArray> m_selected;
    QStringList m_opened;
    // The session as the document would keep it.
    SessionState m_session;

    // The document as the frame asks it: what it is asked is recorded above.
    class Document final : public ISessionCommands
    {
    public:
        explicit Document(TestMainFrame& test) : m_test(test) { }
        void SendCommand(const QByteArray&) override { }
        bool KeyCommand(int) override { return false; }
        void ConnectToServer() override { }
        void Disconnect() override { }
        const SessionState& session() const override { return m_test.m_session; }
        void ToggleEcho(SessionState::EchoBits echo) override { m_test.m_session.echoFlags ^= echo; }
        bool OnOpenDocument(const QString& path) override
        {
            m_test.m_opened.append(path);
            return true;
        }
        bool SaveDocument(const QString&) override { return false; }
        void SelectCharacter(const QByteArray& name) override { m_test.m_selected.append(name); }

    private:
        TestMainFrame& m_test;
    } m_document{*this};

    // Takes every command.
    class Commands final : public ICommandTarget
    {
    public:
        explicit Commands(QList<int>& commands) : m_commands(commands) { }
        bool OnCommand(int id) override
        {
            m_commands.append(id);
            return true;
        }

    private:
        QList<int>& m_commands;
    } m_target{m_commands};

    void Wire(CMainFrame& frame)
    {
        frame.AddCommandTarget(&m_target);
        WireDocument(frame);
    }

    void WireDocument(CMainFrame& frame)
    {
        frame.SetSession(&m_document);
        connect(&frame, &CMainFrame::characterMenuBuilt, this,
                [this](int count) { m_session.characterMenuCount = count; });
    }

private slots:
    void init()
    {
        QVERIFY(m_home.isValid());
        theApp().settings.Set(SettingValues());
        theApp().music = nullptr;
        theApp().SetProgramFolder(m_home.path());
        m_session = SessionState();
        m_commands.clear();
        m_selected.clear();
        m_opened.clear();
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }

    void menusAsStored()
    {
        CMainFrame frame{theApp().settings};
        QStringList tops;
        for (QAction* a : frame.menuBar()->actions())
            tops.append(a->text());
        QCOMPARE(tops, (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "動作(&A)", "魔法(&M)", "設定(&V)", "ﾍﾙﾌﾟ(&H)", " "}));
        QCOMPARE(Captions(TopMenu(frame, "ﾌｧｲﾙ(&F)")),
                 (QStringList{"接続\tF1", "新規開始(&N)\tCtrl+N", "切断\tShift+F1", "-", "Vokrc読込(&O)...\tCtrl+O",
                              "上書き保存(&S)\tCtrl+S", "-", "最近使ったﾌｧｲﾙ", "-", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}));
        QCOMPARE(frame.CommandAction(CommandId::Equip)->text(), QStringLiteral("装備する\t&Q"));
        QCOMPARE(frame.CommandAction(CommandId::WizardLight)->text(), QStringLiteral("Wizard Light\tShift+Alt+W"));
        QCOMPARE(frame.CommandAction(CommandId::Shutdown)->text(), QStringLiteral("シャットダウン"));
        auto* master = qobject_cast<QMenu*>(frame.CommandAction(CommandId::Shutdown)->parent());
        QCOMPARE(master->title(), QStringLiteral("マスター魔法"));
        QVERIFY(!master->menuAction()->isEnabled());
        QCOMPARE(frame.StatusText(), QStringLiteral(" "));
    }

    void characterMenu_data()
    {
        QTest::addColumn<QByteArray>("remembered");
        QTest::addColumn<QList<QByteArray>>("selected");
        // The three rows are the three outcomes: a remembered name that has a folder is selected,
        // no remembered name selects the first folder, and a remembered name without a folder
        // selects nobody.
        QTest::newRow("remembered second") << QByteArray("02_Bob") << QList<QByteArray>{"02_Bob"};
        QTest::newRow("none remembered") << QByteArray() << QList<QByteArray>{"01_Ann"};
        QTest::newRow("unknown") << QByteArray("07_Zed") << QList<QByteArray>{};
    }

    void characterMenu()
    {
        QFETCH(QByteArray, remembered);
        QFETCH(QList<QByteArray>, selected);
        QDir(m_home.path()).mkdir("02_Bob.Chara");
        QDir(m_home.path()).mkdir("01_Ann.Chara");
        QDir(m_home.path()).mkdir("notes");
        theApp().settings.Set(&SettingValues::use_chara, remembered);
        CMainFrame frame{theApp().settings};
        Wire(frame);
        frame.show();
        QCOMPARE(m_session.characterMenuCount, 2);
        QCOMPARE(m_selected, selected);
        const QStringList file = Captions(TopMenu(frame, "ﾌｧｲﾙ(&F)"));
        QCOMPARE(file.mid(3, 4), (QStringList{"-", "01_Ann", "02_Bob", "Vokrc読込(&O)...\tCtrl+O"}));
        QCOMPARE(frame.GetCharacterMenuText(200), QByteArray("01_Ann"));
        QCOMPARE(frame.GetCharacterMenuText(201), QByteArray("02_Bob"));
        QCOMPARE(frame.GetCharacterMenuText(202), QByteArray());

        m_selected.clear();
        frame.ExecuteCommand(201);
        QCOMPARE(m_selected, QList<QByteArray>{"02_Bob"});
        QCOMPARE(m_commands, QList<int>{201});
        QVERIFY(frame.CommandAction(201)->isChecked());
        QVERIFY(!frame.CommandAction(200)->isChecked());
    }

    void rememberedNameEndingInABlank()
    {
        // vorn2001.ini gives use_chara back trimmed; the folder keeps the blank.
        QDir(m_home.path()).mkdir("01_Ann.Chara");
        QDir(m_home.path()).mkdir("02_Bob .Chara");
        theApp().settings.Set(&SettingValues::use_chara, "02_Bob");
        CMainFrame frame{theApp().settings};
        Wire(frame);
        frame.show();
        QCOMPARE(m_selected, QList<QByteArray>{"02_Bob "});
    }

    // The window title through start-up, character selection and the server's name, with the client
    // wired as the program wires it.
    void captions_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("profileNamed");
        QTest::addColumn<QByteArray>("directive");
        QTest::addColumn<QString>("title");
        QTest::newRow("no character") << QString() << false << QByteArray() << QStringLiteral("VORN (新規接続)");
        QTest::newRow("no character, profile named")
            << QString() << true << QByteArray() << QStringLiteral("VORN (新規接続)");
        // The title shows the folder name without its number and ending: 03_Alice.Chara becomes
        // Alice.
        QTest::newRow("character chosen")
            << QStringLiteral("03_Alice.Chara") << false << QByteArray() << QStringLiteral("VORN (接続待ち) : Alice");
        QTest::newRow("Japanese name") << QStringLiteral("04_花子.Chara") << false << QByteArray()
                                       << QStringLiteral("VORN (接続待ち) : 花子");
        // The folder says Alice and the directive says Bob, so the title proves that the server's
        // name wins and that the waiting text goes with it.
        QTest::newRow("named by the server")
            << QStringLiteral("03_Alice.Chara") << false << QByteArray("#name Bob") << QStringLiteral("VORN : Bob");
    }

    void captions()
    {
        QFETCH(QString, folder);
        QFETCH(bool, profileNamed);
        QFETCH(QByteArray, directive);
        const QByteArray profileText = "vlina0001\n127.0.0.1 1\n127.0.0.1 1\n";
        auto write = [&](const QString& path) {
            QFile profile(path);
            return profile.open(QIODevice::WriteOnly) && profile.write(profileText) == profileText.size();
        };
        if (!folder.isEmpty()) {
            QVERIFY(QDir(m_home.path()).mkdir(folder));
            QVERIFY(write(QDir(m_home.path()).filePath(folder + "/.vokrc")));
        }
        CGameClient client{theApp().settings};
        if (profileNamed) {
            QTemporaryDir elsewhere;
            const QString path = QDir(elsewhere.path()).filePath("imported.vokrc");
            QVERIFY(write(path));
            QVERIFY(client.Frame().OpenProfile(path));
        }
        client.Frame().show();
        if (!directive.isEmpty())
            client.Document().DispatchDirective(directive);
        QTEST(client.Frame().windowTitle(), "title");
    }

    // The window title as a session ends and a new one starts: the ended session keeps the name the
    // title showed, and F1 brings back the waiting title at once.
    void captionsAcrossSessions_data()
    {
        QTest::addColumn<QByteArrayList>("steps");  // "F1" or a directive
        QTest::addColumn<QStringList>("titles");    // after each step
        const QString waiting = QStringLiteral("VORN (接続待ち) : ");
        const QString ended = QStringLiteral("VORN (切断) : ");
        QTest::newRow("never named by the server")
            << QByteArrayList{"F1", "#close", "F1", "#x"}
            << QStringList{waiting + "Alice", ended + "Alice", waiting + "Alice", ended + "Alice"};
        // Traced: the directive turns the title into "VORN : Bob", #close keeps Bob in the ended
        // title, and the next F1 waits under Bob too, not under the folder's Alice. In the row
        // above no name ever comes, so Alice stays throughout.
        QTest::newRow("named by the server")
            << QByteArrayList{"F1", "#name Bob", "#close", "F1", "#name Bob"}
            << QStringList{waiting + "Alice", "VORN : Bob", ended + "Bob", waiting + "Bob", "VORN : Bob"};
    }

    void captionsAcrossSessions()
    {
        QFETCH(QByteArrayList, steps);
        QFETCH(QStringList, titles);
        QTcpServer world;
        QVERIFY(world.listen(QHostAddress::LocalHost));
        const QByteArray address = "127.0.0.1 " + QByteArray::number(world.serverPort());
        QVERIFY(QDir(m_home.path()).mkdir("03_Alice.Chara"));
        QFile profile(QDir(m_home.path()).filePath("03_Alice.Chara/.vokrc"));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("valice0001\n" + address + "\n" + address + "\n");
        profile.close();
        CGameClient client{theApp().settings};
        client.Frame().show();
        QCOMPARE(client.Frame().windowTitle(), QStringLiteral("VORN (接続待ち) : Alice"));
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps[i] == "F1")
                QTest::keyClick(&client.Frame(), Qt::Key_F1);
            else
                client.Document().DispatchDirective(steps[i]);
            QCOMPARE(client.Frame().windowTitle(), titles[i]);
        }
    }

    // The first-start hint names F1 only when F1 has a character to connect.
    void startHint_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("namesF1");
        QTest::newRow("no character") << QString() << false;
        QTest::newRow("a character folder") << QStringLiteral("01_Lina.Chara") << true;
    }

    void startHint()
    {
        QFETCH(QString, folder);
        QFETCH(bool, namesF1);
        if (!folder.isEmpty()) {
            QVERIFY(QDir(m_home.path()).mkdir(folder));
            QFile profile(QDir(m_home.path()).filePath(folder + "/.vokrc"));
            QVERIFY(profile.open(QIODevice::WriteOnly));
            profile.write("vlina0001\n127.0.0.1 1\n127.0.0.1 1\n");
        }
        CGameClient client{theApp().settings};
        client.Frame().show();
        client.ShowStartHint();
        client.View().Log()->Flush();
        const QString hint = client.View().Log()->toPlainText();
        QCOMPARE(hint.contains(QStringLiteral("F1")), namesF1);
        QVERIFY2(hint.contains(QStringLiteral("Ctrl+N")), qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral("ﾌｧｲﾙ メニュー")), qPrintable(hint));
    }

    // A character chosen before the window first shows keeps its place: the menu is not built again
    // and the remembered character is not selected over it.
    void noCharacterMenuOnceCharacterChosen()
    {
        QDir(m_home.path()).mkdir("01_Ann.Chara");
        CMainFrame frame{theApp().settings};
        Wire(frame);
        frame.BuildCharacterMenu();
        QDir(m_home.path()).mkdir("02_Bob.Chara");
        theApp().settings.Set(&SettingValues::use_chara, "02_Bob");
        frame.SelectCharacter(0);
        m_selected.clear();
        frame.show();
        QCOMPARE(m_session.characterMenuCount, 1);
        QVERIFY(m_selected.isEmpty());
        QVERIFY(frame.CommandAction(200)->isChecked());
    }

    void enablingByConnectionState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("connect");
        QTest::addColumn<bool>("disconnect");
        QTest::addColumn<bool>("character");
        QTest::newRow("not connected") << 0 << true << false << true;
        QTest::newRow("connected") << 1 << false << true << false;
    }

    void enablingByConnectionState()
    {
        QFETCH(int, state);
        QDir(m_home.path()).mkdir("01_Ann.Chara");
        CMainFrame frame{theApp().settings};
        Wire(frame);
        frame.show();
        frame.SetConnected(state == 1);
        QMenu* file = TopMenu(frame, "ﾌｧｲﾙ(&F)");
        emit file->aboutToShow();
        QTEST(frame.CommandAction(CommandId::Connect)->isEnabled(), "connect");
        QTEST(frame.CommandAction(CommandId::Disconnect)->isEnabled(), "disconnect");
        QTEST(frame.CommandAction(200)->isEnabled(), "character");
        QVERIFY(!frame.CommandAction(CommandId::RecentFile)->isEnabled());

        // The accelerators follow the same state, but F1 reaches the connect command while connected too:
        // the session then logs that it is connected already.
        m_commands.clear();
        QTest::keyClick(&frame, Qt::Key_F1);
        QTest::keyClick(&frame, Qt::Key_F1, Qt::ShiftModifier);
        const QList<int> reached =
            state == 0 ? QList<int>{CommandId::Connect} : QList<int>{CommandId::Connect, CommandId::Disconnect};
        QCOMPARE(m_commands, reached);
    }

    void debugEchoes()
    {
        CMainFrame frame{theApp().settings};
        WireDocument(frame);
        QAction* receive = frame.CommandAction(CommandId::ReceiveEcho);
        auto* debugMenu = qobject_cast<QMenu*>(receive->parent());
        receive->trigger();
        emit debugMenu->aboutToShow();
        QVERIFY(receive->isChecked());
        QCOMPARE(m_session.echoFlags, int(SessionState::ReceiveEcho));
        frame.CommandAction(CommandId::SendEcho)->trigger();
        receive->trigger();
        emit debugMenu->aboutToShow();
        QVERIFY(!receive->isChecked());
        QVERIFY(frame.CommandAction(CommandId::SendEcho)->isChecked());
        QCOMPARE(m_session.echoFlags, int(SessionState::SendEcho));
    }

    void accelerators_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command");
        QTest::newRow("Alt+W") << int(Qt::Key_W) << int(Qt::AltModifier) << CommandId::WizardEye;
        QTest::newRow("Shift+Alt+W") << int(Qt::Key_W) << int(Qt::AltModifier | Qt::ShiftModifier)
                                     << CommandId::WizardLight;
        // The File menu's caption carries the mnemonic F. The accelerator has to win over it, or
        // the menu would open and no command would be recorded.
        QTest::newRow("Alt+F over the File menu") << int(Qt::Key_F) << int(Qt::AltModifier) << CommandId::Forget;
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << CommandId::Paste;
        QTest::newRow("keypad Ctrl+Insert")
            << int(Qt::Key_Insert) << int(Qt::ControlModifier | Qt::KeypadModifier) << CommandId::Copy;
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << CommandId::NewStart;
        QTest::newRow("Ctrl+F finds in the log") << int(Qt::Key_F) << int(Qt::ControlModifier) << CommandId::FindInLog;
        // An expected command of 0 means that nothing may be recorded; accelerators() then leaves
        // the control's text unchecked.
        QTest::newRow("Alt+T has no accelerator") << int(Qt::Key_T) << int(Qt::AltModifier) << 0;
        QTest::newRow("Ctrl+Z undo is disabled") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0;
    }

    void disabledAcceleratorLeavesTheKeyToTheControl()
    {
        CMainFrame frame{theApp().settings};
        Wire(frame);
        auto* child = new QLineEdit;
        frame.SetView(child);
        frame.show();
        child->setFocus();
        QTest::keyClicks(child, "ab");
        QTest::keyClick(child, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(child->text(), QString());
        QVERIFY(m_commands.isEmpty());
    }

    void accelerators()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        CMainFrame frame{theApp().settings};
        Wire(frame);
        auto* child = new QLineEdit;
        frame.SetView(child);
        frame.show();
        child->setFocus();
        QTest::keyClick(child, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_commands, command ? QList<int>{command} : QList<int>{});
        if (command)
            QVERIFY(child->text().isEmpty());  // the control never saw the key
    }

    void windowSizeRoundTrip_data()
    {
        QTest::addColumn<QSize>("resizeTo");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("not resized") << QSize() << QSize(920, 580);
        // The stored size is the client size plus 8 across and 46 down: 700 + 8 = 708 and 400 + 46
        // = 446.
        QTest::newRow("client 700 x 400") << QSize(700, 400) << QSize(708, 446);
    }

    void windowSizeRoundTrip()
    {
        QFETCH(QSize, resizeTo);
        QFETCH(QSize, stored);
        {
            CMainFrame frame{theApp().settings};
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            if (resizeTo.isValid()) {
                const int menu = frame.height() - (580 - 46);
                frame.resize(resizeTo.width(), resizeTo.height() + menu);
                QCoreApplication::processEvents();
            }
        }
        QVERIFY(theApp().SaveShutdownSettings());
        CPrivateProfile ini(theApp().iniPath);
        ini.Load();
        QCOMPARE(ini.GetInt("Default", "WindowSizeX", 0), stored.width());
        QCOMPARE(ini.GetInt("Default", "WindowSizeY", 0), stored.height());
    }

    void helpTopicsShowHowToPlay()
    {
        CMainFrame frame{theApp().settings};
        frame.show();
        emit TopMenu(frame, "ﾍﾙﾌﾟ(&H)")->aboutToShow();
        QVERIFY(frame.CommandAction(CommandId::HelpIndex)->isEnabled());
        frame.CommandAction(CommandId::HelpIndex)->trigger();
        QPointer<CHelpDlg> help = frame.HelpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->isModal());
        // The client's own page first, built in, then the practice world's how-to-play page.
        QCOMPARE(help->windowTitle(), QStringLiteral("VORN ヘルプ"));
        QCOMPARE(help->Pages()->currentIndex(), int(CHelpDlg::Client));
        QCOMPARE(help->Browser(CHelpDlg::Client)->documentTitle(), QStringLiteral("VORN クライアントの使い方"));
        const QString client = help->Browser(CHelpDlg::Client)->toPlainText();
        for (const char* topic :
             {"ログと入力欄のキー", "ログを読み返す", "ログを検索する", "入力した行", "ハイライト", "エイリアス",
              "アラート", "Shift+F3", "Ctrl+End", "トリガー", "行を隠す", "ワールドの一覧", "再接続"})
            QVERIFY2(client.contains(QString::fromUtf8(topic)), topic);
        QCOMPARE(help->Browser(CHelpDlg::World)->documentTitle(), QStringLiteral("VORN 練習の世界 — 遊び方"));
        const QString text = help->Browser(CHelpDlg::World)->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("テンキー")), qPrintable(text));
        // Given again, the command brings the same window forward.
        frame.CommandAction(CommandId::HelpIndex)->trigger();
        QCOMPARE(frame.HelpWindow(), help.data());
    }

    // Without an audio device each song fails to open: the player hears of it once, in the log.
    void noAudioDeviceIsOneLogLine()
    {
        QDir(m_home.path()).mkpath("midi");
        for (const char* song : {"midi/default.mid", "midi/town.mid"}) {
            QFile file(QDir(m_home.path()).filePath(song));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + QByteArray("MTrk\0\0\0\x04\0\xff\x2f\0", 12));
        }
        CGameClient client{theApp().settings};
        client.Frame().show();
        CFluidSequencer sequencer({QString(), QStringLiteral("no-such-driver"), QString()});
        CMidiPlayer music(&sequencer);
        client.AttachMusic(music);
        music.Play("default");
        music.Play("town");
        const QString text = QStringLiteral("オーディオデバイスを開けません。");
        QTRY_VERIFY(client.View().Log()->toPlainText().contains(text));
        QCOMPARE(client.View().Log()->toPlainText().count(text), 1);
        // The line alone: the sound system's own words go to the standard error output.
        client.View().Log()->Flush();
        const QStringList lines = client.View().Log()->toPlainText().split(u'\n');
        const qsizetype at = lines.indexOf(text);
        QVERIFY2(at >= 0, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.mid(at + 1).join(QString()).trimmed(), QString());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox*>(w) || !w->isVisible());
    }

    void droppedProfileOpened()
    {
        CMainFrame frame{theApp().settings};
        Wire(frame);
        frame.show();
        const QString path = QDir(m_home.path()).filePath("x.vokrc");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile("/tmp/other.txt")});
        QDragEnterEvent enter(QPoint(10, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &drop);
        QCOMPARE(m_opened, QStringList{path});
    }

    // The save command writes the profile where the open command read it, without asking; before
    // any file was opened it asks for one.
    void saveWritesWhereTheProfileWasOpened()
    {
        const QByteArray profileText = "vlina0001\r\n127.0.0.1 1\r\n127.0.0.1 1\r\n";
        const QString path = QDir(m_home.path()).filePath("elsewhere.vokrc");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(profileText);
        file.close();
        CGameClient client{theApp().settings};
        client.Frame().show();
        int asked = 0;
        // A file dialog would wait for the player: it is counted and cancelled.
        QTimer cancel;
        connect(&cancel, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++asked;
                dialog->reject();
            }
        });
        cancel.start(50);
        client.Frame().ExecuteCommand(CommandId::SaveProfile);
        QCOMPARE(asked, 1);
        QVERIFY(client.Frame().OpenProfile(path));
        QCOMPARE(client.Frame().windowFilePath(), path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        client.Frame().ExecuteCommand(CommandId::SaveProfile);
        QCOMPARE(asked, 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), profileText);
    }
};

QTEST_MAIN(TestMainFrame)
#include "TestMainFrame.moc"
