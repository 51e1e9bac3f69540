#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>

// Where timed rules get their time: a monotonic "now" and a way to wait. Views take a clock
// so that tests can move time instead of waiting for it.
class Clock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::chrono::milliseconds now() const = 0;
    virtual QCoro::Task<> sleep(std::chrono::milliseconds delay) = 0;
    // The time on the wall, for texts such as "vor 3 Min.". Never used to measure intervals.
    virtual QDateTime currentDateTime() const = 0;

    // The real clock, shared by the whole program.
    static Clock &system();
};

class SteadyClock final : public Clock
{
    Q_OBJECT

public:
    SteadyClock();

    std::chrono::milliseconds now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds delay) override;
    QDateTime currentDateTime() const override;

private:
    QElapsedTimer m_started;
};
