/*
 * Builds the application object, then the host, runs the event loop and returns its exit code; a
 * failed start prints its reason and returns 1 without entering the loop.
 */
#include "DesktopHostBridge.h"
#include "Host.h"
#include "StartupTrace.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    StartupTrace::begin();
    QApplication app(argc, argv);
    StartupTrace::mark("application object");
    Host::configureApplication();

    // Declared after `app`, hence destroyed before it.
    Host host(DesktopHostBridge::forApplication());
    StartupTrace::mark("host services");
    if (const QString failure = host.start(); !failure.isEmpty()) {
        const QString line = QStringLiteral("Fehler beim Starten der Vantorel-App: ") + failure;
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return 1;
    }
    const int exitCode = QApplication::exec();
    host.end();
    return exitCode;
}
