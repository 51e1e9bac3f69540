#pragma once

#include "Clock.h"

#include <QList>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>

// A clock that moves only when a test says so. Sleepers wake in the event loop after the
// `advance` that reaches their time, each exactly once: a due sleeper leaves the list when it is
// woken, so moving the clock again and again before the loop runs (a soak on a fast clock
// does) cannot wake it twice.
class ManualClock final : public Clock
{
    Q_OBJECT

public:
    std::chrono::milliseconds now() const override { return m_now; }

    // Starts at a fixed wall time and moves with `advance`.
    QDateTime currentDateTime() const override { return m_wallStart.addMSecs(m_now.count()); }
    void setCurrentDateTime(const QDateTime &time) { m_wallStart = time.addMSecs(-m_now.count()); }

    void advance(std::chrono::milliseconds by)
    {
        m_now += by;
        forgetGone();
        const auto due
            = std::stable_partition(m_waiting.begin(), m_waiting.end(),
                                    [this](const Waiting &w) { return w.until > m_now; });
        for (auto it = due; it != m_waiting.end(); ++it)
            it->sleeper->wakeSoon();
        m_waiting.erase(due, m_waiting.end());
    }

    // How many coroutines are waiting on this clock.
    int sleepers()
    {
        forgetGone();
        return int(m_waiting.size());
    }

protected:
    void schedule(Sleeper &sleeper, std::chrono::milliseconds delay) override
    {
        if (delay <= std::chrono::milliseconds::zero())
            sleeper.wakeSoon();
        else
            m_waiting.append({QPointer<Sleeper>(&sleeper), m_now + delay});
    }

private:
    struct Waiting {
        QPointer<Sleeper> sleeper;
        std::chrono::milliseconds until;
    };

    // A wait cut short by its owner's end is no longer waiting.
    void forgetGone()
    {
        m_waiting.removeIf([](const Waiting &w) { return w.sleeper.isNull(); });
    }

    std::chrono::milliseconds m_now{0};
    QDateTime m_wallStart = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    QList<Waiting> m_waiting;
};
