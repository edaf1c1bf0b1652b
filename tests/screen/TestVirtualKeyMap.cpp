#include "VirtualKeyMap.h"

#include "core/SettingValues.h"
#include "protocol/CGameCommands.h"

#include <QKeyEvent>
#include <QtTest>

class TestVirtualKeyMap : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a Qt key, its modifiers as a plain int and the expected code. Shift must not
    // change a letter's code: Q is 0x51 either way.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("virtualKey");
        const int pad = Qt::KeypadModifier;
        QTest::newRow("letter") << int(Qt::Key_Q) << 0 << 0x51;
        QTest::newRow("shifted letter") << int(Qt::Key_Q) << int(Qt::ShiftModifier) << 0x51;
        QTest::newRow("main 8") << int(Qt::Key_8) << 0 << 0x38;
        QTest::newRow("pad 8") << int(Qt::Key_8) << pad << 0x68;
        QTest::newRow("pad 0") << int(Qt::Key_0) << pad << 0x60;
        QTest::newRow("pad 8, Num Lock off") << int(Qt::Key_Up) << pad << 0x68;
        QTest::newRow("pad 5, Num Lock off") << int(Qt::Key_Clear) << pad << 0x65;
        QTest::newRow("pad 0, Num Lock off") << int(Qt::Key_Insert) << pad << 0x60;
        QTest::newRow("pad 3, Num Lock off") << int(Qt::Key_PageDown) << pad << 0x63;
        QTest::newRow("pad full stop") << int(Qt::Key_Period) << pad << 0x6E;
        QTest::newRow("pad full stop, Num Lock off") << int(Qt::Key_Delete) << pad << 0x6E;
        QTest::newRow("pad *") << int(Qt::Key_Asterisk) << pad << 0x6A;
        QTest::newRow("pad +") << int(Qt::Key_Plus) << pad << 0x6B;
        QTest::newRow("pad -") << int(Qt::Key_Minus) << pad << 0x6D;
        QTest::newRow("pad /") << int(Qt::Key_Slash) << pad << 0x6F;
        // The pad's Enter and the main Return are different keys to Qt, but both must give 0x0D.
        QTest::newRow("pad Enter") << int(Qt::Key_Enter) << pad << 0x0D;
        QTest::newRow("arrow up") << int(Qt::Key_Up) << 0 << 0x26;
        QTest::newRow("main full stop") << int(Qt::Key_Period) << 0 << 0xBE;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0x09;
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, which still has to come out as
        // Tab's 0x09.
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0x09;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0x0D;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 0x1B;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 0x20;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0x70;
        // A key the map doesn't know gives 0, so 0 can't be used as the code of a real key.
        QTest::newRow("unknown") << int(Qt::Key_yen) << 0 << 0;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, virtualKey);
        QCOMPARE(VirtualKeyMap::FromQtKey(key, Qt::KeyboardModifiers(modifiers)), virtualKey);
    }

    // With Num Lock off each pad key arrives as its navigation key: it is still the pad's digit and
    // gives that digit's command, while the same key off the pad keeps its own meaning.
    void padWithoutNumLock_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("navigation");
        QTest::addColumn<int>("navigationKey");   // its virtual key off the pad
        QTest::addColumn<QByteArray>("command");  // turning map
        // One key may stand for two commands, separated by a newline within the same text.
        QTest::newRow("0 Insert") << 0 << int(Qt::Key_Insert) << 0x2D << QByteArray("check\nlook");
        QTest::newRow("1 End") << 1 << int(Qt::Key_End) << 0x23 << QByteArray("hit");
        QTest::newRow("2 Down") << 2 << int(Qt::Key_Down) << 0x28 << QByteArray("go b");
        QTest::newRow("3 PgDn") << 3 << int(Qt::Key_PageDown) << 0x22 << QByteArray("cast");
        QTest::newRow("4 Left") << 4 << int(Qt::Key_Left) << 0x25 << QByteArray("go l");
        QTest::newRow("5 Clear") << 5 << int(Qt::Key_Clear) << 0x0C << QByteArray("turn b");
        QTest::newRow("6 Right") << 6 << int(Qt::Key_Right) << 0x27 << QByteArray("go r");
        QTest::newRow("7 Home") << 7 << int(Qt::Key_Home) << 0x24 << QByteArray("turn l");
        QTest::newRow("8 Up") << 8 << int(Qt::Key_Up) << 0x26 << QByteArray("go f");
        QTest::newRow("9 PgUp") << 9 << int(Qt::Key_PageUp) << 0x21 << QByteArray("turn r");
    }

    void padWithoutNumLock()
    {
        QFETCH(int, digit);
        QFETCH(int, navigation);
        QFETCH(int, navigationKey);
        QFETCH(QByteArray, command);
        const QKeyEvent numLockOn(QEvent::KeyPress, Qt::Key_0 + digit, Qt::KeypadModifier, QString::number(digit));
        const QKeyEvent numLockOff(QEvent::KeyPress, navigation, Qt::KeypadModifier);
        const QKeyEvent offThePad(QEvent::KeyPress, navigation, Qt::NoModifier);
        QCOMPARE(VirtualKeyMap::FromEvent(numLockOn), 0x60 + digit);
        QCOMPARE(VirtualKeyMap::FromEvent(numLockOff), 0x60 + digit);
        QCOMPARE(VirtualKeyMap::FromEvent(offThePad), navigationKey);

        const SettingValues settings;
        const auto on = CGameCommands::KeyToCommand(VirtualKeyMap::FromEvent(numLockOn), settings, 0, false);
        const auto off = CGameCommands::KeyToCommand(VirtualKeyMap::FromEvent(numLockOff), settings, 0, false);
        QVERIFY(on && off);
        QCOMPARE(off->text, command);
        QCOMPARE(on->text, command);
        QVERIFY(!CGameCommands::KeyToCommand(navigationKey, settings, 0, false));
    }
};

QTEST_GUILESS_MAIN(TestVirtualKeyMap)
#include "TestVirtualKeyMap.moc"
