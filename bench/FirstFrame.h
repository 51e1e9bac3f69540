#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>
#include <functional>

// Ends a start-up benchmark: after the first frame for which `ready` holds, prints the wall
// clock in microseconds since the epoch and the peak resident memory so far (kB), then
// exits. scripts/bench takes the start time before it launches the process.
inline void reportAfterFirstFrame(
    QQuickWindow *window, std::function<bool()> ready = [] { return true; })
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [ready = std::move(ready)] {
            if (!ready())
                return;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            long peakKb = 0;
            QFile status(QStringLiteral("/proc/self/status"));
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : status.readAll().split('\n')) {
                    if (line.startsWith("VmHWM:"))
                        peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
                }
            }
            std::printf("%lld %ld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000, peakKb);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
