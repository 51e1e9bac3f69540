#pragma once

#include <QDateTime>

#include <chrono>

// The time every game rule reads. Matches arrive, friends answer and rate-limit windows
// close by this clock, so tests and testers move it instead of waiting.
class ServerClock
{
public:
    virtual ~ServerClock() = default;
    virtual QDateTime now() const = 0;
    virtual void advance(std::chrono::seconds by) = 0;
};

// Wall-clock time plus whatever testers skipped ahead through /dev/time.
class SystemServerClock final : public ServerClock
{
public:
    QDateTime now() const override;
    void advance(std::chrono::seconds by) override { m_offset += by; }

private:
    std::chrono::seconds m_offset{0};
};

// A clock that moves only when told to.
class ManualServerClock final : public ServerClock
{
public:
    explicit ManualServerClock(QDateTime start);
    QDateTime now() const override { return m_now; }
    void advance(std::chrono::seconds by) override;

private:
    QDateTime m_now;
};
