#include "CStatusPanel.h"
#include "StatusPanelLayout.h"
#include "core/Sjis.h"

#include <QAccessible>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// A "#status" line with every field at its column: the name padded to 31 bytes.
QByteArray StatusLine(const QByteArray& name, const QList<QByteArray>& fields)
{
    // Columns are byte offsets: 8 bytes for the keyword and its blank, 31 for the name and one
    // blank more put the first field at column 40. leftJustified() pads but does not cut, so a
    // name over 31 bytes would shift every field behind it.
    QByteArray line = "#status " + name.leftJustified(31, ' ') + " ";
    // The caller pads each field to its own width. With 5-byte fields the next ones start at 46,
    // 52 and 58, then the 9-byte experience at 64 and gold at 74.
    for (const QByteArray& field : fields)
        line += field + " ";
    return line;
}

void Click(QWidget* w, QPoint press, QPoint release)
{
    // Press and release take separate points so that a test can let go over another button than
    // the one it pressed.
    QTest::mousePress(w, Qt::LeftButton, {}, press);
    QTest::mouseRelease(w, Qt::LeftButton, {}, release);
}

}  // namespace

class TestStatusPanel : public QObject
{
    Q_OBJECT
private slots:
    void numberField_data();
    void numberField();
    void statusColumns();
    void barWidth_data();
    void barWidth();
    void conditions_data();
    void conditions();
    void keypadHit_data();
    void keypadHit();
    void chatAndTabHit_data();
    void chatAndTabHit();
    void styleHeight_data();
    void styleHeight();
    void keypadButtons();
    void chatButtons();
    void userList();
    void chatLines_data();
    void chatLines();
    void accessibleItems();
    void screenshots();
};

// A screen reader finds the gauges with their values, the tabs and the shown page's buttons and texts,
// and pressing a button or a tab through it does what a click does.
void TestStatusPanel::accessibleItems()
{
    CStatusPanel panel;
    panel.resize(325, 229);
    panel.show();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&panel);
    QVERIFY(root);
    QCOMPARE(root->text(QAccessible::Name), QStringLiteral("ステータス"));
    QAccessibleInterface* hp = root->child(0);
    QCOMPARE(hp->role(), QAccessible::ProgressBar);
    QCOMPARE(hp->text(QAccessible::Name), QStringLiteral("HP"));
    QVERIFY(!hp->valueInterface()->currentValue().isValid());  // no "#status" yet
    panel.SetStatus(StatusLine("Lina", {"   50", "  200", "   40", "   60"}));
    QCOMPARE(hp->valueInterface()->currentValue().toInt(), 50);
    QCOMPARE(hp->valueInterface()->maximumValue().toInt(), 200);
    QCOMPARE(root->child(1)->valueInterface()->maximumValue().toInt(), 60);
    QCOMPARE(hp->text(QAccessible::Value), QStringLiteral("50/200"));
    QCOMPARE(root->indexOfChild(hp), 0);
    QCOMPARE(hp->parent(), root);

    // The move page: 18 buttons with the artwork's captions, in their places.
    QCOMPARE(root->childCount(), 3 + 18);
    QAccessibleInterface* eight = root->child(3 + 1);
    QCOMPARE(eight->role(), QAccessible::Button);
    QCOMPARE(eight->text(QAccessible::Name), QStringLiteral("8"));
    QCOMPARE(root->child(3 + 17)->text(QAccessible::Name), QStringLiteral("Write"));
    const QPoint centre = panel.mapToGlobal(StatusPanelLayout::KeypadButtonRect(1).center());
    QCOMPARE(root->childAt(centre.x(), centre.y()), eight);
    QSignalSpy keys(&panel, &CStatusPanel::keyPressed);
    eight->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), 0x68);  // keypad 8

    // The tabs: pressing State shows the state page, whose texts are read.
    QAccessibleInterface* tabs = root->child(2);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabs->childCount(), 3);
    QVERIFY(tabs->child(0)->state().selected);
    tabs->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(panel.CurrentPage(), int(CStatusPanel::StatePage));
    QCOMPARE(root->childCount(), 3 + 8);
    QCOMPARE(root->child(3)->text(QAccessible::Name),
             QStringLiteral("Name:") + QByteArray("Lina").leftJustified(31, ' '));

    // The chat page: the mode buttons, the current one checked, and the user list.
    tabs->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(root->childCount(), 3 + 5 + 1);
    QAccessibleInterface* shout = root->child(3);
    QCOMPARE(shout->text(QAccessible::Name), QStringLiteral("Shout"));
    QVERIFY(!shout->state().checked);
    shout->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatShout));
    QVERIFY(shout->state().checked);
    QCOMPARE(root->child(3 + 5)->object(), panel.UserList());
}

