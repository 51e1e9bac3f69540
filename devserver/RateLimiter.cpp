/*
 * Counts requests per key and opens a fresh window once the key's old one has run out.
 */
#include "RateLimiter.h"

RateLimiter::RateLimiter(ServerClock &clock, int limit, std::chrono::seconds window)
    : m_clock(clock)
    , m_limit(limit)
    , m_window(window)
{
}

bool RateLimiter::allow(const QString &key)
{
    const QDateTime now = m_clock.now();
    const auto expired = [this, &now](const Window &window) {
        return window.start.secsTo(now) >= m_window.count();
    };
    // Old windows are forgotten now and then, so many keys cannot pile up.
    if (m_windows.size() > 10000)
        m_windows.removeIf([&expired](const auto &entry) { return expired(entry.value()); });

    Window &window = m_windows[key];
    // A key seen for the first time gets an invalid start here, so it opens a window like an
    // expired one.
    if (!window.start.isValid() || expired(window))
        window = {now, 0};
    if (window.count >= m_limit)
        return false;
    ++window.count;
    return true;
}
