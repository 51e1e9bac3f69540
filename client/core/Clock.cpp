/*
 * Suspends a coroutine on a Sleeper and resumes it from a timer, from the event loop or when the
 * owner is destroyed. Clock::sleep() wires up the owner and leaves the timed waking to schedule(),
 * which SteadyClock hands to a real timer.
 */
#include "Clock.h"

#include <utility>

void Sleeper::wakeAfter(std::chrono::milliseconds delay)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Sleeper::wake);
    m_timer.start(delay);
}

void Sleeper::wakeSoon()
{
    QMetaObject::invokeMethod(this, &Sleeper::wake, Qt::QueuedConnection);
}

// Emptying m_waiter before resuming lets timer and owner both call this without resuming twice.
void Sleeper::wake()
{
    m_timer.stop();
    // The coroutine may end and destroy this sleeper before resume() returns.
    if (const auto waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay, const QObject *owner)
{
    if (!owner)
        co_return;
    Sleeper sleeper;
    connect(owner, &QObject::destroyed, &sleeper, &Sleeper::wake);
    schedule(sleeper, delay);
    co_await sleeper;
}

Clock &Clock::system()
{
    static SteadyClock clock;
    return clock;
}

SteadyClock::SteadyClock()
{
    m_started.start();
}

std::chrono::milliseconds SteadyClock::now() const
{
    return std::chrono::milliseconds(m_started.elapsed());
}

void SteadyClock::schedule(Sleeper &sleeper, std::chrono::milliseconds delay)
{
    sleeper.wakeAfter(delay);
}

QDateTime SteadyClock::currentDateTime() const
{
    return QDateTime::currentDateTimeUtc();
}
