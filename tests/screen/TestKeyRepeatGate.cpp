/*
 * Plays written sequences of key events to a KeyRepeatGate and checks which key-downs count as
 * presses. sequences() splits a row at its blanks, turns "|" into NewTurn() and the other tokens
 * into KeyDown() or KeyUp(), and collects one letter per key-down. The rows fix the rule: of the
 * repeats of a key that pile up in one turn only the first is a press, while real presses count
 * even when they share a turn.
 */
#include "KeyRepeatGate.h"

#include <QtTest>

// Key events as the X server delivers them: "d" key down, "u" key up, then the key, "@" and the
// server's timestamp; "r" after it when Qt flagged the event as an auto-repeat; "|" a new delivery
// turn. The result has one letter per key-down: "p" a press, "-" passed to the control.
class TestKeyRepeatGate : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("presses");
        QTest::newRow("separate presses") << "d8@100 u8@180 | d8@300 u8@380 | d8@500 u8@560"
                                          << "ppp";
        // The key comes up at 180 and goes down at 300. The gap shows two real presses, so both
        // count in the same turn.
        QTest::newRow("two presses in one turn") << "d8@100 u8@180 d8@300 u8@380"
                                                 << "pp";
        QTest::newRow("repeats one per turn, flagged by Qt")
            << "d8@100 | u8@760r d8@760r | u8@800r d8@800r | u8@840r d8@840r | u8@880"
            << "pppp";
        QTest::newRow("repeats one per turn, not flagged")
            << "d8@100 | u8@760 d8@760 | u8@800 d8@800 | u8@840 d8@840 | u8@880"
            << "pppp";
        QTest::newRow("repeats that piled up, flagged")
            << "d8@100 | u8@760r d8@760r u8@800r d8@800r u8@840r d8@840r | u8@880r d8@880r"
            << "pp--p";
        // Without the flag, a repeat is known by its up and down having the same timestamp, as in
        // u8@760 d8@760.
        QTest::newRow("repeats that piled up, not flagged")
            << "d8@100 | u8@760 d8@760 u8@800 d8@800 u8@840 d8@840 | u8@880 d8@880 u8@920"
            << "pp--p";
        QTest::newRow("down without an up between") << "d8@100 | d8@760 d8@800 | d8@840"
                                                    << "pp-p";
        // The second turn lets one repeat through for each key, so 8 and 6 both pass and only the
        // second repeat of 8 is held back.
        QTest::newRow("each key its own repeats") << "d8@100 d6@120 | u8@760 d8@760 u6@770 d6@770 u8@800 d8@800"
                                                  << "pppp-";
        // A timestamp of 0 says nothing, so equal zeros must not be taken for a repeat.
        QTest::newRow("no timestamps (synthetic events)") << "d8@0 u8@0 d8@0 u8@0 d8@0 u8@0"
                                                          << "ppp";
    }

    void sequences()
    {
        QFETCH(QString, events);
        QFETCH(QString, presses);
        KeyRepeatGate gate;
        QString result;
        for (const QString& token : events.split(u' ', Qt::SkipEmptyParts)) {
            if (token == u"|") {
                gate.NewTurn();
                continue;
            }
            const qsizetype at = token.indexOf(u'@');
            const quint32 key = token.mid(1, at - 1).toUInt();
            const bool flagged = token.endsWith(u'r');
            // For "u8@760r" the @ is at 2 and the size is 7: 7 - 2 - 1 - 1 leaves the three digits
            // "760", without the flag.
            const quint64 time = token.mid(at + 1, token.size() - at - 1 - (flagged ? 1 : 0)).toULongLong();
            if (token.startsWith(u'd'))
                result += gate.KeyDown(key, time, flagged) ? u'p' : u'-';
            else
                gate.KeyUp(key, time, flagged);
        }
        QCOMPARE(result, presses);
    }
};

QTEST_APPLESS_MAIN(TestKeyRepeatGate)
#include "TestKeyRepeatGate.moc"
