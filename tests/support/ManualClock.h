#pragma once

#include "Clock.h"

#include <QTimeZone>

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

    // Starts at a fixed wall time and moves with `advance`.
    QDateTime currentDateTime() const override { return m_wallStart.addMSecs(m_now.count()); }
    void setCurrentDateTime(const QDateTime &time) { m_wallStart = time.addMSecs(-m_now.count()); }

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
    QDateTime m_wallStart = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    int m_sleepers = 0;
};
