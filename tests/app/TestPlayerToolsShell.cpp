#include "app/CAttention.h"
#include "app/CPlayerToolsDlg.h"
#include "app/CMenuTable.h"
#include "app/CRunFolder.h"
#include "app/QtTranslation.h"

#include "core/CommandIds.h"
#include "core/Sjis.h"

#include <QtTest>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// The desktop as the test sets it: its clock and active window, what was notified and beeped.
struct FakeDesktop final : IAttentionDesktop
{
    qint64 now = 0;
    bool active = true;
    QStringList notified;
    int beeps = 0;

    qint64 NowMs() override { return now; }
    bool IsWindowActive() override { return active; }
    void Notify(const QString&, const QString& body) override { notified << body; }
    void Beep() override { ++beeps; }
};

// Creates missing parent folders first. A failed QVERIFY here marks the test as failed but returns
// only from this helper, so the calling test runs on.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A session bus that only listens and lets everyone talk: no activatable services at all.
QByteArray PrivateBusConfig(const QString& socketFolder)
{
    // With unix:dir= the daemon makes up a socket name inside the folder, so clients can learn the
    // full address only from what the daemon prints.
    QByteArray config = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                        "<busconfig>\n"
                        "  <type>session</type>\n"
                        "  <listen>unix:dir=@FOLDER@</listen>\n"
                        "  <auth>EXTERNAL</auth>\n"
                        "  <policy context=\"default\">\n"
                        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                        "    <allow eavesdrop=\"true\"/>\n"
                        "    <allow own=\"*\"/>\n"
                        "  </policy>\n"
                        "</busconfig>\n";
    return config.replace("@FOLDER@", socketFolder.toUtf8());
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a comparison tells a
// missing file from an empty one.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}

// What a desktop's notification service receives.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One entry for each call, as "app|summary|body"; its size also gives the next id.
    QStringList received;
    QStringList actions;
    QVariantMap hints;

public slots:
    // The parameter types make up the D-Bus signature of Notify, and Qt finds the slot by them.
    // Changing one, even an unnamed one, would keep calls from arriving.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        received << app + u'|' + summary + u'|' + body;
        // The parameters hide the members of the same names, hence this->.
        this->actions = actions;
        this->hints = hints;
        // The entry is already added, so the first call returns 1 + 6 = 7 and the second 8. The
        // click test below relies on these two ids.
        return uint(received.size()) + 6;
    }
};

// The program folder's first start, the attention rule and the tools dialog's test field.
class TestPlayerToolsShell : public QObject
{
    Q_OBJECT

private slots:
    void seedsWhatIsMissingOnly()
    {
        QTemporaryDir build;
        const QString assets = build.filePath("assets");
        for (const char* name : {"CHIP/default.bmp", "CHIP/town.bmp", "CHARA/PLAYER.bmp", "midi/default.mid"})
            Write(assets + "/" + name, QByteArray("asset ") + name);
        // The player's own tile sheet stays.
        Write(build.filePath("CHIP/town.bmp"), "mine");
        // The four are the three default assets and worlds.ini. The copies under assets do not
        // count until they are seeded, and town.bmp is not among the required files.
        QCOMPARE(CRunFolder::Missing(build.path()).size(), 4);

        QVERIFY(CRunFolder::Seed(build.path(), CRunFolder::AssetSources(build.path())));
        QCOMPARE(CRunFolder::Missing(build.path()), QStringList());
        QCOMPARE(Read(build.filePath("CHIP/default.bmp")), QByteArray("asset CHIP/default.bmp"));
        QCOMPARE(Read(build.filePath("CHIP/town.bmp")), QByteArray("mine"));
        const QByteArray worlds = Read(build.filePath("worlds.ini"));
        // The generated world list has CRLF line ends and Shift-JIS section names, so the expected
        // name is converted before the search.
        QVERIFY(worlds.contains("Address=127.0.0.1\r\nPort=20017\r\n"));
        QVERIFY(worlds.contains(Sjis::fromUnicode(u"[ヴォルン島 (練習の世界)]\r\n")));

        // A world list of the player's own is never replaced.
        Write(build.filePath("worlds.ini"), "[Mine]\r\n");
        // Seeding again is what every later start amounts to: with a list already there, its bytes
        // must come through unchanged.
        QVERIFY(CRunFolder::Seed(build.path(), CRunFolder::AssetSources(build.path())));
        QCOMPARE(Read(build.filePath("worlds.ini")), QByteArray("[Mine]\r\n"));
    }

