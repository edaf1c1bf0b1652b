// The practice world over real loopback sockets: opening blocks, maps, menus, the board, spells, the
// portal between two instances, and bad input.
#include "CHelpHttpServer.h"
#include "CWorldServer.h"
#include "TestPracticeWorldClient.h"
#include "WorldText.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace world;
using WorldText::Sjis;

namespace {

// VORN_TEST_DATA has to be a string literal supplied by the build: it is joined to the path at
// compile time, and a variable would not compile here.
const QString kWorld = QStringLiteral(VORN_TEST_DATA "/tools/practice-world.txt");

// The lines a new client sends before it has an identity. Tests vary the name and the code to
// provoke refusals; the default code is one that the world accepts.
QList<QByteArray> RegistrationBlock(const QByteArray& name, const QByteArray& code = "00abcd")
{
    return {"#open newuser", "#version-cli 5200000", "#map-iv 20", "#status-iv 20", name, code, "@", "y"};
}

// Sent after registration to choose the map size and whether north stays at the top. The closing
// "see" asks for a map, whose end line tells Enter that the world has taken the options.
QList<QByteArray> ExtensionBlock(bool size57, bool northUp)
{
    QList<QByteArray> block;
    block.append(size57 ? "#ex-map size=57" : "#ex-map size=40");
    if (size57)
        block.append("#ex-switch eagleeye=form");
    block.append(northUp ? "#ex-map style=solid" : "#ex-map style=turn");
    block.append("see");
    block.append("");
    return block;
}

// Keeps the order of arrival and gives an empty list when nothing matches, so a caller that takes
// first() or last() needs at least one match.
QList<QByteArray> Starting(const QList<QByteArray>& lines, const QByteArray& prefix)
{
    QList<QByteArray> found;
    for (const QByteArray& line : lines)
        if (line.startsWith(prefix))
            found.append(line);
    return found;
}

// "#map M" cell line from five rows of five map characters and the flag pairs.
QByteArray Map5(char facing, const QList<QByteArray>& rows, const QByteArray& flags = QByteArray(50, ' '))
{
    // The header is 18 bytes: 7 for the directive, 1 for the facing and 10 blanks. The 25 cells
    // add two bytes each, so the flags start at byte 68, and left(68) compares a line without
    // them. A '.' in rows stands for a blank in the line.
    QByteArray line = QByteArray("#map M ") + facing + QByteArray(10, ' ');
    for (const QByteArray& row : rows)
        for (char c : row)
            line += QByteArray(1, c == '.' ? ' ' : c) + ' ';
    return line + flags;
}

}

class TestPracticeWorld : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CWorldServer> StartWorld(const QString& dataDir, quint16 port = 0, const CWorldOptions& extra = {})
    {
        CWorldOptions o = extra;
        o.worldFile = kWorld;
        o.dataDir = dataDir;
        o.port = port;
        o.wanderMs = 0;
        o.seed = 7;
        auto server = std::make_unique<CWorldServer>(o);
        QString error;
        if (!server->Start(&error))
            qWarning("%s", qPrintable(error));
        return server;
    }

    // Registers name and enters the world; returns the identity.
    QByteArray Enter(TestPracticeWorldClient& c, quint16 port, const QByteArray& name, bool size57 = false,
                     bool northUp = true)
    {
        if (!c.Connect(port))
            return {};
        c.SendLines(RegistrationBlock(name));
        QByteArray id = c.Next("#set-user-id ").mid(13);
        c.SendLines(ExtensionBlock(size57, northUp));
        c.UntilLine(size57 ? "#m57 ." : "#map .");
        return id;
    }

