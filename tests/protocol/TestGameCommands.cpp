#include "core/SettingValues.h"
#include "core/CommandIds.h"
#include "protocol/CGameCommands.h"
#include "protocol/ISessionCommands.h"
#include "RecordingScreen.h"

#include <QtTest>

namespace {

// Bits for the flags column, which can be added up in one int: 2 | 8 = 10 is the large map in
// solid style. A scoped enum has no | or & of its own, hence the int() casts where they are used.
enum class Keys { NoteKey = 1, M57 = 2, MapKey = 4, Solid = 8, Choice = 16 };

// Records what is sent, beside the screen's calls.
class SendingSession final : public ISessionCommands
{
public:
    SendingSession(QList<QByteArray>& sent, RecordingScreen& screen) : m_sent(sent), m_screen(screen) { }

    void SendCommand(const QByteArray& text) override
    {
        m_sent << text;
        m_screen.calls << "send";
    }
    bool KeyCommand(int) override { return false; }
    void ConnectToServer() override { }
    void Disconnect() override { }
    const SessionState& session() const override { return m_session; }
    void ToggleEcho(SessionState::EchoBits) override { }
    bool OnOpenDocument(const QString&) override { return false; }
    bool SaveDocument(const QString&) override { return false; }
    void SelectCharacter(const QByteArray&) override { }

private:
    QList<QByteArray>& m_sent;
    RecordingScreen& m_screen;
    SessionState m_session;
};

}

class TestGameCommands : public QObject
{
    Q_OBJECT

    RecordingScreen screen;
    QList<QByteArray> sent;
    SendingSession send{sent, screen};

private slots:
    void init()
    {
        screen = RecordingScreen();
        sent.clear();
    }

