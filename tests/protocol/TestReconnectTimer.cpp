/*
 * Checks the waits, signals and limits of CReconnectTimer. Most tests call Tick by hand in place
 * of the passing seconds and play the connection's part through Dropped, TryFailed and LoggedIn,
 * while signal spies count what the timer reports. The last test lets the real clock run.
 */
#include "protocol/CReconnectTimer.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Runs the countdown of the current try to its end without waiting.
void RunOut(CReconnectTimer& timer)
{
    // Stops when the countdown turns into a try; if none is running it returns at once.
    while (timer.IsCounting())
        timer.Tick();
}

}

class TestReconnectTimer : public QObject
{
    Q_OBJECT

private slots:
    void waitsDoubleUpToThirtySeconds_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("seconds");
        // The wait doubles from 2 seconds; the fifth would be 32 and is held at 30.
        const int expected[] = {2, 4, 8, 16, 30, 30, 30, 30, 30, 30};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("try %d", i + 1) << i + 1 << expected[i];
    }

    void waitsDoubleUpToThirtySeconds()
    {
        QFETCH(int, attempt);
        QTEST(CReconnectTimer::DelaySeconds(attempt), "seconds");
    }

    void countsDownThenConnects()
    {
        CReconnectTimer timer;
        timer.SetEnabled(true);
        // Spies record from their creation on, so they must exist before Dropped starts the
        // countdown.
        QSignalSpy started(&timer, &CReconnectTimer::countdownStarted);
        QSignalSpy ticks(&timer, &CReconnectTimer::countdownTick);
        QSignalSpy connect(&timer, &CReconnectTimer::connectNow);
        timer.Dropped();
        QCOMPARE(started.size(), 1);
        // The arguments are the number of the try and its wait in seconds.
        QCOMPARE(started[0], (QVariantList{1, 2}));
        timer.Tick();
        QCOMPARE(connect.size(), 0);
        timer.Tick();
        QCOMPARE(connect.size(), 1);
        QCOMPARE(ticks.size(), 2);  // 2 and 1 seconds left
        QVERIFY(timer.IsTrying());
    }

    void tenTriesAtMostThenGivesUp()
    {
        CReconnectTimer timer;
        timer.SetEnabled(true);
        QSignalSpy connect(&timer, &CReconnectTimer::connectNow);
        QSignalSpy gaveUp(&timer, &CReconnectTimer::gaveUp);
        timer.Dropped();
        int ticks = 0;
        while (timer.IsCounting() || timer.IsTrying()) {
            if (timer.IsTrying()) {
                // A failed try starts the next countdown until the tries are used up; then the
                // timer neither counts nor tries and the loop ends.
                timer.TryFailed();
                continue;
            }
            timer.Tick();
            ++ticks;
        }
        QCOMPARE(connect.size(), CReconnectTimer::kMaxTries);
        QCOMPARE(gaveUp.size(), 1);
        // 210 ticks in all: 30 for the first four waits and 180 for the six at the limit.
        QCOMPARE(ticks, 2 + 4 + 8 + 16 + 6 * 30);
    }

    void loginStartsTheTriesOver()
    {
        CReconnectTimer timer;
        timer.SetEnabled(true);
        QSignalSpy started(&timer, &CReconnectTimer::countdownStarted);
        timer.Dropped();
        RunOut(timer);
        timer.TryFailed();
        RunOut(timer);
        // Two tries have been used by now; without the reset the next countdown would be try 3
        // with 8 seconds.
        timer.LoggedIn();
        QVERIFY(!timer.IsTrying());
        timer.Dropped();
        QCOMPARE(started.last(), (QVariantList{1, 2}));
    }

    void stopsAndStaysOff()
    {
        CReconnectTimer timer;
        QSignalSpy started(&timer, &CReconnectTimer::countdownStarted);
        QSignalSpy stopped(&timer, &CReconnectTimer::stopped);
        timer.Dropped();  // not enabled
        QCOMPARE(started.size(), 0);
        timer.SetEnabled(true);
        timer.Dropped();
        timer.Stop();
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!timer.IsCounting());
        timer.Tick();
        timer.TryFailed();  // a failure that is no try of the timer's
        // Still 1: after Stop neither the tick nor the failure starts another countdown.
        QCOMPARE(started.size(), 1);
        timer.Dropped();
        timer.SetEnabled(false);
        // Switching the timer off during a countdown is reported as a stop too.
        QCOMPARE(stopped.size(), 2);
    }

    void realTimerConnectsAfterTwoSeconds()
    {
        CReconnectTimer timer;
        timer.SetEnabled(true);
        QSignalSpy connect(&timer, &CReconnectTimer::connectNow);
        timer.Dropped();
        // wait runs the event loop until the signal comes; the 20 seconds are a generous limit for
        // slow machines.
        QVERIFY(connect.wait(20000));
    }
};

QTEST_GUILESS_MAIN(TestReconnectTimer)
#include "TestReconnectTimer.moc"
