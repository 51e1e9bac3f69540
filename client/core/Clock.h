#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>

// One wait on a clock, woken by the clock once its time has come, or at once by the end of
// the object the wait belongs to.
class Sleeper : public QObject
{
    Q_OBJECT

public:
    // Wakes the waiting coroutine after `delay` of real time.
    void wakeAfter(std::chrono::milliseconds delay);
    // Wakes it from the event loop, as soon as the loop comes round.
    void wakeSoon();
    // Wakes it now; later calls do nothing.
    void wake();

    struct Awaiter {
        Sleeper &sleeper;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { sleeper.m_waiter = waiter; }
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() { return Awaiter{*this}; }

private:
    QTimer m_timer;
    std::coroutine_handle<> m_waiter;
};

// Where timed rules get their time: a monotonic "now" and a way to wait. Views take a clock
// so that tests can move time instead of waiting for it.
class Clock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::chrono::milliseconds now() const = 0;
    // Waits for `delay`, or less: the wait ends at once when `owner` is destroyed, because a
    // timer belongs to the screen or tab that started it and stops when that is discarded.
    // The caller checks that its owner still exists after the wait, as after any other.
    QCoro::Task<> sleep(std::chrono::milliseconds delay, const QObject *owner);
    // The time on the wall, for texts such as "vor 3 Min.". Never used to measure intervals.
    virtual QDateTime currentDateTime() const = 0;

    // The real clock, shared by the whole program.
    static Clock &system();

protected:
    // Arranges for `sleeper` to be woken once `delay` has passed on this clock. A sleeper
    // that is destroyed first is never woken.
    virtual void schedule(Sleeper &sleeper, std::chrono::milliseconds delay) = 0;
};

class SteadyClock final : public Clock
{
    Q_OBJECT

public:
    SteadyClock();

    std::chrono::milliseconds now() const override;
    QDateTime currentDateTime() const override;

protected:
    void schedule(Sleeper &sleeper, std::chrono::milliseconds delay) override;

private:
    QElapsedTimer m_started;
};
