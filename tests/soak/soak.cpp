// The soak: the client's real view models, headless, on a fast hand-moved clock, against the
// development server in chaos mode, in a seeded random walk through the player's journey. After
// every step it checks the invariants (Checks); every few steps, and at the end, it stops the
// chaos, refreshes once and compares what the screens show with the server. It prints its
// figures and ends with 1 when any invariant was violated.
#include "AppRoot.h"
#include "Checks.h"
#include "Journey.h"
#include "ManualClock.h"
#include "Screens.h"
#include "SoakHost.h"
#include "SoakServer.h"
#include "TaskWaiter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Where keepMessage passes messages on. It is a global because Qt's message handler is a plain
// function with no place for a context. It is null until main has made its Checks.
Checks *messageSink = nullptr;

// Every message of Qt's and the client's is kept for the token check; warnings are shown.
void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (messageSink)
        messageSink->noteMessage(message);
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "qt: %s\n", qPrintable(message));
}

struct Options {
    double minutes = 2;
    quint64 seed = 1;
    double chaos = 0.2;
    std::chrono::milliseconds limit{2000};
    std::chrono::milliseconds stall{2500};
    int checkpointEvery = 40;
    QString devserver = QStringLiteral(DEVSERVER);
    bool verbose = false;
};

// Returns nothing when a number is unreadable, negative or outside the limits checked at the end.
// An unknown option and --help do not come back from process(), which ends the program itself.
std::optional<Options> readOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Drives the client's screens against the development server in chaos mode."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"minutes"_s, u"How long to walk (default 2)."_s, u"M"_s},
        {u"seed"_s, u"Seed of the walk, the world and the faults (default 1)."_s, u"N"_s},
        {u"chaos"_s, u"Share of the API's answers that go wrong (default 0.2)."_s, u"RATE"_s},
        {u"limit-ms"_s,
         u"The client's request limit for this run (default 2000; the program's is 15000)."_s,
         u"MS"_s},
        {u"stall-ms"_s, u"How long a stalled answer waits (default: the limit + 500)."_s, u"MS"_s},
        {u"checkpoint"_s, u"Steps between two comparisons with the server (default 40)."_s, u"N"_s},
        {u"devserver"_s, u"The development server's program."_s, u"PATH"_s},
        {u"verbose"_s, u"Print every step."_s},
    });
    parser.process(arguments);
    Options options;
    bool ok = true;
    // A bad value turns ok false and no later one turns it true again, so one test at the end
    // covers all the numbers. An option that was not given keeps its fallback.
    const auto number = [&parser, &ok](const QString &name, double fallback) {
        if (!parser.isSet(name))
            return fallback;
        bool read = false;
        const double value = parser.value(name).toDouble(&read);
        ok = ok && read && value >= 0;
        return value;
    };
    options.minutes = number(u"minutes"_s, options.minutes);
    options.seed = quint64(number(u"seed"_s, double(options.seed)));
    options.chaos = number(u"chaos"_s, options.chaos);
    options.limit = std::chrono::milliseconds(qint64(number(u"limit-ms"_s, 2000)));
    // The default builds on the limit just read, so the limit has to be read first. With
    // --limit-ms 3000 alone the stall becomes 3500 ms, still longer than the client waits.
    options.stall = std::chrono::milliseconds(
        qint64(number(u"stall-ms"_s, double(options.limit.count() + 500))));
    options.checkpointEvery = int(number(u"checkpoint"_s, options.checkpointEvery));
    if (parser.isSet(u"devserver"_s))
        options.devserver = parser.value(u"devserver"_s);
    options.verbose = parser.isSet(u"verbose"_s);
    // checkpointEvery divides the step count in main, so zero must not get through; --checkpoint
    // 0.5 is cut to 0 by the cast and refused here.
    if (!ok || options.chaos > 1 || options.checkpointEvery < 1 || options.limit.count() < 100)
        return std::nullopt;
    return options;
}