void TestStatusPanel::numberField_data()
{
    QTest::addColumn<QByteArray>("field");  // from column 40 (HP current) to the end of the line
    QTest::addColumn<int>("value");
    // Just the five bytes from column 40 count: "  120" gives 120, and the 00200 of the next field
    // is left alone.
    QTest::newRow("blank-padded") << QByteArray("  120 00200") << 120;
    // A blank counts as the digit 0: " 12 3" is read as 0, 1, 2, 0, 3, which makes 1203. By the
    // same rule "12   " gives 12000.
    QTest::newRow("inner blank") << QByteArray(" 12 3") << 1203;
    // A byte that is neither digit nor blank makes the whole field 0; the 12 in front of the
    // letter is not kept. The minus sign is such a byte too.
    QTest::newRow("letter") << QByteArray("12a45") << 0;
    QTest::newRow("minus sign") << QByteArray("  -12") << 0;
    QTest::newRow("width maximum") << QByteArray("99999") << 99999;
    QTest::newRow("trailing blanks") << QByteArray("12   ") << 12000;
    // Bytes past the end of the line are not taken as blanks: this stays 12, where three real
    // blanks would have made it 12000.
    QTest::newRow("cut short") << QByteArray("12") << 12;
    QTest::newRow("past the end") << QByteArray() << 0;
}

void TestStatusPanel::numberField()
{
    QFETCH(QByteArray, field);
    QFETCH(int, value);
    // The keyword padded to 40 bytes leaves the name blank and puts the field where ReadStatus()
    // looks for hp, so both functions are checked on the same bytes.
    const QByteArray line = QByteArray("#status ").leftJustified(40, ' ') + field;
    QCOMPARE(CStatusValues::ReadNumberField(line, 40, 5), value);
    CStatusValues values;
    values.ReadStatus(line);
    QCOMPARE(values.hp, value);
}

void TestStatusPanel::statusColumns()
{
    CStatusValues values;
    values.ReadStatus(StatusLine(
        "Alice", {"  120", "  200", "   30", "   40", "123456789", " 1500", "    1", "   22", "  333", " 4444"}));
    QCOMPARE(values.name, QByteArray("Alice").leftJustified(31, ' '));
    QCOMPARE(values.hp, 120);
    QCOMPARE(values.hpMax, 200);
    QCOMPARE(values.mp, 30);
    QCOMPARE(values.mpMax, 40);
    QCOMPARE(values.experience, 123456789);
    QCOMPARE(values.gold, 1500);
    QCOMPARE(values.fValue, 1);
    QCOMPARE(values.wValue, 22);
    QCOMPARE(values.mValue, 333);
    QCOMPARE(values.cValue, 4444);

    // A line ending inside the name keeps what is there and zeroes every number.
    values.ReadStatus("#status Bo");
    // The object still held Alice's values before this line, so anything not overwritten would
    // show. A name cut short is not padded.
    QCOMPARE(values.name, QByteArray("Bo"));
    QCOMPARE(values.hp, 0);
    QCOMPARE(values.cValue, 0);
    values.ReadStatus("#status");
    QCOMPARE(values.name, QByteArray());
}

void TestStatusPanel::barWidth_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width");
    // The width is current * 195 / maximum with the fraction dropped: 50 * 195 / 200 = 48.75 gives
    // 48, and 300 * 195 / 200 = 292.5 gives 292.
    QTest::newRow("truncated") << 50 << 200 << 48;
    QTest::newRow("above maximum, not limited") << 300 << 200 << 292;
    // A maximum of 0 has to give an empty bar instead of a division by zero.
    QTest::newRow("maximum 0") << 50 << 0 << 0;
    QTest::newRow("full") << 99999 << 99999 << 195;
    // Five digits are the most a field holds; products and quotients above 2^16 (hand-computed).
    QTest::newRow("65536/65536") << 65536 << 65536 << 195;
    // About 194.997 before the fraction is dropped, so rounding to the nearest pixel would show up
    // as 195.
    QTest::newRow("65535/65536") << 65535 << 65536 << 194;
    QTest::newRow("65537/99999") << 65537 << 99999 << 127;
    QTest::newRow("70000/99999") << 70000 << 99999 << 136;
    QTest::newRow("99998/99999") << 99998 << 99999 << 194;
    QTest::newRow("99999/99998") << 99999 << 99998 << 195;
    QTest::newRow("99999/65536, above the maximum") << 99999 << 65536 << 297;
    // 99999 * 195 = 19499805 is the largest product that two five-digit fields can lead to, and it
    // fits a 32-bit int.
    QTest::newRow("99999/1") << 99999 << 1 << 19499805;
    // The step from no bar to one pixel: 512 * 195 = 99840 is below 99999, while 513 * 195 =
    // 100035 is not.
    QTest::newRow("512/99999") << 512 << 99999 << 0;
    QTest::newRow("513/99999") << 513 << 99999 << 1;
}

