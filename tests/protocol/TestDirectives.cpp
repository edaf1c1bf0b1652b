#include "RecordingScreen.h"
#include "ResetApp.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QTemporaryDir>
#include <functional>
#include <QtTest>

// What each directive does, and the receive and send echoes, fed through ReceiveChunk without a server.
class TestDirectives : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void catalogue_data();
    void catalogue();
    void stateChanges_data();
    void stateChanges();
    void selectionList_data();
    void selectionList();
    void choicePromptWithoutList();
    void echoes_data();
    void echoes();
    void chunkWhileALineIsHandled();

private:
    // Held as a member so that the program folder given to theApp() exists for as long as the test
    // runs.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Documents and theApp().music hold its address, so it is reset by assignment and not replaced
    // by a new object.
    RecordingScreen m_screen;
};

void TestDirectives::init()
{
    m_folder = ResetAppWithoutLog();
    m_screen = RecordingScreen();
}

void TestDirectives::catalogue_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("calls");
    const auto none = QByteArrayList();
    // Sends show up through the send echo, which is on here.
    QTest::newRow("#lag") << QByteArray("#lag") << QByteArrayList{"DisplayPlainLine <SEND> [#end-lag]"};
    QTest::newRow("#lag with payload") << QByteArray("#lag 123")
                                       << QByteArrayList{"DisplayPlainLine <SEND> [#end-lag]"};
    QTest::newRow("#m57") << QByteArray("#m57 ab") << QByteArrayList{"Map57Line #m57 ab"};
    QTest::newRow("#map") << QByteArray("#map 1") << QByteArrayList{"MapLine #map 1"};
    QTest::newRow("#status") << QByteArray("#status 1 2") << QByteArrayList{"SetStatus #status 1 2"};
    QTest::newRow("#cond") << QByteArray("#cond 3")
                           << QByteArrayList{"SetPlayerCondition #cond 3", "SetConditions #cond 3"};
    QTest::newRow("#name") << QByteArray("#name Alice")
                           << QByteArrayList{"SetPlayerName #name Alice", "SetCaption VORN : Alice", "OpenLogFile"};
    QTest::newRow("#remap") << QByteArray("#remap") << none;
    QTest::newRow("#list") << QByteArray("#list")
                           << QByteArrayList{"SetListCapturing on", "ClearSelectionList", "ShowSelectionList show"};
    QTest::newRow("#end-list") << QByteArray("#end-list")
                               << QByteArrayList{"SetListCapturing off", "ShowSelectionList hide"};
    QTest::newRow("#s-edit") << QByteArray("#s-edit") << QByteArrayList{"FocusSelectionList"};
    QTest::newRow("#mapset") << QByteArray("#mapset 2") << QByteArrayList{"SetTileSet #mapset 2"};
    QTest::newRow("#bgm") << QByteArray("#bgm town") << QByteArrayList{"PlayMusic town"};
    QTest::newRow("#bgm alone") << QByteArray("#bgm") << QByteArrayList{"PlayMusic "};
    QTest::newRow("#version-srv") << QByteArray("#version-srv 1") << none;
    QTest::newRow("#x") << QByteArray("#x")
                        << QByteArrayList{"DisplayLine " + Sjis::fromUnicode(u"サーバへの接続は中断されました。\n"),
                                          "SetCaption " + Sjis::fromUnicode(u"VORN (切断) : "), "StopMusic",
                                          "CloseLogFile"};
    QTest::newRow("#close") << QByteArray("#close")
                            << QByteArrayList{"DisplayLine " + Sjis::fromUnicode(u"サーバへの接続が切断されました。\n"),
                                              "SetCaption " + Sjis::fromUnicode(u"VORN (切断) : "), "StopMusic",
                                              "CloseLogFile"};
    QTest::newRow("#ch-srv") << QByteArray("#ch-srv 127.0.0.1 1") << none;
    QTest::newRow("#rsv-ok") << QByteArray("#rsv-ok")
                             << QByteArrayList{"DisplayPlainLine <SEND> [#trans 127.0.0.1 20017]"};
    QTest::newRow("#trs-no") << QByteArray("#trs-no") << none;
    QTest::newRow("#trs-ok") << QByteArray("#trs-ok") << none;
    QTest::newRow("#set-user-id")
        << QByteArray("#set-user-id u9")
        << QByteArrayList{
               "SetPlayerName #name ",
               "DisplayPlainLine <SEND> [#ex-map size=57\n#ex-switch eagleeye=form\n#ex-map style=solid\nsee\n]",
               "OpenLogFile"};
    QTest::newRow("#ex-notice area") << QByteArray("#ex-notice area=Forest") << QByteArrayList{"SetMapCaption Forest"};
    QTest::newRow("#ex-notice land") << QByteArray("#ex-notice land=North") << none;
    QTest::newRow("#web") << QByteArray("#web http://example.org/")
                          << QByteArrayList{"OpenWebPage http://example.org/"};
    QTest::newRow("#end-mg") << QByteArray("#end-mg") << QByteArrayList{"ShowSelectionList hide"};
    QTest::newRow("#user") << QByteArray("#user 0012 Alice") << QByteArrayList{"AddUser 0012 Alice"};
    for (const char* keyword : {"#more", "#end-more", "#attack", "#end-at", "#magic", "#enter-win", "#leave-win",
                                "#m-edit", "#.", "#$", "#end-edit", "#ex-switch"})
        QTest::newRow(keyword) << QByteArray(keyword) + " x" << none;
    QTest::newRow("#ex-map size=40") << QByteArray("#ex-map size=40") << QByteArrayList{"ClearPlayerCondition"};
    QTest::newRow("#ex-map size=57") << QByteArray("#ex-map size=57") << none;
    QTest::newRow("#ex-eagleeye start") << QByteArray("#ex-eagleeye start") << QByteArrayList{"OpenSurroundMap"};
    QTest::newRow("#ex-eagleeye started") << QByteArray("#ex-eagleeye started") << QByteArrayList{"OpenSurroundMap"};
    QTest::newRow("#ex-eagleeye endless") << QByteArray("#ex-eagleeye endless") << QByteArrayList{"RepaintSurroundMap"};
    QTest::newRow("#ex-eagleeye row") << QByteArray("#ex-eagleeye 0 1 2") << QByteArrayList{"AddSurroundMapRow 0 1 2"};
    // Outside the catalogue: shown as it stands.
    QTest::newRow("#mapx") << QByteArray("#mapx 1") << QByteArrayList{"DisplayPlainLine #mapx 1"};
    QTest::newRow("#LAG") << QByteArray("#LAG") << QByteArrayList{"DisplayPlainLine #LAG"};
    QTest::newRow("#") << QByteArray("#") << QByteArrayList{"DisplayPlainLine #"};
    QTest::newRow("markup kept") << QByteArray("#what /*cl=red*/x")
                                 << QByteArrayList{"DisplayPlainLine #what /*cl=red*/x"};
}

