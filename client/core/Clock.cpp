#include "Clock.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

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

QCoro::Task<> SteadyClock::sleep(std::chrono::milliseconds delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

QDateTime SteadyClock::currentDateTime() const
{
    return QDateTime::currentDateTimeUtc();
}