    // Lays out an installed prefix, with the program in bin and its assets in share/vorn/assets
    // next to it. AssetSources() is given only the bin folder and has to find the assets from
    // there.
    void installedAssetsCount()
    {
        QTemporaryDir prefix;
        Write(prefix.filePath("share/vorn/assets/CHIP/default.bmp"), "installed");
        QDir().mkpath(prefix.filePath("bin"));
        QVERIFY(CRunFolder::Seed(prefix.filePath("bin"), CRunFolder::AssetSources(prefix.filePath("bin"))));
        QCOMPARE(Read(prefix.filePath("bin/CHIP/default.bmp")), QByteArray("installed"));
    }

    void missingMessageNamesFolderAndFiles()
    {
        QTemporaryDir empty;
        const QStringList missing = CRunFolder::Missing(empty.path());
        // The order counts here as well as the names, since whole lists are compared.
        QCOMPARE(missing, (QStringList{"CHIP/default.bmp", "CHARA/PLAYER.bmp", "midi/default.mid", "worlds.ini"}));
        const QString text = CRunFolder::MissingMessage(empty.path(), missing);
        QVERIFY(text.contains(QDir::toNativeSeparators(empty.path())));
        QVERIFY(text.contains("CHIP/default.bmp"));
        QVERIFY(text.contains("prepare-run-folder.sh"));
    }

    void attentionOnlyWhenInactiveAndAtMostEveryFiveSeconds()
    {
        QWidget window;
        CAttention attention(&window);
        FakeDesktop desktop;
        attention.SetDesktop(&desktop);
        qint64& now = desktop.now;
        bool& active = desktop.active;
        const QStringList& notified = desktop.notified;
        const int& beeps = desktop.beeps;

        QVERIFY(!attention.Raise("a", {true, true}));  // the player is looking
        active = false;
        QVERIFY(attention.Raise("b", {true, false}));
        now = 4999;
        QVERIFY(!attention.Raise("c", {true, true}));
        now = 5000;
        QVERIFY(attention.Raise("d", {false, true}));
        now = 20000;
        QVERIFY(attention.Raise("e", {false, false}));
        QCOMPARE(notified, (QStringList{"b"}));
        QCOMPARE(beeps, 1);
    }

