#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

// The peak resident memory of this process so far, in kB (0 when unknown).
inline long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Calls `reached` once, right after the first frame that shows a state for which `ready`
// holds. `ready` is asked on the GUI thread just before each frame takes over the scene's
// state; asked only after the swap, it could credit a frame with a change that arrived after
// that frame was drawn.
inline void onFirstFrameWhere(QQuickWindow *window, std::function<bool()> ready,
                              std::function<void()> reached)
{
    struct State {
        std::atomic_bool shown{false};
        std::atomic_bool done{false};
    };
    auto state = std::make_shared<State>();
    QObject::connect(
        window, &QQuickWindow::afterAnimating, window,
        [state, ready = std::move(ready)] {
            if (!state->shown && ready())
                state->shown = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state, reached = std::move(reached)] {
            if (state->shown && !state->done.exchange(true))
                reached();
        },
        Qt::DirectConnection);
}

// With BENCH_SMAPS set to a file name, keeps a copy of the process's memory map at this
// moment there, for a breakdown of the resident memory by what mapped it.
inline void keepMemoryMap()
{
    const QByteArray target = qgetenv("BENCH_SMAPS");
    if (target.isEmpty())
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile copy(QString::fromLocal8Bit(target));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
}

// Ends a start-up benchmark: after the first frame that shows a state for which `ready`
// holds, prints the wall clock in microseconds since the epoch and the peak resident memory
// so far (kB), then exits. scripts/bench takes the start time before it launches the process.
inline void reportAfterFirstFrame(
    QQuickWindow *window, std::function<bool()> ready = [] { return true; })
{
    onFirstFrameWhere(window, std::move(ready), [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%lld %ld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000,
                    peakResidentKb());
        std::fflush(stdout);
        keepMemoryMap();
        // The swap may be reported from a render thread; the loop ends on the GUI thread.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
}
