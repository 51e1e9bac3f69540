#include "StartupTrace.h"

#include <QElapsedTimer>
#include <QFile>

#ifdef Q_OS_LINUX
#include <ctime>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcStartup, "vantorel.startup", QtWarningMsg)

namespace {

QElapsedTimer &sinceMain()
{
    static QElapsedTimer timer;
    return timer;
}

double msBeforeMain = 0;

// Resident memory now, in MB; Linux only, 0 elsewhere.
double residentMb()
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

// How long ago the kernel started this process, from its start time in clock ticks since boot;
// Linux only, 0 elsewhere.
double msSinceProcessStart()
{
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/self/stat"));
    timespec boot{};
    if (!stat.open(QIODevice::ReadOnly) || clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return 0;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it are plain numbers.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startedMs = fields.value(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    const double nowMs = double(boot.tv_sec) * 1000.0 + double(boot.tv_nsec) / 1e6;
    return nowMs - startedMs;
#else
    return 0;
#endif
}

} // namespace

namespace StartupTrace {

void begin()
{
    sinceMain().start();
    if (!lcStartup().isDebugEnabled())
        return;
    msBeforeMain = msSinceProcessStart();
    mark("main() reached");
}

void mark(const char *phase)
{
    if (!lcStartup().isDebugEnabled() || !sinceMain().isValid())
        return;
    const double ms = msBeforeMain + double(sinceMain().nsecsElapsed()) / 1e6;
    qCDebug(lcStartup, "%8.1f ms %7.1f MB  %s", ms, residentMb(), phase);
}

} // namespace StartupTrace
