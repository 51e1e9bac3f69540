/*
 * Both clocks answer in UTC: one shifts system time at each call, the other converts its start
 * once.
 */
#include "ServerClock.h"

QDateTime SystemServerClock::now() const
{
    return QDateTime::currentDateTimeUtc().addSecs(m_offset.count());
}

ManualServerClock::ManualServerClock(QDateTime start)
    : m_now(start.toUTC())
{
}

void ManualServerClock::advance(std::chrono::seconds by)
{
    m_now = m_now.addSecs(by.count());
}
