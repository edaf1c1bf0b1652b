#include "VirtualKeyMap.h"

#include <QtTest>

class TestVirtualKeyMap : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("pad Enter") << int(Qt::Key_Enter) << pad << 0x0D;
        QTest::newRow("arrow up") << int(Qt::Key_Up) << 0 << 0x26;
        QTest::newRow("main full stop") << int(Qt::Key_Period) << 0 << 0xBE;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0x09;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0x09;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0x0D;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 0x1B;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 0x20;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0x70;
        QTest::newRow("unknown") << int(Qt::Key_yen) << 0 << 0;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, virtualKey);
        QCOMPARE(VirtualKeyMap::FromQtKey(key, Qt::KeyboardModifiers(modifiers)), virtualKey);
    }
};

QTEST_GUILESS_MAIN(TestVirtualKeyMap)
#include "TestVirtualKeyMap.moc"