void printFigures(const Options &options, qint64 elapsed, qint64 steps, int checkpoints,
                  const Journey &journey, const Checks &checks, const QJsonObject &chaos)
{
    std::printf("soak: %.1f minutes, %lld steps, %d checkpoints; seed %llu, chaos %.2f, "
                "client limit %lld ms, stall %lld ms\n",
                double(elapsed) / 60000.0, steps, checkpoints,
                static_cast<unsigned long long>(options.seed), options.chaos,
                static_cast<long long>(options.limit.count()),
                static_cast<long long>(options.stall.count()));
    std::printf("API answers: %lld, faults injected: %lld\n",
                static_cast<long long>(chaos.value(u"requests"_s).toInteger()),
                static_cast<long long>(chaos.value(u"total"_s).toInteger()));
    const QJsonObject faults = chaos.value(u"faults"_s).toObject();
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        const QJsonObject count = it.value().toObject();
        std::printf("  %-18s before %4lld   after %4lld\n", qPrintable(it.key()),
                    static_cast<long long>(count.value(u"before"_s).toInteger()),
                    static_cast<long long>(count.value(u"after"_s).toInteger()));
    }
    std::printf("steps by kind:\n");
    for (auto it = journey.stepCounts().begin(); it != journey.stepCounts().end(); ++it)
        std::printf("  %-20s %5d\n", qPrintable(it.key()), it.value());
    std::printf("longest busy spells:\n");
    const auto &busy = checks.busyFigures();
    QStringList names = busy.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        std::printf("  %-26s %6lld ms (bound %lld ms)\n", qPrintable(name),
                    static_cast<long long>(busy.value(name).longest),
                    static_cast<long long>(busy.value(name).bound));
    }
    std::printf("checkpoint refreshes made again: %lld\n",
                static_cast<long long>(journey.refreshedAgain().size()));
    for (const QString &why : journey.refreshedAgain())
        std::printf("  a fresh load failed: %s\n", qPrintable(why));
    std::printf("tokens watched: %d\n", checks.tokensSeen());
    std::printf("invariant violations: %lld\n", static_cast<long long>(checks.violations().size()));
    for (const QString &violation : checks.violations())
        std::printf("  %s\n", qPrintable(violation));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = readOptions(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "soak: unusable options (see --help)\n");
        return 2;
    }

    QTemporaryDir folder;
    SoakServer server({options->devserver, options->seed, options->chaos, options->stall});
    if (!folder.isValid() || !server.started()) {
        std::fprintf(stderr, "soak: the development server did not start\n");
        return 2;
    }
    SoakHost host(folder.path());
    ManualClock clock;
    AppRoot root(host, options->limit);
    Screens screens(root, clock, options->limit);
    Checks checks(screens, host, server, options->limit);
    Journey journey(screens, server, clock, checks, options->seed, options->limit);
    messageSink = &checks;
    qInstallMessageHandler(keepMessage);

    TaskWaiter::wait(root.start());

    int checkpoints = 0;
    qint64 steps = 0;
    const auto checkpoint = [&] {
        ++checkpoints;
        checks.setStep(steps, u"checkpoint"_s);
        server.setChaosRate(0);
        std::optional<Checks::ServerState> held;
        const auto askServer = [&] {
            if (root.api())
                held = checks.askServer(*root.api());
        };
        if (!journey.settleAndRefresh(askServer))
            checks.violation(u"with the chaos stopped, the main screen was not reached"_s);
        else if (held)
            checks.compareWithServer(*held);
        checks.afterStep();
        server.setChaosRate(options->chaos);
    };

    const auto duration = qint64(options->minutes * 60000);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < duration) {
        const QString name = journey.step();
        ++steps;
        checks.afterStep();
        if (options->verbose)
            std::printf("%lld %s\n", steps, qPrintable(name));
        if (steps % options->checkpointEvery == 0)
            checkpoint();
    }
    // The last check: the chaos stops for good.
    checkpoint();
    const QJsonObject chaos = server.dev("GET", u"/dev/chaos"_s);

    printFigures(*options, running.elapsed(), steps, checkpoints, journey, checks, chaos);
    qInstallMessageHandler(nullptr);
    messageSink = nullptr;
    return checks.violations().isEmpty() ? 0 : 1;
}
