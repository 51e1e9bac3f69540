#include "Clock.h"
#include "TaskWaiter.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QCoro::Task<> sleepThenMark(Clock &clock, std::chrono::milliseconds delay, const QObject *owner,
                            bool &woke)
{
    co_await clock.sleep(delay, owner);
    woke = true;
}

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A wait of a screen that is discarded ends with it, at once and without the event loop,
    // so its timer does not outlive it.
    void sleepEndsWhenItsOwnerIsDestroyed()
    {
        auto owner = std::make_unique<QObject>();
        bool woke = false;
        QCoro::Task<> waiting = sleepThenMark(Clock::system(), 1h, owner.get(), woke);
        QVERIFY(!woke);
        owner.reset();
        QVERIFY(woke);
        QVERIFY(waiting.isReady());
    }

    // An owner that stays lets the wait run its course.
    void sleepEndsAfterItsDelay()
    {
        QObject owner;
        bool woke = false;
        TaskWaiter::wait(sleepThenMark(Clock::system(), 30ms, &owner, woke));
        QVERIFY(woke);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
