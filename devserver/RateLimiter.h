#pragma once

#include "ServerClock.h"

#include <QHash>
#include <QString>

#include <chrono>

// A fixed window per key (a token, or an address for requests without one): up to `limit`
// requests, then refusals until the window ends.
class RateLimiter
{
public:
    RateLimiter(ServerClock &clock, int limit,
                std::chrono::seconds window = std::chrono::seconds(60));

    // Counts the request; false when it is over the limit.
    bool allow(const QString &key);
    std::chrono::seconds window() const { return m_window; }

private:
    struct Window {
        QDateTime start;
        int count = 0;
    };

    ServerClock &m_clock;
    int m_limit;
    std::chrono::seconds m_window;
    QHash<QString, Window> m_windows;
};
