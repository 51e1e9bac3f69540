/*
 * Tells the time in UTC, from the system clock plus an offset or from a stored time moved by hand.
 */
#include "Clock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc().addSecs(m_offset.count());
}

ManualClock::ManualClock(QDateTime start)
    : m_now(start.toUTC())
{
}

void ManualClock::advance(std::chrono::seconds by)
{
    m_now = m_now.addSecs(by.count());
}