void TestStatusPanel::barWidth()
{
    QFETCH(int, current);
    QFETCH(int, maximum);
    QFETCH(int, width);
    QCOMPARE(CStatusValues::BarWidth(current, maximum), width);
}

void TestStatusPanel::conditions_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    // The flags are the seven bytes from column 6, and each one set adds a blank and its own
    // character. Here the first and the seventh are set.
    QTest::newRow("star, five hyphens, star") << QByteArray("#cond *-----*") << QStringLiteral(" 毒 盲");
    // Flags missing from a short line count as not set.
    QTest::newRow("8 bytes") << QByteArray("#cond **") << QStringLiteral(" 毒 痺");
    QTest::newRow("all seven") << QByteArray("#cond *******") << QStringLiteral(" 毒 痺 恐 混 狂 黙 盲");
    // An asterisk sets a flag; the x is treated like a hyphen.
    QTest::newRow("none") << QByteArray("#cond ---x---") << QString();
    QTest::newRow("keyword only") << QByteArray("#cond") << QString();
}

void TestStatusPanel::conditions()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    CStatusValues values;
    values.ReadConditions("#cond ****");  // rebuilt afresh, nothing of this stays
    values.ReadConditions(line);
    QCOMPARE(Sjis::toUnicode(values.conditionText), text);
}

void TestStatusPanel::keypadHit_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    // Button n stands in column n % 6 and row n / 6. Columns are 40 pixels apart from x 38 and
    // rows 28 apart from y 96, the last pixel of each step being border, so button 0 covers x 38
    // to 76 and y 96 to 122.
    QTest::newRow("inside 0") << QPoint(38, 96) << 0;
    QTest::newRow("left border of 0") << QPoint(37, 96) << -1;
    QTest::newRow("top border of 0") << QPoint(50, 95) << -1;
    QTest::newRow("border between 0 and 1") << QPoint(77, 100) << -1;
    QTest::newRow("inside 1") << QPoint(78, 100) << 1;
    QTest::newRow("border between rows") << QPoint(100, 123) << -1;
    QTest::newRow("inside 7") << QPoint(100, 124) << 7;
    // Column 5, row 2: x runs from 38 + 5 * 40 = 238 to 276 and y from 96 + 2 * 28 = 152 to 178,
    // so this is the button's bottom right pixel.
    QTest::newRow("inside 17") << QPoint(276, 178) << 17;
    QTest::newRow("right border of 17") << QPoint(277, 170) << -1;
    QTest::newRow("above the keypad") << QPoint(100, 80) << -1;
}

void TestStatusPanel::keypadHit()
{
    QFETCH(QPoint, at);
    QFETCH(int, button);
    QCOMPARE(StatusPanelLayout::KeypadButtonAt(at), button);
}

void TestStatusPanel::chatAndTabHit_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("chatButton");
    QTest::addColumn<int>("tab");
    // The enumerators are cast because the columns are declared as int and QTest checks the type
    // of each value put into a row.
    QTest::newRow("shout") << QPoint(45, 109) << int(CStatusPanel::ChatShout) << -1;
    // -1 means no hit. Every point goes to both functions, so a chat button must also miss the
    // tabs and the other way round.
    QTest::newRow("between shout and action") << QPoint(96, 115) << -1 << -1;
    QTest::newRow("action") << QPoint(147, 127) << int(CStatusPanel::ChatAction) << -1;
    QTest::newRow("style") << QPoint(60, 140) << int(CStatusPanel::ChatStyled) << -1;
    QTest::newRow("normal") << QPoint(120, 140) << int(CStatusPanel::ChatNormal) << -1;
    QTest::newRow("border above priv") << QPoint(60, 148) << -1 << -1;
    QTest::newRow("priv") << QPoint(60, 150) << int(CStatusPanel::ChatPrivate) << -1;
    QTest::newRow("beside priv") << QPoint(120, 150) << -1 << -1;
    QTest::newRow("move tab") << QPoint(39, 71) << -1 << int(CStatusPanel::MovePage);
    QTest::newRow("between move and state tabs") << QPoint(125, 80) << -1 << -1;
    QTest::newRow("state tab") << QPoint(207, 87) << -1 << int(CStatusPanel::StatePage);
    QTest::newRow("chat tab") << QPoint(291, 80) << -1 << int(CStatusPanel::ChatPage);
    // The tabs take the rows 71 to 87; this point and the next lie one pixel outside them.
    QTest::newRow("above the tabs") << QPoint(100, 70) << -1 << -1;
    QTest::newRow("below the tabs") << QPoint(100, 88) << -1 << -1;
}

