// The tests' hand-moved clock: sleepers wake in the event loop once their time is reached, each
// exactly once, however often the clock moved before the loop ran.
#include "ManualClock.h"

#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QCoro::Task<> sleepThenCount(ManualClock &clock, std::chrono::milliseconds delay, int &woken)
{
    co_await clock.sleep(delay, &clock);
    ++woken;
}

// Like a screen's refresh loop: sleeps again right after each wake, until its owner is gone.
QCoro::Task<> tickWhileOwned(ManualClock &clock, const QObject *owner,
                             std::chrono::milliseconds interval, int &ticks)
{
    const QPointer<const QObject> alive(owner);
    while (alive) {
        co_await clock.sleep(interval, owner);
        if (alive)
            ++ticks;
    }
}

} // namespace

class TestManualClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sleepersWakeOnceTheirTimeIsReached()
    {
        ManualClock clock;
        int early = 0;
        int late = 0;
        auto first = sleepThenCount(clock, 1000ms, early);
        auto second = sleepThenCount(clock, 3000ms, late);
        QCOMPARE(clock.sleepers(), 2);

        clock.advance(999ms);
        QTest::qWait(10);
        QCOMPARE(early, 0);
        // Not at once: in the event loop.
        clock.advance(1ms);
        QCOMPARE(early, 0);
        QTRY_COMPARE(early, 1);
        QCOMPARE(late, 0);
        QCOMPARE(clock.sleepers(), 1);
        clock.advance(5000ms);
        QTRY_COMPARE(late, 1);
        QCOMPARE(clock.sleepers(), 0);
        QCOMPARE(clock.now(), 6000ms);
        // A sleep of nothing does not wait for the clock to move.
        int none = 0;
        auto instant = sleepThenCount(clock, 0ms, none);
        QTRY_COMPARE(none, 1);
    }

    void advancingTwiceBeforeTheLoopRunsWakesEachSleeperOnce()
    {
        ManualClock clock;
        QObject screen;
        int woken = 0;
        int ticks = 0;
        auto once = sleepThenCount(clock, 1000ms, woken);
        auto loop = tickWhileOwned(clock, &screen, 500ms, ticks);
        // Moved twice, and then again, with no event processed in between.
        clock.advance(600ms);
        clock.advance(600ms);
        clock.advance(600ms);
        QTRY_COMPARE(woken, 1);
        QTest::qWait(20);
        QCOMPARE(woken, 1);
        // The loop woke once and sleeps again until 1800 + 500 ms.
        QCOMPARE(ticks, 1);
        QCOMPARE(clock.sleepers(), 1);
        for (int i = 0; i < 10; ++i)
            clock.advance(500ms);
        QTRY_COMPARE(ticks, 2);
        QTest::qWait(20);
        QCOMPARE(ticks, 2);
        clock.advance(500ms);
        QTRY_COMPARE(ticks, 3);
    }
};

QTEST_GUILESS_MAIN(TestManualClock)
#include "tst_manualclock.moc"
