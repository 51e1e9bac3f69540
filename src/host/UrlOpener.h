#pragma once

#include <QUrl>

#include <functional>

// Hands addresses to the system's default handler, but only mailto:, tel:, http: and https:
// ones. Does not wait for the browser.
class UrlOpener
{
public:
    // The system hand-over; tests pass their own.
    using Launcher = std::function<bool(const QUrl &)>;

    UrlOpener();
    explicit UrlOpener(Launcher launcher);

    static bool isPermitted(const QUrl &address);
    // Throws HostError for a refused address or when the system cannot take it.
    void open(const QUrl &address) const;

private:
    Launcher m_launcher;
};