void TestStatusPanel::chatAndTabHit()
{
    QFETCH(QPoint, at);
    QFETCH(int, chatButton);
    QFETCH(int, tab);
    QCOMPARE(StatusPanelLayout::ChatButtonAt(at), chatButton);
    QCOMPARE(StatusPanelLayout::TabAt(at), tab);
}

void TestStatusPanel::styleHeight_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("mapped");
    // The nearest height wins, but a tie falls to 140 even when 140 is not one of the two: 240 is
    // 60 away from both 180 and 300.
    QTest::newRow("240: tie of 180 and 300 gives 140") << 240 << 140;
    QTest::newRow("250") << 250 << 300;
    QTest::newRow("160: tie of 140 and 180") << 160 << 140;
    // 170 is 10 from 180 and 30 from 140, so there is no tie.
    QTest::newRow("170") << 170 << 180;
    QTest::newRow("400") << 400 << 300;
}

void TestStatusPanel::styleHeight()
{
    QFETCH(int, twips);
    QFETCH(int, mapped);
    QCOMPARE(CStatusPanel::StyleHeightTwips(twips), mapped);
}

void TestStatusPanel::keypadButtons()
{
    CStatusPanel panel;
    panel.resize(CStatusPanel::kWidth, 229);
    panel.show();
    QSignalSpy keys(&panel, &CStatusPanel::keyPressed);
    QSignalSpy board(&panel, &CStatusPanel::writeBoardRequested);
    QSignalSpy clicks(&panel, &CStatusPanel::clicked);

    const QPoint eight = StatusPanelLayout::KeypadButtonRect(1).center();
    Click(&panel, eight, eight);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.takeFirst().at(0).toInt(), 104);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(panel.LastPointerPosition(), eight);

    // Released over another button, or pressed on a border: nothing.
    Click(&panel, eight, StatusPanelLayout::KeypadButtonRect(2).center());
    Click(&panel, QPoint(77, 100), QPoint(77, 100));
    QCOMPARE(keys.count(), 0);

    const QPoint write = StatusPanelLayout::KeypadButtonRect(17).center();
    Click(&panel, write, write);
    QCOMPARE(board.count(), 1);
    QCOMPARE(keys.count(), 0);

    // The keypad acts on the move page only.
    panel.SetPage(CStatusPanel::StatePage);
    Click(&panel, eight, eight);
    QCOMPARE(keys.count(), 0);
}

void TestStatusPanel::chatButtons()
{
    CStatusPanel panel;
    panel.resize(CStatusPanel::kWidth, 229);
    panel.show();
    panel.SetPage(CStatusPanel::ChatPage);
    // A user is listed beforehand so that the count of 0 after Priv shows that the press emptied
    // the list.
    panel.AddUser("0012 Alice");
    QSignalSpy commands(&panel, &CStatusPanel::commandRequested);
    QSignalSpy style(&panel, &CStatusPanel::styleRequested);
    QSignalSpy normal(&panel, &CStatusPanel::normalFormatRequested);
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatNormal));

    const auto press = [&](QPoint at) { Click(&panel, at, at); };
    press(QPoint(60, 158));  // Priv
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.first().at(0).toByteArray(), QByteArray("#ulist"));
    QCOMPARE(panel.findChild<QListWidget*>()->count(), 0);
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatPrivate));

    press(QPoint(60, 118));  // Shout
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatShout));
    press(QPoint(120, 118));  // Action
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatAction));

    // Style leaves the mode to the view, which sets it once a font is chosen.
    press(QPoint(60, 138));
    QCOMPARE(style.count(), 1);
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatAction));
    panel.SetChatMode(CStatusPanel::ChatStyled);

    press(QPoint(120, 138));  // Normal
    QCOMPARE(normal.count(), 1);
    QCOMPARE(panel.ChatMode(), int(CStatusPanel::ChatNormal));
    // Still the "#ulist" from Priv: the other four buttons ask for no command.
    QCOMPARE(commands.count(), 1);
}

