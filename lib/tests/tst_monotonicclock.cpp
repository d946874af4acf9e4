/*
 * Checks stopwatch readings against a hand-advanced clock, where exact values can be expected, and
 * the system clock only for order, since real time varies between runs.
 */
#include "time/monotonicclock.h"

#include <QtTest>

using tarl::FakeClock;
using tarl::MonotonicClock;
using tarl::Stopwatch;

class TestMonotonicClock : public QObject {
    Q_OBJECT
private slots:
    void stopwatchOnFakeClock()
    {
        FakeClock clock;
        Stopwatch watch(&clock);
        QVERIFY(!watch.isValid());
        QCOMPARE(watch.elapsed(), qint64(0));
        clock.advance(5);
        watch.start();
        QCOMPARE(watch.elapsed(), qint64(0));
        clock.advance(17);
        QCOMPARE(watch.elapsed(), qint64(17));
        // restart() returns the ended interval and begins the next at the same reading: 22 - 5 =
        // 17, then 25 - 22 = 3.
        QCOMPARE(watch.restart(), qint64(17));
        clock.advance(3);
        QCOMPARE(watch.elapsed(), qint64(3));
    }

    void fakeClockNeverGoesBack()
    {
        FakeClock clock;
        clock.advance(10);
        // A negative step leaves the reading at 10, not 6.
        clock.advance(-4);
        QCOMPARE(clock.nowMs(), qint64(10));
    }

    void systemClockIsMonotonic()
    {
        const MonotonicClock* clock = MonotonicClock::system();
        QCOMPARE(clock, MonotonicClock::system());
        qint64 last = clock->nowMs();
        for (int i = 0; i < 1000; ++i) {
            const qint64 now = clock->nowMs();
            // Equal readings pass, as many calls fit into one millisecond.
            QVERIFY(now >= last);
            last = now;
        }
        Stopwatch watch;
        watch.start();
        QVERIFY(watch.elapsed() >= 0);
    }
};

QTEST_GUILESS_MAIN(TestMonotonicClock)
#include "tst_monotonicclock.moc"
