/*
 * Runs the program from start to exit code: sets up the application, starts the host in the mode
 * the arguments give, and ends it once the event loop returns.
 */
#include "DesktopHostBridge.h"
#include "Host.h"
#include "StartupTrace.h"
#ifdef Q_OS_WIN
#include "UpdateHandshake.h"
#endif

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    StartupTrace::begin();
#ifdef Q_OS_WIN
    // Before anything else, so that an installer sees a program that is still starting.
    UpdateHandshake::markRunning();
#endif
    QApplication app(argc, argv);
    StartupTrace::mark("application object");
    Host::configureApplication();

    // Declared after `app`, so it is destroyed first on either return.
    Host host(DesktopHostBridge::forApplication());
    StartupTrace::mark("host services");
    // An empty string means success; any text is printed and ends the program with 1, before the
    // event loop runs.
    if (const QString failure = host.start(Host::startModeFrom(QCoreApplication::arguments()));
        !failure.isEmpty()) {
        const QString line = QStringLiteral("Fehler beim Starten der Vantorel-App: ") + failure;
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return 1;
    }
    const int exitCode = QApplication::exec();
    host.end();
    return exitCode;
}