void TestStatusPanel::userList()
{
    CStatusPanel panel;
    panel.resize(CStatusPanel::kWidth, 229);
    panel.show();
    auto* list = panel.findChild<QListWidget*>();
    QVERIFY(list);
    QVERIFY(!list->isVisible());
    panel.SetPage(CStatusPanel::ChatPage);
    // A child is visible only while its window is, so without show() above this could not hold.
    QVERIFY(list->isVisible());
    panel.SetPage(CStatusPanel::StatePage);
    QVERIFY(!list->isVisible());

    const QByteArray japanese = "0105 " + Sjis::fromUnicode(u"太郎");
    panel.AddUser("0012 Alice");
    panel.AddUser("0077 Carol");
    panel.AddUser(japanese);
    QCOMPARE(list->item(2)->text(), QStringLiteral("0105 太郎"));
    // The items are selected from the bottom up, yet SelectedUsers() has to answer in list order
    // and with the same bytes that AddUser() was given. The list must allow more than one
    // selection for both to stay.
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    QCOMPARE(panel.SelectedUsers(), (QList<QByteArray>{"0012 Alice", japanese}));
    panel.ClearUsers();
    QVERIFY(panel.SelectedUsers().isEmpty());
}

void TestStatusPanel::chatLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QByteArray>>("users");
    QTest::addColumn<QList<QByteArray>>("lines");
    const QList<QByteArray> two{"0012 Alice", "0105 Bob"};
    QTest::newRow("shout") << int(CStatusPanel::ChatShout) << two << QList<QByteArray>{"*hello"};
    QTest::newRow("action") << int(CStatusPanel::ChatAction) << two << QList<QByteArray>{"action hello"};
    QTest::newRow("normal") << int(CStatusPanel::ChatNormal) << two << QList<QByteArray>{"hello"};
    QTest::newRow("styled") << int(CStatusPanel::ChatStyled) << two << QList<QByteArray>{"hello"};
    // Each user gets a line with the number stripped of its leading zeros, 0012 to 12, and without
    // the name. An empty line closes the list, and it is there even when no user is selected.
    QTest::newRow("private to two") << int(CStatusPanel::ChatPrivate) << two
                                    << QList<QByteArray>{"priv 12 hello", "priv 105 hello", ""};
    QTest::newRow("private to none") << int(CStatusPanel::ChatPrivate) << QList<QByteArray>{} << QList<QByteArray>{""};
}

void TestStatusPanel::chatLines()
{
    QFETCH(int, mode);
    QFETCH(QList<QByteArray>, users);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(CStatusPanel::ChatLines(mode, "hello", users), lines);
}

// Renders the three pages filled by a "#status" and a "#cond" line; with VORN_SCREENSHOT_DIR set,
// writes them there as PNG files.
void TestStatusPanel::screenshots()
{
    CStatusPanel panel;
    panel.resize(CStatusPanel::kWidth, 229);
    panel.show();
    panel.SetStatus(
        StatusLine(Sjis::fromUnicode(u"アリス"),
                   {"  120", "  200", "   45", "   60", "    12345", "  350", "   12", "    8", "   30", "    5"}));
    panel.SetConditions("#cond *--*---");
    panel.AddUser("0012 Alice");
    panel.AddUser("0105 Bob");
    const QString dir = qEnvironmentVariable("VORN_SCREENSHOT_DIR");
    // Indexed by the page number, so the names have to keep the order of the page constants.
    const char* names[] = {"status-move.png", "status-state.png", "status-chat.png"};
    for (int page = CStatusPanel::MovePage; page <= CStatusPanel::ChatPage; ++page) {
        panel.SetPage(page);
        panel.RedrawPanel();
        const QImage shot = panel.grab().toImage();
        // grab() measures in device pixels, so this size holds at a device pixel ratio of 1.
        QCOMPARE(shot.size(), QSize(CStatusPanel::kWidth, 229));
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(QString::fromLatin1(names[page]))));
    }
}

QTEST_MAIN(TestStatusPanel)
#include "TestStatusPanel.moc"
