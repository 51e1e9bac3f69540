#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

#if defined(Q_OS_LINUX)
#include <time.h>
#endif

// Timing a change to the frame that shows it, for the refresh benchmarks: the real window,
// rendered in software on this thread, so the signals below arrive in order, right here.
namespace FrameTiming {

// Runs the event loop until `done` holds, looking every `pollMs`; false after `limitMs`.
inline bool spinUntil(const std::function<bool()> &done, int limitMs, int pollMs = 1)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.hasExpired(limitMs))
            loop.quit();
    });
    poll.start(pollMs);
    if (!done())
        loop.exec();
    return done();
}

inline void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of CPU time that this thread has used so far; elsewhere than on Linux, of wall
// time.
inline double threadCpuMs()
{
#if defined(Q_OS_LINUX)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#else
    static QElapsedTimer wall;
    if (!wall.isValid())
        wall.start();
    return double(wall.nsecsElapsed()) / 1e6;
#endif
}

// A refresh that may change nothing on screen: until `applied`, until the frame that shows it
// (none when no frame came within `quietMs` after `applied`), and the CPU time that this
// thread, the interface thread, spent from the start until `applied`. That includes sending
// the requests and receiving the answers, and the scripted server's work, which runs here too.
struct Settled {
    double applied = 0;
    std::optional<double> frame;
    double interfaceCpu = 0;
};

// Calls `start`, then waits for `applied` of `model` and the first frame swapped after it; a
// change that brings no frame is a result too. None when `applied` did not come within 10 s.
template<typename Model, typename Signal>
std::optional<Settled> toFrameOrQuiet(QQuickWindow *window, Model *model, Signal applied,
                                      const std::function<void()> &start, int quietMs = 200)
{
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    double cpuApplied = -1;
    qint64 appliedAt = -1;
    bool shown = false;
    qint64 swappedAt = -1;
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    const QList<QMetaObject::Connection> connections{
        QObject::connect(model, applied, &loop,
                         [&] {
                             if (appliedAt >= 0)
                                 return;
                             appliedAt = clock.nsecsElapsed();
                             cpuApplied = threadCpuMs();
                             quiet.start(quietMs);
                         }),
        QObject::connect(
            window, &QQuickWindow::afterAnimating, &loop, [&] { shown = shown || appliedAt >= 0; },
            Qt::DirectConnection),
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &loop,
            [&] {
                if (shown && swappedAt < 0) {
                    swappedAt = clock.nsecsElapsed();
                    loop.quit();
                }
            },
            Qt::DirectConnection),
        QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit),
    };
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    start();
    if (swappedAt < 0)
        loop.exec();
    for (const auto &connection : connections)
        QObject::disconnect(connection);
    spinFor(30);
    if (appliedAt < 0)
        return std::nullopt;
    Settled settled{double(appliedAt) / 1e6, std::nullopt, cpuApplied - cpuBefore};
    if (swappedAt >= 0)
        settled.frame = double(swappedAt) / 1e6;
    return settled;
}

} // namespace FrameTiming