void TestDirectives::catalogue()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, calls);
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetMusicPlayer(&m_screen);
    m_screen.Follow(doc);
    doc.ToggleEcho(SessionState::SendEcho);
    doc.ReceiveChunk(line + '\n');
    QCOMPARE(m_screen.calls, calls);
}

// Solid is stored as 1 and turn as 0. The test starts from 1, so a row expecting 1 says "set to
// solid" or "left alone", and only "turn" expects a change.
void TestDirectives::stateChanges_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("mapStyle");
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<QByteArray>("land");
    QTest::newRow("style solid") << QByteArray("#ex-map style=solid") << 1 << QByteArray() << QByteArray();
    QTest::newRow("style turn") << QByteArray("#ex-map style=turn") << 0 << QByteArray() << QByteArray();
    QTest::newRow("style unknown") << QByteArray("#ex-map style=x") << 1 << QByteArray() << QByteArray();
    QTest::newRow("size 50") << QByteArray("#ex-map size=50") << 1 << QByteArray() << QByteArray();
    QTest::newRow("area") << QByteArray("#ex-notice area=Forest") << 1 << QByteArray("Forest") << QByteArray();
    QTest::newRow("land") << QByteArray("#ex-notice land=North") << 1 << QByteArray() << QByteArray("North");
    QTest::newRow("neither") << QByteArray("#ex-notice sea=Blue") << 1 << QByteArray() << QByteArray();
}