    // The limit is 200 characters, counted after control characters are dropped; the ellipsis
    // comes on top, so a cut body has 201. The last row repeats six characters 180000 times, of
    // which five survive each time: 40 repeats of "Lina " fill the 200.
    void notificationBody_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("body");
        const QString ell(QChar(0x2026));
        QTest::newRow("short") << "Bob: hi Lina"
                               << "Bob: hi Lina";
        // The literal is split because a hex escape takes every hex digit that follows: "\x07c"
        // would be one character. Only the escape byte itself goes, so "[31m" stays as text, and
        // the tab is dropped without a blank in its place.
        QTest::newRow("controls removed") << QString("a\x1b[31mb\x07"
                                                     "c\x0b"
                                                     "d\x08"
                                                     "e\x7f\u0085"
                                                     "f\tg")
                                          << "a[31mbcdefg";
        QTest::newRow("200 kept") << QString(200, 'x') << QString(200, 'x');
        QTest::newRow("201 cut") << QString(201, 'x') << QString(200, 'x') + ell;
        // 202 characters go in, but the two escapes do not count, so nothing is cut and no
        // ellipsis is added.
        QTest::newRow("controls do not count") << QString(200, 'x') + "\x1b\x1b" << QString(200, 'x');
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        // The clef takes two UTF-16 units, so 201 of them are 402 units. The cut must fall after
        // 400 units; counting units would keep only 100 clefs.
        QTest::newRow("a pair is one character") << clef.repeated(201) << clef.repeated(200) + ell;
        // The character's name ten thousand times in a megabyte line.
        QTest::newRow("long line") << QString("Lina\x1b ").repeated(180000) << QString("Lina ").repeated(40) + ell;
    }

    void notificationBody()
    {
        QFETCH(QString, line);
        QFETCH(QString, body);
        QCOMPARE(CAttention::NotificationBody(line), body);

        QWidget window;
        CAttention attention(&window);
        FakeDesktop desktop;
        desktop.active = false;
        attention.SetDesktop(&desktop);
        QVERIFY(attention.Raise(line, {true, false}));
        QCOMPARE(desktop.notified, QStringList{body});
    }

    void desktopNotificationGoesToTheService()
    {
        // A bus of the test's own: first without the service, then with it. Its configuration names no
        // service folders, so no notification daemon installed on the machine can be started to answer.
        QTemporaryDir busFolder;
        QVERIFY(busFolder.isValid());
        const QString config = busFolder.filePath("bus.conf");
        Write(config, PrivateBusConfig(busFolder.path()));
        QProcess daemon;
        // With --nofork the daemon stays the direct child of this QProcess, so kill() below
        // reaches it. The address goes to standard output as one line.
        daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address"});
        if (!daemon.waitForStarted(3000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(daemon.waitForReadyRead(5000));
        const QString address = QString::fromLatin1(daemon.readLine().trimmed());
        // Two connections stand for two programs on the bus. SendDesktopNotification() is told by
        // name which one to use.
        QDBusConnection client = QDBusConnection::connectToBus(address, "client");
        QDBusConnection service = QDBusConnection::connectToBus(address, "service");
        QVERIFY(client.isConnected() && service.isConnected());

        CAttention::SendDesktopNotification("VORN", "nobody listens", "client");  // nothing happens
        // A blocking call on the same connection comes back only after the bus has routed (and refused)
        // the one before it, so the service below cannot receive it late.
        QVERIFY(!client.interface()->isServiceRegistered("org.freedesktop.Notifications").value());
        FakeNotifications fake;
        // The object is registered before the service name, so a call that finds the name also
        // finds something to answer it.
        QVERIFY(service.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.Notifications"));
        CAttention::SendDesktopNotification("VORN", "Bob: <b>hi</b> Lina", "client");
        // Comparing the whole list also proves that the first, unheard message never arrived. The
        // body has its markup escaped, so a player's "<b>" is shown as text instead of being read
        // as formatting.
        QTRY_COMPARE(fake.received, QStringList{"VORN|VORN|Bob: &lt;b&gt;hi&lt;/b&gt; Lina"});
        QCOMPARE(fake.hints.value("desktop-entry").toString(), QStringLiteral(VORN_APP_ID));
        QCOMPARE(fake.hints.value("category").toString(), QStringLiteral("im.received"));

        // A click on the notification (its default action) calls back; one on another notification
        // does not.
        int clicked = 0;
        // The callback belongs to the id that Notify returns, which is 8 for this second call.
        CAttention::SendDesktopNotification("VORN", "click me", "client", [&] { ++clicked; });
        QTRY_COMPARE(fake.received.size(), 2);
        QCOMPARE(fake.actions.value(0), QStringLiteral("default"));
        // Notify's reply comes back asynchronously; a click signalled before it could not yet be
        // matched to this notification.
        QTest::qWait(200);  // the reply with the id has come back
        // Emits the signal a desktop sends when a notification is clicked. It goes out on the
        // service's connection, so it comes from the owner of the name.
        auto invoke = [&](uint id) {
            QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                             "org.freedesktop.Notifications", "ActionInvoked");
            signal << id << QStringLiteral("default");
            QVERIFY(service.send(signal));
        };
        // Sent ahead of 8 on the same connection, so it is also delivered first: a count of 1
        // reached through id 7 would become 2 with id 8.
        invoke(7);  // the first notification's id
        invoke(8);
        QTRY_COMPARE_WITH_TIMEOUT(clicked, 1, 3000);
        // Leaves time for a wrong second call before the count is checked once more.
        QTest::qWait(200);
        QCOMPARE(clicked, 1);

        // Qt keeps connections in a table by name; without this, a later connectToBus() with the
        // same name would get the old connection back.
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("service");
        daemon.kill();
        daemon.waitForFinished(3000);
    }

    void dialogShowsSwitchedOffRules()
    {
        PlayerTools tools;
        HighlightRule slow;
        slow.text = QStringLiteral("(a+)+$");
        slow.regex = true;
        slow.colour = QColor(255, 0, 0);
        HighlightRule quick = slow;
        quick.text = QStringLiteral("b+");
        tools.highlights = {slow, quick};
        tools.alerts = {slow};
        CPlayerToolsDlg dlg(tools, QString());
        // Rules are marked by their text, so one entry marks the rule in both lists, while "b+"
        // stays unmarked.
        dlg.SetSwitchedOff({slow.text});
        QCOMPARE(dlg.ListWidget(CPlayerToolsDlg::Highlights)->item(0)->text(),
                 QStringLiteral("(a+)+$  (#ff0000, 正規表現, 停止中)"));
        QCOMPARE(dlg.ListWidget(CPlayerToolsDlg::Highlights)->item(1)->text(),
                 QStringLiteral("b+  (#ff0000, 正規表現)"));
        // The alert list leaves out the colour, even though this rule has one.
        QCOMPARE(dlg.ListWidget(CPlayerToolsDlg::Alerts)->item(0)->text(),
                 QStringLiteral("(a+)+$  (正規表現, 停止中)"));
    }

    void dialogTestFieldShowsWhatALineBecomes()
    {
        PlayerTools tools;
        HighlightRule rule;
        rule.text = QStringLiteral("goblin");
        rule.colour = QColor(255, 0, 0);
        rule.alert = true;
        tools.highlights.push_back(rule);
        tools.aliases.push_back({"gg", {"get $1", "look"}});
        CPlayerToolsDlg dlg(tools, QString());
        QCOMPARE(dlg.ListWidget(CPlayerToolsDlg::Highlights)->count(), 1);
        QCOMPARE(dlg.ListWidget(CPlayerToolsDlg::Aliases)->item(0)->text(), QStringLiteral("gg → get $1 / look"));

        // One line drives both halves of the result. As a received line it matches the rule
        // "goblin" whatever the case, giving the colour and the alert mark; as a typed command the
        // alias puts "Goblin" in place of $1 and yields "get Goblin" and "look".
        dlg.TestField()->setText(QStringLiteral("gg Goblin"));
        const QString html = dlg.TestResult()->toHtml();
        QVERIFY2(html.contains("#ff0000"), qPrintable(html));
        const QString shown = dlg.TestResult()->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("(アラート)")), qPrintable(shown));
        // The blank may be shown as a non-breaking one, so either form counts.
        QVERIFY2(shown.contains(QStringLiteral("get\u00a0Goblin")) || shown.contains(QStringLiteral("get Goblin")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("look")), qPrintable(shown));

        dlg.Move(CPlayerToolsDlg::Aliases, 0, -1);  // nothing above the first row
        // The second dialog starts with the rows gg, kk. Moving row 1 up gives kk, gg, and
        // removing row 0 then leaves gg alone. Tools() and the list widget are both checked, since
        // the two must stay in step.
        tools.aliases.push_back({"kk", {"cast"}});
        CPlayerToolsDlg two(tools, QString());
        two.Move(CPlayerToolsDlg::Aliases, 1, -1);
        QCOMPARE(two.Tools().aliases[0].name, QByteArray("kk"));
        two.Remove(CPlayerToolsDlg::Aliases, 0);
        QCOMPARE(two.Tools().aliases.size(), size_t(1));
        QCOMPARE(two.ListWidget(CPlayerToolsDlg::Aliases)->count(), 1);
    }

    void menuCommandIdsAreDistinct()
    {
        // Each item of the menu bar has its own command (the tools dialog's item among them).
        QMap<int, QString> seen;
        // A std::function, because the lambda calls itself to go down into submenus. QVERIFY2
        // returns only from the current level, so the levels above go on after a duplicate.
        std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& entries) {
            for (const MenuEntry& e : entries) {
                // Only items carry a command; other kinds of entry are passed over, but their
                // children are still walked.
                if (e.kind == MenuEntry::Item) {
                    QVERIFY2(!seen.contains(e.id), qPrintable(seen.value(e.id) + " / " + e.caption));
                    seen.insert(e.id, e.caption);
                }
                walk(e.children);
            }
        };
        walk(MenuBarTemplate());
        QCOMPARE(seen.value(CommandId::ToolsDialog), QStringLiteral("ハイライトとエイリアス..."));
    }

    // Qt's own button texts are Japanese like the rest of the program, once the start-up translation is in.
    void standardButtonsInJapanese()
    {
        QString error;
        // Installed before the dialog is built, so that its standard buttons get their texts from
        // the translation.
        QVERIFY2(InstallQtTranslation(&error), qPrintable(error));
        CPlayerToolsDlg dlg(PlayerTools{}, QString());
        auto* buttons = dlg.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    }

    void dialogSavesTheFile()
    {
        QTemporaryDir folder;
        PlayerTools tools;
        tools.aliases.push_back({"kk", {"cast"}});
        CPlayerToolsDlg dlg(tools, folder.path());
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(Read(folder.filePath("tools.txt")), tools.Serialize());
    }
};

QTEST_MAIN(TestPlayerToolsShell)
#include "TestPlayerToolsShell.moc"
