#pragma once

#include "Clock.h"

#include <QMetaObject>
#include <QTimeZone>

#include <algorithm>
#include <coroutine>
#include <vector>

// A clock that moves only when a test says so. Sleepers wake in the event loop after the
// `advance` that reaches their time, each exactly once: the clock keeps its sleepers itself and
// hands each one back a single time, so moving it again and again before the event loop runs
// (a soak on a fast clock does) cannot wake a sleeper twice.
class ManualClock final : public Clock
{
    Q_OBJECT

public:
    std::chrono::milliseconds now() const override { return m_now; }

    QCoro::Task<> sleep(std::chrono::milliseconds delay) override
    {
        ++m_sleepers;
        co_await Wake{this, m_now + delay};
        --m_sleepers;
    }

    // Starts at a fixed wall time and moves with `advance`.
    QDateTime currentDateTime() const override { return m_wallStart.addMSecs(m_now.count()); }
    void setCurrentDateTime(const QDateTime &time) { m_wallStart = time.addMSecs(-m_now.count()); }

    void advance(std::chrono::milliseconds by)
    {
        m_now += by;
        Q_EMIT advanced();
        // One wake-up per turn of the event loop, however often the clock moved meanwhile.
        if (!m_wakeQueued) {
            m_wakeQueued = true;
            QMetaObject::invokeMethod(this, &ManualClock::wakeDue, Qt::QueuedConnection);
        }
    }

    // How many coroutines are waiting on this clock.
    int sleepers() const { return m_sleepers; }

Q_SIGNALS:
    void advanced();

private:
    struct Sleeper {
        std::chrono::milliseconds until;
        std::coroutine_handle<> handle;
    };

    struct Wake {
        ManualClock *clock;
        std::chrono::milliseconds until;

        bool await_ready() const noexcept { return clock->m_now >= until; }
        void await_suspend(std::coroutine_handle<> handle) const
        {
            clock->m_waiting.push_back({until, handle});
        }
        void await_resume() const noexcept { }
    };

    void wakeDue()
    {
        m_wakeQueued = false;
        // Taken off the list before any is resumed: a sleeper that sleeps again, or moves the
        // clock, starts a new entry.
        const auto firstLater
            = std::stable_partition(m_waiting.begin(), m_waiting.end(),
                                    [this](const Sleeper &s) { return s.until <= m_now; });
        std::vector<Sleeper> due(m_waiting.begin(), firstLater);
        m_waiting.erase(m_waiting.begin(), firstLater);
        std::stable_sort(due.begin(), due.end(),
                         [](const Sleeper &a, const Sleeper &b) { return a.until < b.until; });
        for (const Sleeper &sleeper : due)
            sleeper.handle.resume();
    }

    std::chrono::milliseconds m_now{0};
    QDateTime m_wallStart = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    int m_sleepers = 0;
    std::vector<Sleeper> m_waiting;
    bool m_wakeQueued = false;
};