void TestDirectives::stateChanges()
{
    QFETCH(QByteArray, line);
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetMusicPlayer(&m_screen);
    // A style in effect before the line, so that "unchanged" and "reset" differ.
    doc.DispatchDirective("#ex-map style=solid");
    doc.DispatchDirective(line);
    QTEST(doc.session().mapStyle, "mapStyle");
    QTEST(doc.session().areaName, "area");
    QTEST(doc.session().landName, "land");
}

// With list_sel on, the lines between "#list" and "#end-list" become list rows and stay out of the
// log. With it off they are shown as normal text.
void TestDirectives::selectionList_data()
{
    QTest::addColumn<bool>("listSel");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<QByteArrayList>("log");
    QTest::addColumn<QByteArrayList>("listCalls");
    QTest::newRow("rows captured") << true << QByteArray("#list\na\nb\n#end-list\n") << QByteArrayList{"a", "b"}
                                   << QByteArrayList{}
                                   << QByteArrayList{"ShowSelectionList show", "SelectFirstListRow"};
    // The list is shown as soon as "#list" arrives, before it is known whether rows follow, so an
    // empty one has to be hidden again at "#end-list".
    QTest::newRow("empty list hidden") << true << QByteArray("#list\n#end-list\n") << QByteArrayList{}
                                       << QByteArrayList{}
                                       << QByteArrayList{"ShowSelectionList show", "ShowSelectionList hide"};
    // With the setting off not even the hide calls are made, neither at "#end-list" nor at
    // "#end-mg".
    QTest::newRow("list_sel off") << false << QByteArray("#list\na\nb\n#end-list\n#end-mg\n") << QByteArrayList{}
                                  << QByteArrayList{"a", "b"} << QByteArrayList{};
}

void TestDirectives::selectionList()
{
    QFETCH(bool, listSel);
    QFETCH(QByteArray, chunk);
    theApp().settings.Set(&SettingValues::list_sel, listSel);
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetMusicPlayer(&m_screen);
    doc.ReceiveChunk(chunk);
    QTEST(m_screen.listRows, "rows");
    QTEST(m_screen.Log(), "log");
    QByteArrayList listCalls;
    for (const QByteArray& call : m_screen.calls) {
        if (call.startsWith("ShowSelectionList") || call.startsWith("SelectFirstListRow"))
            listCalls << call;
    }
    QTEST(listCalls, "listCalls");
}

void TestDirectives::choicePromptWithoutList()
{
    theApp().settings.Set(&SettingValues::list_sel, false);
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetMusicPlayer(&m_screen);
    doc.ToggleEcho(SessionState::SendEcho);
    doc.ReceiveChunk("#s-edit\n");
    QVERIFY(doc.choicePrompt());
    QVERIFY(doc.KeyCommand(0x64));  // number pad 4
    QVERIFY(!doc.choicePrompt());
    QVERIFY(doc.KeyCommand(0x64));
    QCOMPARE(m_screen.Log(), (QByteArrayList{"<SEND> [4]", "<SEND> [go l]"}));
    // Any command clears the prompt, also the answer to "#lag".
    doc.ReceiveChunk("#s-edit\n#lag\n");
    QVERIFY(!doc.choicePrompt());
}