private slots:
    void registrationAssignsIdentityAndEntersTheWorld()
    {
        // The directory is declared before the world, here and in the other tests, because locals
        // are destroyed in reverse order: the world goes first, while its files still exist.
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(c.Connect(world->Port()));
        c.SendLines(RegistrationBlock("Alice"));
        const QList<QByteArray> answer = c.UntilLine("#name Alice");
        // Exactly three lines answer a registration: the server version, the new identity and the
        // name. An extra line in between would fail here.
        QCOMPARE(answer.size(), 3);
        QCOMPARE(answer[0], QByteArray("#version-srv 100"));
        QVERIFY(QRegularExpression("^#set-user-id v[0-9a-f]+$").match(QString::fromLatin1(answer[1])).hasMatch());

        c.SendLines(ExtensionBlock(false, true));
        const QList<QByteArray> entry = c.UntilLine("#map .");
        QVERIFY(entry.contains("#ex-map size=40"));
        QVERIFY(entry.contains("#ex-map style=solid"));
        QVERIFY(entry.contains("#ex-notice land=" + Sjis("テスト島")));
        QVERIFY(entry.contains("#ex-notice area=" + Sjis("野原")));
        QVERIFY(entry.contains("#bgm field"));
        QVERIFY(entry.contains("#cond -------"));
        // The 200 near the end is the gold, which the gold and shop tests change; the second 40 is
        // the limit of the value that a spell lowers.
        QVERIFY(entry.contains("#status Alice                             120   120    40    40         0   200    12"
                               "    10     8     9"));
        // North-up 5 x 5 around (3, 6): rows y 3..7, columns x 1..5; the board's mark below the player and
        // the gold at (4, 5) ahead to the right.
        QByteArray flags(50, ' ');
        // Flags come in pairs, one pair for a cell, counted row by row. The board at (3, 7) is row
        // 4, column 2, so cell 4 * 5 + 2 = 22, and its mark is the second byte of the pair. The
        // gold at (4, 5) is row 2, column 3, so cell 13, first byte.
        flags[2 * 22 + 1] = '-';
        flags[2 * 13] = '.';
        QVERIFY(entry.contains(Map5('N', {"[/./[", "[[{[[", ":....", "..._.", ".+..@"}, flags)));
        // Figure positions count from the view's top left corner: column 2, row 0 with the view
        // starting at (1, 3) is the map square (3, 3).
        QVERIFY(entry.contains("#map C   2 0 F " + WorldText::Fixed("Merchant", 31) + " 20 "
                               + WorldText::Fixed("merchant", 15) + "   01"));

        // The character file keeps the new character.
        QFile file(dir.filePath("characters.txt"));
        // The world is still running and the player has not left, so the record must have been
        // written on entry and not just at exit.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\tAlice\t3\t6\t0\t"));
    }

    void registrationRefusals_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("message");
        // Differs from the registered "Alice" only in case, so names have to be compared without
        // regard to case.
        QTest::newRow("name taken") << QByteArray("alice") << QByteArray("00abcd") << Sjis("すでに使われています");
        QTest::newRow("not half-width") << Sjis("アリス") << QByteArray("00abcd") << Sjis("半角英数字");
        // One byte more than the 31-byte name field of the figure lines.
        QTest::newRow("too long") << QByteArray(32, 'a') << QByteArray("00abcd") << Sjis("半角英数字");
        QTest::newRow("bad code") << QByteArray("Bob") << QByteArray("xyz") << Sjis("手順");
    }
    void registrationRefusals()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient first;
        // Alice is registered for all rows though only the first needs her; a fresh directory for
        // each row keeps names from one row out of the next.
        QVERIFY(!Enter(first, world->Port(), "Alice").isEmpty());
        TestPracticeWorldClient c;
        QVERIFY(c.Connect(world->Port()));
        c.SendLines(RegistrationBlock(name, code));
        const QList<QByteArray> answer = c.UntilLine("#close");
        // A refusal is one message followed by "#close", and then the server ends the connection
        // itself.
        QCOMPARE(answer.size(), 2);
        QVERIFY(answer[0].contains(message));
        QVERIFY(c.WaitClosed());
    }

    void loginKnowsTheCharacterAgain()
    {
        QTemporaryDir dir;
        QByteArray id;
        {
            // The inner scope destroys the first world before the second starts on the same
            // directory, so what the second one knows can only come from the files.
            auto world = StartWorld(dir.path());
            TestPracticeWorldClient c;
            id = Enter(c, world->Port(), "Alice");
            c.SendLines({"go W", "exit"});
            // Waiting for "#close" makes sure that the step and the exit were handled before the
            // world is torn down.
            QVERIFY(!c.UntilLine("#close").isEmpty());
            QVERIFY(c.WaitClosed());
        }
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(c.Connect(world->Port()));
        // A returning player sends the identity in place of name and code, with the options in the
        // same block. The world must take all of it without waiting for an answer in between.
        c.SendLines({"#open " + id, "#version-cli 5200000", "#map-iv 20", "#status-iv 20", "#ex-map size=40",
                     "#ex-map style=solid", "#ex-switch dmmesg=on", "#ex-switch priv=on", "#ex-switch psy=on", "see"});
        const QList<QByteArray> answer = c.UntilLine("#map .");
        QVERIFY(answer.contains("#name Alice"));
        QVERIFY(answer.contains("#ex-switch psy=on"));
        // The step west was kept: the player stands at (2, 6) facing west, the view starts at column x 0.
        QByteArray flags(50, ' ');
        // The view now starts at x 0, so the same squares move one column to the right: the board
        // at (3, 7) becomes cell 4 * 5 + 3 = 23 and the gold at (4, 5) becomes cell 2 * 5 + 4 =
        // 14.
        flags[2 * 23 + 1] = '-';
        flags[2 * 14] = '.';
        QVERIFY(answer.contains(Map5('W', {"T[/./", "T[[{[", "T:...", "T..._", "T.+.."}, flags)));

        TestPracticeWorldClient stranger;
        QVERIFY(stranger.Connect(world->Port()));
        stranger.SendLines({"#open nobody", "see"});
        // An unknown identity gets one message and "#close"; no character is made for it.
        QCOMPARE(stranger.UntilLine("#close").size(), 2);
    }

    // The player stands in column 2, row 3 of the view. In the turning row, facing east, rows run
    // from x 6 down to x 2 and columns from y 4 to y 8. So the '{' at (3, 4), two rows above the
    // player with north up, shows up two columns to the player's left.
    void movementFollowsTheStyleAndSize_data()
    {
        QTest::addColumn<bool>("size57");
        QTest::addColumn<bool>("northUp");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("cells");
        // Turning right under the turning style: the map's top is east, the right side south.
        QTest::newRow("5x5 turn") << false << false << QByteArray("turn r")
                                  << Map5('E', {":....", "[..@.", "[._..", "{....", "[..+."}).left(68);
        // The view moves up with the player: a new row enters at the top and the other four are
        // those of the entry map, one row lower.
        QTest::newRow("5x5 solid step") << false << true << QByteArray("go N")
                                        << Map5('N', {"[|||[", "[/./[", "[[{[[", ":....", "..._."}).left(68);
        // The water at (4, 6) stops the step, yet the player turns: the facing letter becomes E
        // while the cells stay those of the entry map.
        QTest::newRow("5x5 blocked by water")
            << false << true << QByteArray("go E") << Map5('E', {"[/./[", "[[{[[", ":....", "..._.", ".+..@"}).left(68);
    }
    void movementFollowsTheStyleAndSize()
    {
        QFETCH(bool, size57);
        QFETCH(bool, northUp);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, cells);
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice", size57, northUp).isEmpty());
        c.SendLines({command});
        const QByteArray line = c.Next("#map M");
        QCOMPARE(line.left(68), cells);
    }

    void sevenBySevenMapCarriesFiguresMarksAndItems()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice", true, true).isEmpty());
        // The number answers the question that "put" raises, so it must follow directly; "see"
        // then asks for a map with the bread on the floor.
        c.SendLines({"put", "1", "see"});
        const QList<QByteArray> map = c.UntilLine("#m57 .");
        const QByteArray cells = Starting(map, "#m57 M").first();
        // 18 header bytes and 7 * 7 cells of two bytes: 18 + 98 = 116. Here the flags sit inside
        // the cell pairs, unlike the 5 x 5 line, which carries them at its end.
        QCOMPARE(cells.size(), 116);
        QCOMPARE(cells.left(18), QByteArray("#m57 M N          "));
        // The player's square (3, 3) holds the bread (item picture 7); the board below it carries the mark.
        auto flag = [&](int column, int row) { return quint8(cells[19 + 2 * (7 * row + column)]); };
        // The shift binds tighter than the bitwise or: 7 << 4 is 0x70, which with 0x80 gives 0xF0.
        // The mark below gives 0x88 in the same way, and a cell without either keeps a bare 0x80.
        QCOMPARE(flag(3, 3), quint8(0x80 | 7 << 4));
        QCOMPARE(flag(3, 4), quint8(0x80 | 1 << 3));
        QCOMPARE(flag(0, 0), quint8(0x80));
        // The first byte of the pair is the ground. Column 4, row 3 is the water at (4, 6), since
        // this view starts at (0, 3).
        QCOMPARE(cells[18 + 2 * (7 * 3 + 4)], '_');
        QVERIFY(map.contains("#m57 O       3 3 B Alice                           00 PLAYER            00"));
        QVERIFY(map.contains("#m57 O       3 0 F Merchant                        20 merchant          01"));
        QCOMPARE(map.back(), QByteArray("#m57 ."));
    }

    void twoFiguresInOneSquareShareAWideLine()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient a, b;
        QVERIFY(!Enter(a, world->Port(), "Alice", true, true).isEmpty());
        QVERIFY(!Enter(b, world->Port(), "Bob", true, true).isEmpty());
        a.Drain();
        b.SendLines({"see"});
        const QByteArray pair = b.Next("#m57 W");
        // A figure takes 61 bytes. The first starts at byte 13, and a gap of 7 puts the second at
        // 13 + 61 + 7 = 81, which ends the line at 142. The player who asked is listed before the
        // other one.
        QCOMPARE(pair.size(), 142);
        QCOMPARE(pair.mid(13, 19), QByteArray("3 3 B Bob          "));
        QCOMPARE(pair.mid(81, 19), QByteArray("3 3 B Alice        "));
    }

    void goldOnTheFloorIsPickedUp()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice", true, true).isEmpty());
        // The steps lead from (3, 6) over (3, 5) to (4, 5), the square with the gold, and stepping
        // on it brings the notice.
        c.SendLines({"go N", "go E"});
        QVERIFY(!c.Next(Sjis("足元に何か落ちている。")).isEmpty());
        // The second "get" shows that the first one emptied the square. The checks below follow
        // the order of sending: the find, the status with 200 + 15 = 215, then the refusal.
        c.SendLines({"get", "get"});
        QCOMPARE(c.Next(Sjis("/*color=gold*/")), Sjis("/*color=gold*/15 gp/*.*/ を拾った。"));
        QVERIFY(c.Next("#status ").contains("   215 "));
        QVERIFY(!c.Next(Sjis("ここには何も落ちていない。")).isEmpty());
    }

    void shopOffersPagesAndSells()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice").isEmpty());
        // Two steps north put the player at (3, 4), facing the Merchant at (3, 3).
        c.SendLines({"go N", "go N", "check", "look"});
        QList<QByteArray> menu = c.UntilLine("#s-edit");
        menu = menu.mid(menu.indexOf("#list"));
        // "#list", eight goods, the entry for the next page, "#end-list" and "#s-edit" make twelve
        // lines.
        QCOMPARE(menu.size(), 12);
        QCOMPARE(menu[1], "01 " + WorldText::Fixed(Sjis("パン"), 14) + "   8gp");
        QCOMPARE(menu[9], "09 " + Sjis("次のページへ"));
        QCOMPARE(menu[10], QByteArray("#end-list"));

        // A 9 means "next page" here because the first page offers it as an entry. On the second
        // page the same number is the ninth article, so its meaning depends on the page shown.
        c.SendLines({"9", ""});
        menu = c.UntilLine("#s-edit");
        menu = menu.mid(menu.indexOf("#list"));
        QCOMPARE(menu.size(), 7);
        QCOMPARE(menu[1], "09 " + WorldText::Fixed(Sjis("守りの護符"), 14) + " 120gp");

        c.SendLines({"9", ""});
        QVERIFY(c.Next(Sjis("/*color=saddle brown*/守りの護符")).endsWith(Sjis("（120 gp）")));
        // The amulet costs 120, and 200 - 120 leaves the 80 at the end of this status line.
        QVERIFY(c.Next("#status ")
                    .startsWith("#status Alice                             120   120    40    40"
                                "         0    80"));
        // Several numbers parted by commas buy several goods in one answer, and a line comes back
        // for both of them.
        c.SendLines({"check", "1,3", ""});
        c.Next(Sjis("/*color=saddle brown*/パン"));
        c.Next(Sjis("/*color=saddle brown*/毒消し草"));
        // By now less than 80 gold is left. The refusal names the article that could not be paid
        // for.
        c.SendLines({"check", "11", ""});
        QVERIFY(c.Next(Sjis("お金が足りない。")).contains(Sjis("水晶玉")));
    }

    void boardIsWrittenReadAndErased()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice").isEmpty());
        // Everything between "write" and the single "." is text, including the empty line; "read"
        // is a command again.
        c.SendLines({"go S", "write", "/*style=bold*/hello/*style=.*/", "", "second line", ".", "read"});
        c.Next(Sjis("/*color=saddle brown*/掲示板に書き込んだ。"));
        QList<QByteArray> board = c.Until([](const QByteArray& l) { return l.contains("second line"); });
        // The empty line survives as a line of its own, and a style reset closes each line so that
        // markup opened in a note cannot run on into what follows.
        QCOMPARE(board.mid(board.size() - 4),
                 QList<QByteArray>({"/*color=navy blue*/No.1 Alice/*.*/", "  /*style=bold*/hello/*style=.*//*.*/",
                                    "  /*.*/", "  second line/*.*/"}));
        QFile saved(dir.filePath("board.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A note is one line of the file: the author and then the text lines, parted by tabs. The
        // two tabs in a row are the empty line.
        QCOMPARE(saved.readAll(), QByteArray("Alice\t/*style=bold*/hello/*style=.*/\t\tsecond line\n"));

        c.SendLines({"erase", "read"});
        c.Next(Sjis("自分の書き込みを消した。"));
        QVERIFY(!c.Next(Sjis("（何も書かれていない）")).isEmpty());
        // Away from the board "read" is refused at once, but "write" still collects text up to the
        // "." before it is refused. The "exit" in between is therefore text and must not end the
        // session; the "look" further down proves that the player is still there.
        c.SendLines({"go N", "read", "write", "exit", "."});
        QVERIFY(!c.Next(Sjis("ここに掲示板はない。")).isEmpty());
        QVERIFY(c.Next(Sjis("ここに掲示板はない。書いた紙")).size() > 0);
        c.SendLines({"look"});
        QVERIFY(!c.Next(Sjis("/*color=dark green style=bold*/野原")).isEmpty());
    }

    void eagleEyeSendsFifteenRows()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice", true, true).isEmpty());
        c.SendLines({"cast", "Eagle eye"});
        const QList<QByteArray> block = c.UntilLine("#ex-eagleeye end");
        const QList<QByteArray> eagle = block.mid(block.indexOf("#ex-eagleeye start"));
        // A start line, fifteen rows and an end line.
        QCOMPARE(eagle.size(), 17);
        // The player at (3, 6) is in the middle, at column 7 of row 7, so a column shows x =
        // column - 4. Columns 0 to 3 lie outside the map and show '?', column 4 is the tree at x
        // 0. The X is the second byte of the player's own pair, and the water at x 4 follows it.
        QCOMPARE(eagle[8], QByteArray("#ex-eagleeye M 14 07 ? ? ? ? T      X_     :     = "));
        // Row 0 would be y = 6 - 7 = -1, which is off the map, so it is unknown from end to end.
        QCOMPARE(eagle[1], "#ex-eagleeye M 14 00 " + QByteArray("? ").repeated(15));
        // The spell took 5 of the 40 points.
        QVERIFY(c.Next("#status ").contains("   35    40"));
        c.SendLines({"cast", "Fireball"});
        QVERIFY(!c.Next(Sjis("「Fireball」という呪文は知らない。")).isEmpty());
    }

    void talkReachesOthersAndTheUserList()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient a, b;
        QVERIFY(!Enter(a, world->Port(), "Alice").isEmpty());
        QVERIFY(!Enter(b, world->Port(), "Bob").isEmpty());
        a.SendLines({"#ulist"});
        // Waits for the second entry, since the list comes as separate lines. The number shown
        // there is the one that "priv" takes.
        QCOMPARE(Starting(a.Until([](const QByteArray& l) { return l.startsWith("#user 0002"); }), "#user"),
                 QList<QByteArray>({"#user 0001 Alice", "#user 0002 Bob"}));
        a.SendLines({"*/*color=red*/hello", "priv 2 psst", "action waves"});
        // The speaker's own markup is passed on after the name, whose style is closed first. The
        // three kinds of speech are read in the order they were sent, as Next drops what it skips.
        QCOMPARE(b.Next(Sjis("/*color=purple")),
                 Sjis("/*color=purple style=bold*/Aliceの叫び/*.*/：/*color=red*/hello"));
        QCOMPARE(b.Next(Sjis("/*color=magenta")), Sjis("/*color=magenta style=bold*/Aliceからの私語/*.*/：psst"));
        QCOMPARE(b.Next(Sjis("/*color=sienna")), QByteArray("/*color=sienna*/* Alice waves/*.*/"));
        a.SendLines({"priv 99 nobody"});
        QVERIFY(!a.Next(Sjis("その番号の冒険者はいない。")).isEmpty());
    }

    void lagAndHelpAndExit()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world->Port(), "Alice").isEmpty());
        // The world answers with "#lag" and waits for the client's "#end-lag"; only then can it
        // report the time between the two.
        c.SendLines({"lag"});
        QCOMPARE(c.Next("#lag"), QByteArray("#lag"));
        c.SendLines({"#end-lag"});
        QVERIFY(c.Next(Sjis("/*color=gray*/ラグ: ")).endsWith(Sjis(" ミリ秒/*.*/")));

        c.SendLines({"help"});
        const QByteArray web = c.Next("#web ");
        QCOMPARE(web, "#web http://127.0.0.1:" + QByteArray::number(world->HttpPort()) + "/help.html");
        QTcpSocket http;
        http.connectToHost(QHostAddress::LocalHost, world->HttpPort());
        http.write("GET /help.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray page;
        // The macro evaluates this expression again and again while the event loop runs, so +=
        // gathers the page piece by piece and the server in this process gets its turn to send it.
        QTRY_VERIFY((page += http.readAll()).contains("</html>"));
        QVERIFY(page.startsWith("HTTP/1.0 200 OK\r\n"));
        QVERIFY(page.contains("Content-Type: text/html; charset=utf-8"));
        QVERIFY(page.contains("VORN"));

        c.SendLines({"exit"});
        // After the exit no further directive may follow "#close"; the longer wait gives a late
        // one the time to show up.
        QCOMPARE(Starting(c.Drain(300), "#").last(), QByteArray("#close"));
        QVERIFY(c.WaitClosed());
    }

    void lookNamesTheGroundOfTheTileSheet()
    {
        // Bare ground on the snow sheet is snow; the grass ahead lies in an area of the default sheet.
        QTemporaryDir dir;
        QFile file(dir.filePath("snow.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Both areas cover the start at (1, 2), and the snow one is expected to hold there. The
        // square ahead, (2, 2), lies outside it, as its last column is x 1.
        file.write("land テスト島\narea 0 0 1 4 field snow 雪原\narea 0 0 4 4 field default 野原\nstart 1 2 E\n"
                   "arrival 1 2 E\nmap\nTTTTT\nT.::T\nT.::T\nT.::T\nTTTTT\n");
        // Closing writes out the buffered text; the world opens the file by name and would
        // otherwise find it empty or cut short.
        file.close();
        // Options are filled in by hand because StartWorld would replace the world file with the
        // shared one.
        CWorldOptions o;
        o.worldFile = file.fileName();
        o.dataDir = dir.path();
        o.wanderMs = 0;
        o.port = 0;  // a free port from the system, never the default one a running world holds
        CWorldServer world(o);
        QString error;
        QVERIFY2(world.Start(&error), qPrintable(error));
        TestPracticeWorldClient c;
        QVERIFY(!Enter(c, world.Port(), "Alice").isEmpty());
        c.SendLines({"look"});
        QVERIFY(c.Next(Sjis("/*color=dark green style=bold*/")).endsWith(Sjis("足元は雪の地面、前には草地が見える。")));
    }

    void helpServerAnswersOnlyItsPage_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("root") << QByteArray("GET / HTTP/1.0\r\n\r\n") << QByteArray("HTTP/1.0 200 OK");
        QTest::newRow("other path") << QByteArray("GET /../etc/passwd HTTP/1.0\r\n\r\n") << QByteArray("HTTP/1.0 404");
        QTest::newRow("post") << QByteArray("POST /help.html HTTP/1.0\r\n\r\n") << QByteArray("HTTP/1.0 405");
    }
    void helpServerAnswersOnlyItsPage()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, status);
        // Works on the raw request head without a socket or a running world. Only the start of the
        // answer is compared, so the wording after the status code is free to change.
        QVERIFY(CHelpHttpServer::Answer(head).startsWith(status));
    }

    void portalHandsThePlayerToThePeer()
    {
        QTemporaryDir dirA, dirB;
        QTemporaryDir traceDir;
        CWorldOptions a;
        a.peerHost = "127.0.0.1";
        a.peerSecret = "s3cret";
        a.traceFile = traceDir.filePath("trace.txt");
        // B has to run first, because A needs B's port. The lambda copies the shared options
        // before peerPort is set and changes only the land name, by which the player's arrival is
        // recognised later.
        auto worldB = StartWorld(dirB.path(), 0, [&] {
            CWorldOptions b = a;
            b.land = Sjis("北の島");
            return b;
        }());
        a.peerPort = worldB->Port();
        auto worldA = StartWorld(dirA.path(), 0, a);

        TestPracticeWorldClient c;
        const QByteArray id = Enter(c, worldA->Port(), "Alice");
        // From (3, 6) to the portal at (7, 2): east along row 5, then north.
        c.SendLines({"go N", "go E", "go E", "go E", "go E", "go N", "go N", "go N"});
        const QByteArray target = "127.0.0.1 " + QByteArray::number(worldB->Port());
        // Stepping on the portal does not move the player yet; the client is told where to go and
        // stays connected to A until the hand-over is complete.
        QCOMPARE(c.Next("#ch-srv "), "#ch-srv " + target);

        TestPracticeWorldClient pending;
        QVERIFY(pending.Connect(worldB->Port()));
        // The client reserves its place over a second connection before it lets go of the first. B
        // accepts the identity here, so it already knows of the player before "#trans" is sent.
        pending.SendLines({"#reserve " + id});
        QCOMPARE(pending.Next("#"), QByteArray("#rsv-ok"));
        // A target other than the one offered is refused without spoiling the hand-over: the right
        // one still works afterwards.
        c.SendLines({"#trans 127.0.0.1 1"});
        QCOMPARE(c.Next("#trs-"), QByteArray("#trs-no"));
        c.SendLines({"#trans " + target});
        QCOMPARE(c.Next("#trs-"), QByteArray("#trs-ok"));
        // The confirmation goes to both worlds: A then closes its connection, and B lets the
        // player in on the reserved one.
        c.SendLines({"#ch-srv-ok"});
        QVERIFY(c.WaitClosed());

        // No name, code or "#open" is needed, since the reservation has tied this connection to
        // the character.
        pending.SendLines({"#ch-srv-ok", "#version-cli 5200000", "#map-iv 20", "#status-iv 20"});
        pending.SendLines(ExtensionBlock(false, true));
        const QList<QByteArray> arrival = pending.UntilLine("#map .");
        QVERIFY(arrival.contains("#ex-notice land=" + Sjis("北の島")));
        // Arrived at (9, 6) facing north.
        QVERIFY(Starting(arrival, "#map M N").size() == 1);
        pending.SendLines({"exit"});
        pending.UntilLine("#close");
        QVERIFY(pending.WaitClosed());
        QFile fileB(dirB.filePath("characters.txt"));
        QVERIFY(fileB.open(QIODevice::ReadOnly));
        // The identity given by A is kept in B's records, with the arrival square as the position.
        QVERIFY(fileB.readAll().contains(id + "\tAlice\t9\t6\t"));

        // A reservation is used once; a forged hand-over without the secret is refused.
        TestPracticeWorldClient again;
        QVERIFY(again.Connect(worldB->Port()));
        again.SendLines({"#reserve " + id});
        QVERIFY(again.Next("/*").contains(Sjis("予約が見つかりません")));
        TestPracticeWorldClient forger;
        QVERIFY(forger.Connect(worldB->Port()));
        // The first word is the shared secret and the rest is a complete character record, so that
        // the refusal can be put down to the secret.
        forger.SendLines(
            {"#peer-arrive wrong " + id + "\tAlice\t1\t1\t0\t1\t1\t1\t1\t0\t99999\t1\t1\t1\t1\t\t-------"});
        QCOMPARE(forger.Next("#peer-"), QByteArray("#peer-no"));

        // Both worlds write to this one file, as B's options are a copy of A's. The trace names
        // the directive but must leave out its arguments, which carry the secret.
        QFile trace(a.traceFile);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        const QByteArray traced = trace.readAll();
        QVERIFY(traced.contains(" < #peer-arrive\n"));
        QVERIFY(!traced.contains("s3cret"));
    }

    void worldFileMistakesAreReported_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // Errors found while reading name the line, counted from 1. The missing map and the
        // squares that are not open ground have no line number. A plain literal fits this column
        // because Qt Test stores it as a QString.
        QTest::newRow("unknown word") << QByteArray("lake 1 1\nmap\n..\n") << "line 1: unknown word \"lake\"";
        QTest::newRow("no map") << QByteArray("land X\n") << "the world has no map";
        // The x comes first: 1 0 is the second character of the only row, a '#'.
        QTest::newRow("start in a wall") << QByteArray("start 1 0 N\nmap\n.#\n")
                                         << "the start and arrival squares must be open ground";
        QTest::newRow("gold in a wall") << QByteArray("gold 1 0 5\nmap\n.#\n")
                                        << "nothing can lie at 1 0: it is not open ground";
        QTest::newRow("no such item") << QByteArray("item 0 0 99\nmap\n.#\n") << "line 1: cannot read \"item 0 0 99\"";
        QTest::newRow("npc kind not hex")
            << QByteArray("npc cat 0 0 S zz - Cat\nmap\n.\n") << "line 1: cannot read \"npc cat 0 0 S zz - Cat\"";
    }
    void worldFileMistakesAreReported()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        CWorldMap map;
        QString message;
        // The parser is called directly, without a server. It must both return false and fill in
        // the message.
        QVERIFY(!map.Parse(text, &message));
        QCOMPARE(message, error);
    }

    void badInputHarmsNoOne()
    {
        QTemporaryDir dir;
        auto world = StartWorld(dir.path());
        TestPracticeWorldClient good, bad;
        QVERIFY(!Enter(good, world->Port(), "Alice").isEmpty());
        QVERIFY(!Enter(bad, world->Port(), "Mallory").isEmpty());
        // One line far beyond what the world takes. It is answered with a message, and the
        // connection has to survive for the next checks.
        bad.Send(QByteArray(100000, 'x') + "\n");
        QVERIFY(bad.Next("/*color=gray*/").contains(Sjis("長すぎる")));
        // The first line ends in a lead byte without its trail byte; the second holds two bytes
        // that belong to no character.
        bad.Send("go \x81\n\xff\xfe\n");
        QVERIFY(bad.Next("/*color=gray*/").contains(Sjis("読めない")));
        // Values out of range, missing arguments, unknown words and hand-over steps that were
        // never begun. No answers are checked; what counts is that Alice's session is untouched.
        bad.SendLines({"#ex-map size=99", "#map-iv 0", "go", "go Q", "turn x", "pay -5", "pay 999999", "zzz", "9",
                       "#trs-ok", "#ch-srv-ok", "#trans x", "cast", ""});
        // The block has no line feed at its end, so the "xx" stays in the world's buffer and joins
        // the text sent next into a single line.
        bad.Send("go E\r\ngo W\rxx");
        // A carriage return inside speech would end the line early at another client and start a directive.
        bad.Send("hi\r#close \r\n");
        bad.Drain();
        for (const QByteArray& line : good.Drain())
            QVERIFY2(!line.contains('\r') && !line.startsWith("#close"), line.constData());
        // Drops the connection without "exit", as a crashed client would. The world must go on
        // serving Alice, who then lists the users and takes a step.
        bad.Socket().abort();

        good.SendLines({"#ulist"});
        QCOMPARE(Starting(good.Until([](const QByteArray& l) { return l.startsWith("#user"); }), "#user").size(), 1);
        good.SendLines({"go N"});
        QVERIFY(!good.Next("#map .").isEmpty());
    }

    // What the world takes as text, at the edges of the code page: printable ASCII and tab, the
    // half-width kana 0xA1-0xDF, and pairs of a lead byte (0x81-0x9F, 0xE0-0xFC) with a trail byte
    // (0x40-0x7E, 0x80-0xFC).
    void textAtTheEdges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        QTest::newRow("blank and tilde") << QByteArray(" ~") << true;
        QTest::newRow("tab") << QByteArray("a\tb") << true;
        QTest::newRow("0x7F") << QByteArray("a\x7F") << false;
        QTest::newRow("0x1F") << QByteArray("\x1F") << false;
        QTest::newRow("CR") << QByteArray("a\rb") << false;
        QTest::newRow("0x80 alone") << QByteArray("\x80") << false;
        QTest::newRow("0xA0 alone") << QByteArray("\xA0") << false;
        // Two single-byte characters side by side. They must not be taken for a lead byte and its
        // trail.
        QTest::newRow("0xA1 and 0xDF, half-width kana") << QByteArray("\xA1\xDF") << true;
        QTest::newRow("0xFD alone") << QByteArray("\xFD") << false;
        // Four pairs that join the ends of both lead ranges with the lowest and highest trail
        // bytes: 81 40, 9F FC, E0 40 and FC 40.
        QTest::newRow("first and last lead bytes") << QByteArray("\x81\x40\x9F\xFC\xE0\x40\xFC\x40") << true;
        QTest::newRow("trail 0x7E") << QByteArray("\x81\x7E") << true;
        // 0x7F is the gap between the two trail ranges; the rows before and after test its
        // neighbours 0x7E and 0x80.
        QTest::newRow("0x7F is no trail byte") << QByteArray("\x81\x7F") << false;
        QTest::newRow("trail 0x80") << QByteArray("\x81\x80") << true;
        QTest::newRow("0x3F is no trail byte") << QByteArray("\x81\x3F") << false;
        QTest::newRow("0xFD is no trail byte") << QByteArray("\x81\xFD") << false;
        // If the line feed counted as a trail byte, a stray lead byte could swallow the end of a
        // line.
        QTest::newRow("a control byte is no trail byte") << QByteArray("\x81\n") << false;
        QTest::newRow("lead byte at the end") << QByteArray("ab\x81") << false;
        // Followed by a valid trail byte, so the refusal can only come from the first byte.
        QTest::newRow("0xA0 is no lead byte") << QByteArray("\xA0\x40") << false;
        QTest::newRow("0xFD is no lead byte") << QByteArray("\xFD\x40") << false;
    }
    void textAtTheEdges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, text);
        QCOMPARE(WorldText::IsValidSjis(bytes), text);
    }
};

// Creates a QCoreApplication without a GUI; sockets and timers need its event loop. The class is
// declared in this source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestPracticeWorld)
#include "TestPracticeWorld.moc"
