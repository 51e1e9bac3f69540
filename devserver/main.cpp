/*
 * Starts the server process: it reads the settings, picks a clock, builds the server, listens and
 * then hands control to Qt's event loop. Help ends with exit code 0, a bad command line with 2,
 * and a failure to create the server or to listen with 1.
 */
#include "DevServer.h"
#include "ServerClock.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vantorel-devserver"_s);

    const QStringList arguments = QCoreApplication::arguments();
    // Checked before parsing, so help appears even beside arguments that would be refused.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        std::printf("%s", qPrintable(ServerConfig::usage()));
        return 0;
    }
    QString error;
    const std::optional<ServerConfig> config = ServerConfig::fromArguments(arguments, &error);
    if (!config) {
        std::fprintf(stderr, "vantorel-devserver: %s\n%s", qPrintable(error),
                     qPrintable(ServerConfig::usage()));
        return 2;
    }

    // Both clocks are declared before the server, which is therefore destroyed first and never
    // outlives the clock it was given.
    SystemServerClock systemClock;
    ManualServerClock frozenClock(QDateTime::currentDateTimeUtc());
    ServerClock &clock = config->frozenClock ? static_cast<ServerClock &>(frozenClock)
                                             : static_cast<ServerClock &>(systemClock);
    std::unique_ptr<DevServer> server = DevServer::create(*config, clock, &error);
    if (!server) {
        std::fprintf(stderr, "vantorel-devserver: cannot use %s: %s\n",
                     qPrintable(config->statePath), qPrintable(error));
        return 1;
    }
    if (!server->listen(&error)) {
        std::fprintf(stderr, "vantorel-devserver: %s\n", qPrintable(error));
        return 1;
    }
    // The one line people and scripts read: where to connect.
    std::printf("vantorel-devserver listening on %s (link mode %s)\n",
                qPrintable(server->baseUrl()), qPrintable(config->linkMode));
    // Output to a pipe is usually buffered in blocks; without the flush a waiting script might not
    // see the line while the event loop runs.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