    // Rows are named by their id number. A spell is a single send of two lines, "cast" and the
    // spell's name, and not two sends.
    void menuCommands_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("text");
        using namespace CommandId;
        const std::pair<int, const char*> rows[] = {
            {WizardEye, "cast\nwizard eye"},
            {WizardLight, "cast\nwizard light"},
            {EagleEye, "cast\nEagle eye"},
            {List, "cast\nList"},
            {Identify, "cast\nIdentify"},
            {Search, "cast\nSearch"},
            {WizardLock, "cast\nwizard lock"},
            {Unlock, "cast\nUnlock"},
            {Create, "cast\nCreate"},
            {Detect, "cast\nDetect"},
            {Destroy, "cast\nDestroy"},
            {Analyze, "cast\nAnalyze"},
            {ChargeSpell, "cast\nCharge spell"},
            {Forget, "cast\nForget"},
            {WinTalk, "cast\nwin talk"},
            {Call, "cast\nCall"},
            {Return, "cast\nReturn"},
            {Shutdown, "cast\nEvil wind from Velmora"},
            {Equip, "equip"},
            {Unequip, "unequip"},
            {ReadBoard, "read"},
            {EraseBoard, "erase"},
            {BoardDisplay, "board"},
            {ItemDisplay, "floor item"},
            {GetItem, "get"},
            {PutItem, "put"},
            {UseItem, "use"},
            {SortItems, "sort"},
            {SpellList, "spells"},
        };
        for (const auto& [id, text] : rows)
            QTest::addRow("%d", id) << id << QByteArray(text);
    }
    void menuCommands()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, text);
        QVERIFY(CGameCommands::OnCommand(id, screen, send));
        QCOMPARE(sent, QList<QByteArray>{text});
        QCOMPARE(screen.calls, QList<QByteArray>{"send"});  // menu commands do not step the animation
    }

    // False hands the command back to the caller: these ids send nothing here.
    void commandsOutsideTheDocument()
    {
        for (int id : {CommandId::WriteBoard, CommandId::Telepathy, CommandId::Connect, CommandId::NewStart})
            QVERIFY(!CGameCommands::OnCommand(id, screen, send));
        QVERIFY(sent.isEmpty());
    }

    void keyCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("text");  // null: the key is not handled
        const int note = int(Keys::NoteKey), m57 = int(Keys::M57), mapKey = int(Keys::MapKey), solid = int(Keys::Solid),
                  choice = int(Keys::Choice);
        const int absolute = m57 | solid;
        const int pad = VirtualKey::Numpad0;
        auto row = [](const char* name, int key, int flags, const char* text) {
            QTest::newRow(name) << key << flags << (text ? QByteArray(text) : QByteArray());
        };
        row("digit 5", '5', 0, "5");
        row("digit 0 unhandled", '0', 0, nullptr);
        row("space", VirtualKey::Space, 0, "hit");
        row("pad 1", pad + 1, 0, "hit");
        row("pad 2", pad + 2, 0, "go b");
        row("pad 2 absolute", pad + 2, absolute, "go S");
        row("B", 'B', 0, "cast");
        row("pad 3", pad + 3, 0, "cast");
        row("pad 4", pad + 4, 0, "go l");
        row("pad 4 absolute", pad + 4, absolute, "go W");
        row("pad 5", pad + 5, absolute, "turn b");
        row("pad 6", pad + 6, 0, "go r");
        row("pad 6 absolute", pad + 6, absolute, "go E");
        row("pad 7", pad + 7, absolute, "turn l");
        row("pad 8", pad + 8, 0, "go f");
        row("pad 8 absolute", pad + 8, absolute, "go N");
        row("pad 8 turning map", pad + 8, m57, "go f");
        row("pad 8 small map", pad + 8, solid, "go f");
        row("pad 8 map_key", pad + 8, absolute | mapKey, "go f");
        row("pad 9", pad + 9, absolute, "turn r");
        row("pad 0", pad, 0, "check\nlook");
        row("A", 'A', 0, "read");
        row("C", 'C', 0, "use");
        row("pad multiply", VirtualKey::Multiply, 0, "use");
        row("D", 'D', 0, "erase");
        row("F", 'F', 0, "board");
        row("G", 'G', 0, "floor item");
        row("Q", 'Q', 0, "equip");
        row("pad divide", VirtualKey::Divide, 0, "equip");
        row("R", 'R', 0, "spells");
        row("V", 'V', 0, "sort");
        row("W", 'W', 0, "unequip");
        row("X", 'X', 0, "put");
        row("pad subtract", VirtualKey::Subtract, 0, "put");
        row("Z", 'Z', 0, "get");
        row("pad add", VirtualKey::Add, 0, "get");
        row("pad decimal", VirtualKey::Decimal, 0, ".");
        row("E unhandled", 'E', note, nullptr);
        row("period without note_key", VirtualKey::Period, 0, nullptr);
        // Notebook layout
        row("note 8", '8', note, "go f");
        row("note 8 absolute", '8', note | absolute, "go N");
        row("note 7", '7', note, "turn l");
        row("note 9", '9', note, "turn r");
        row("note U", 'U', note, "go l");
        row("note I", 'I', note, "turn b");
        row("note O", 'O', note, "go r");
        row("note J", 'J', note, "hit");
        row("note K", 'K', note, "go b");
        row("note L", 'L', note, "cast");
        row("note M", 'M', note, "check\nlook");
        row("note period", VirtualKey::Period, note, ".");
        row("note 5 stays a digit", '5', note, "5");
        row("U without note_key", 'U', 0, nullptr);
        // Choice prompt
        row("choice pad 4", pad + 4, choice | absolute, "4");
        row("choice space", VirtualKey::Space, choice, "1");
        row("choice pad 1", pad + 1, choice, "1");
        row("choice pad 2", pad + 2, choice, "2");
        row("choice B", 'B', choice, "3");
        row("choice pad 3", pad + 3, choice, "3");
        row("choice pad 9", pad + 9, choice, "9");
        row("choice pad 0", pad, choice, "check\nlook");
        row("choice note U", 'U', choice | note, "4");
        row("choice A", 'A', choice, "read");
    }
    void keyCommands()
    {
        QFETCH(int, key);
        QFETCH(int, flags);
        QFETCH(QByteArray, text);
        SettingValues s;
        s.note_key = flags & int(Keys::NoteKey);
        s.map_m57 = flags & int(Keys::M57);
        s.map_key = flags & int(Keys::MapKey);
        const int mapStyle = (flags & int(Keys::Solid)) ? 1 : 0;
        const bool handled = CGameCommands::KeyCommand(key, s, mapStyle, flags & int(Keys::Choice), screen, send);
        QCOMPARE(handled, !text.isNull());
        if (handled) {
            QCOMPARE(sent, QList<QByteArray>{text});
            QCOMPARE(screen.calls, (QList<QByteArray>{"send", "StepAnimation"}));
        } else {
            QVERIFY(sent.isEmpty());
            QVERIFY(screen.calls.isEmpty());
        }
    }

    void payment_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("key P, OK") << true << true << QList<QByteArray>{"pay 100", ""};
        QTest::newRow("key P, Cancel") << true << false << QList<QByteArray>{""};
        QTest::newRow("menu, OK") << false << true << QList<QByteArray>{"pay 100"};
        QTest::newRow("menu, Cancel") << false << false << QList<QByteArray>{};
    }
    void payment()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, ok);
        QFETCH(QList<QByteArray>, expected);
        screen.paymentOk = ok;
        screen.paymentAmount = "100";
        QVERIFY(byKey ? CGameCommands::KeyCommand('P', SettingValues(), 0, false, screen, send)
                      : CGameCommands::OnCommand(CommandId::Pay, screen, send));
        QCOMPARE(sent, expected);
        QCOMPARE(screen.calls.first(), QByteArray("RunPaymentDialog"));
        QCOMPARE(screen.calls.count("StepAnimation"), byKey ? 1 : 0);
    }

    void keySOpensTheBoardEditorThenSendsAnEmptyLine()
    {
        QVERIFY(CGameCommands::KeyCommand('S', SettingValues(), 0, false, screen, send));
        QCOMPARE(screen.calls, (QList<QByteArray>{"WriteBoard", "send", "StepAnimation"}));
        QCOMPARE(sent, QList<QByteArray>{""});
    }
};

// No window is opened, since dialogs and the board editor are only recorded as calls.
QTEST_GUILESS_MAIN(TestGameCommands)
#include "TestGameCommands.moc"