// The place of the receive echo depends on the line: before a text line, but after a directive,
// including an unknown one that is shown as text.
void TestDirectives::echoes_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArrayList>("log");
    // Stored as int because the column is declared as int and QtTest checks the type of each value
    // added to a row.
    const int resv = SessionState::ReceiveEcho;
    QTest::newRow("text line") << resv << QByteArray("hello\n") << QByteArrayList{"<RESV> [hello]", "hello"};
    QTest::newRow("empty line") << resv << QByteArray("\n") << QByteArrayList{"<RESV> []", ""};
    QTest::newRow("swallowed directive") << resv << QByteArray("#remap\n") << QByteArrayList{"<RESV> [#remap]"};
    // The reverse order of "text line" above: the line starts with "#", so it is handled first and
    // echoed afterwards.
    QTest::newRow("unknown directive") << resv << QByteArray("#zz 1\n") << QByteArrayList{"#zz 1", "<RESV> [#zz 1]"};
    // A directive is echoed after it has been handled, with what it sent before the echo.
    QTest::newRow("directive after its effect") << (resv | SessionState::SendEcho) << QByteArray("#lag\n")
                                                << QByteArrayList{"<SEND> [#end-lag]", "<RESV> [#lag]"};
    // The one row where the echo lacks the keyword: "#ch-srv" is echoed as its payload alone.
    QTest::newRow("change of server shows the payload")
        << resv << QByteArray("#ch-srv 127.0.0.1 1\n") << QByteArrayList{"<RESV> [127.0.0.1 1]"};
    // "#" counts only as the first character. After a blank the line is text, so its echo comes
    // first and the blank is kept.
    QTest::newRow("text line starting with a blank")
        << resv << QByteArray(" #map\n") << QByteArrayList{"<RESV> [ #map]", " #map"};
    QTest::newRow("send echo only") << int(SessionState::SendEcho) << QByteArray("#rsv-ok\n")
                                    << QByteArrayList{"<SEND> [#trans 127.0.0.1 20017]"};
    // "#lag" still gets its answer, but with the flags at 0 no trace of it reaches the log.
    QTest::newRow("echoes off") << 0 << QByteArray("a\n#remap\n#lag\n") << QByteArrayList{"a"};
}

void TestDirectives::echoes()
{
    QFETCH(int, flags);
    QFETCH(QByteArray, chunk);
    CVORNDoc doc(theApp().settings, theApp().programFolder, &m_screen);
    doc.SetMusicPlayer(&m_screen);
    for (const SessionState::EchoBits echo : {SessionState::ReceiveEcho, SessionState::SendEcho}) {
        if (flags & echo)
            doc.ToggleEcho(echo);
    }
    doc.ReceiveChunk(chunk);
    QTEST(m_screen.Log(), "log");
}

// A chunk read while a game line is handled (an event loop that the screen runs, a message box) moves
// the receive buffer under the line: the calls after it still get the line's bytes, and every line
// comes in the order received.
void TestDirectives::chunkWhileALineIsHandled()
{
    struct NestingScreen : RecordingScreen
    {
        std::function<void()> whileShown;
        QByteArrayList gameLines;
        void DisplayLine(QByteArrayView text) override
        {
            RecordingScreen::DisplayLine(text);
            if (auto run = std::exchange(whileShown, nullptr))
                run();
        }
        void GameLineReceived(QByteArrayView text) override { gameLines << text.toByteArray(); }
    } screen;
    CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
    // The first line leaves room at the front of the buffer; the nested chunks use it, where the
    // line being handled was.
    doc.ReceiveChunk(QByteArray(4000, 'z') + '\n');
    const QByteArray fill(3990, 'p');
    screen.whileShown = [&] {
        doc.ReceiveChunk("nested\n");
        doc.ReceiveChunk(fill + "\npartial line");
    };
    doc.ReceiveChunk("first line\nsecond\n");
    doc.ReceiveChunk(" ends\n");
    QCOMPARE(screen.Log(),
             (QByteArrayList{QByteArray(4000, 'z'), "first line", "second", "nested", fill, "partial line ends"}));
    QCOMPARE(screen.gameLines,
             (QByteArrayList{QByteArray(4000, 'z'), "second", "nested", fill, "first line", "partial line ends"}));
}

// The recording screen needs no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDirectives)
#include "TestDirectives.moc"
