#pragma once

#include "Clock.h"

#include <QCoro/QCoroSignal>

// A clock that moves only when a test says so. Sleepers wake in the event loop after the
// `advance` that reaches their time.
class ManualClock final : public Clock
{
    Q_OBJECT

public:
    std::chrono::milliseconds now() const override { return m_now; }

    QCoro::Task<> sleep(std::chrono::milliseconds delay) override
    {
        const auto until = m_now + delay;
        ++m_sleepers;
        while (m_now < until)
            co_await qCoro(this, &ManualClock::advanced);
        --m_sleepers;
    }

    void advance(std::chrono::milliseconds by)
    {
        m_now += by;
        Q_EMIT advanced();
    }

    // How many coroutines are waiting on this clock.
    int sleepers() const { return m_sleepers; }

Q_SIGNALS:
    void advanced();

private:
    std::chrono::milliseconds m_now{0};
    int m_sleepers = 0;
};
