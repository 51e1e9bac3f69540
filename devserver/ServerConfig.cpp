/*
 * Turns the command line into a checked ServerConfig and writes the matching help text. One option
 * table feeds both, so an option cannot be accepted yet missing from the help. Parsing starts from
 * the defaults in ServerConfig and overwrites only what was given, one option after another. The
 * first value that fails its check ends the run with a message and no config, so a caller never
 * holds a half-checked one.
 */
#include "ServerConfig.h"

#include "Chaos.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// An entry with a third string takes a value; `frozen-clock` has none and is a plain switch. The
// names are spelled again in fromArguments(), and the defaults quoted here are only text, so a
// change to either has to be made in both places.
QList<QCommandLineOption> options()
{
    return {
        {u"port"_s, u"Port to listen on; 0 picks a free one (default 3000)."_s, u"N"_s},
        {u"bind"_s, u"Address to listen on (default 127.0.0.1)."_s, u"ADDRESS"_s},
        {u"link-mode"_s, u"How accounts are linked: open, icon or rso (default open)."_s,
         u"MODE"_s},
        {u"riot"_s, u"Which games the Riot key reads: lol, tft, both or none (default both)."_s,
         u"GAMES"_s},
        {u"public-url"_s, u"Address of the public pages and the sign-in page."_s, u"URL"_s},
        {u"seed"_s, u"Seed for repeatable matches and players (default 1)."_s, u"N"_s},
        {u"state"_s, u"Load the world from FILE and save it there after every change."_s,
         u"FILE"_s},
        {u"rate-limit"_s, u"Requests per minute and token (default 600)."_s, u"N"_s},
        {u"chaos"_s, u"Chaos mode: this share (0 to 1) of API answers goes wrong (default 0)."_s,
         u"RATE"_s},
        {u"chaos-stall-ms"_s,
         u"How long a stalled answer waits, in milliseconds (default 20000)."_s, u"N"_s},
        {u"chaos-kinds"_s, u"Only these kinds of faults, separated by commas (default all)."_s,
         u"LIST"_s},
        {u"frozen-clock"_s, u"The game's clock stands still; only POST /dev/time moves it."_s},
    };
}

} // namespace

std::optional<ServerConfig> ServerConfig::fromArguments(const QStringList &arguments,
                                                        QString *error)
{
    QCommandLineParser parser;
    parser.addOptions(options());
    parser.addHelpOption();
    // `error` may be null; the caller then learns only that there is no config. On success `error`
    // is left untouched.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // parse() only reports problems, where process() would print them and exit by itself. Unknown
    // options and missing values end here.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(u"unexpected argument: "_s + parser.positionalArguments().constFirst());

    ServerConfig config;
    if (parser.isSet(u"port"_s)) {
        bool ok = false;
        const uint port = parser.value(u"port"_s).toUInt(&ok);
        // The range is checked on the wider type, before narrowing: cast to quint16, 65536 would
        // turn into 0 and quietly ask for a free port.
        if (!ok || port > 65535)
            return fail(u"--port needs a number from 0 to 65535"_s);
        config.port = quint16(port);
    }
    if (parser.isSet(u"bind"_s)) {
        const QString text = parser.value(u"bind"_s);
        // QHostAddress reads only literal addresses and looks up no names, so `localhost` is
        // translated by hand. Other names give a null address, refused below.
        config.bind
            = text == u"localhost"_s ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(text);
        if (config.bind.isNull())
            return fail(u"--bind needs an IP address"_s);
    }
    if (parser.isSet(u"link-mode"_s)) {
        config.linkMode = parser.value(u"link-mode"_s);
        if (config.linkMode != u"open"_s && config.linkMode != u"icon"_s
            && config.linkMode != u"rso"_s)
            return fail(u"--link-mode is open, icon or rso"_s);
    }
    if (parser.isSet(u"riot"_s)) {
        const QString games = parser.value(u"riot"_s);
        if (games != u"lol"_s && games != u"tft"_s && games != u"both"_s && games != u"none"_s)
            return fail(u"--riot is lol, tft, both or none"_s);
        // `lol` sets the first flag and clears the second, `both` sets the two, and `none` leaves
        // both false, so hasRiotKey() is false.
        config.lol = games == u"lol"_s || games == u"both"_s;
        config.tft = games == u"tft"_s || games == u"both"_s;
    }
    if (parser.isSet(u"public-url"_s)) {
        config.publicUrl = parser.value(u"public-url"_s);
        while (config.publicUrl.endsWith(u'/'))
            config.publicUrl.chop(1);
        if (!config.publicUrl.startsWith(u"http://"_s)
            && !config.publicUrl.startsWith(u"https://"_s))
            return fail(u"--public-url needs an http or https address"_s);
    }
    if (parser.isSet(u"seed"_s)) {
        bool ok = false;
        config.seed = parser.value(u"seed"_s).toULongLong(&ok);
        if (!ok)
            return fail(u"--seed needs a whole number"_s);
    }
    if (parser.isSet(u"state"_s)) {
        config.statePath = parser.value(u"state"_s);
        if (config.statePath.isEmpty())
            return fail(u"--state needs a file name"_s);
    }
    config.frozenClock = parser.isSet(u"frozen-clock"_s);
    if (parser.isSet(u"rate-limit"_s)) {
        bool ok = false;
        config.requestsPerMinute = parser.value(u"rate-limit"_s).toInt(&ok);
        if (!ok || config.requestsPerMinute < 1)
            return fail(u"--rate-limit needs a number above 0"_s);
    }
    if (parser.isSet(u"chaos"_s)) {
        bool ok = false;
        config.chaosRate = parser.value(u"chaos"_s).toDouble(&ok);
        if (!ok || !(config.chaosRate >= 0 && config.chaosRate <= 1))
            return fail(u"--chaos needs a share from 0 to 1"_s);
    }
    if (parser.isSet(u"chaos-stall-ms"_s)) {
        bool ok = false;
        const int stall = parser.value(u"chaos-stall-ms"_s).toInt(&ok);
        if (!ok || stall < 0)
            return fail(u"--chaos-stall-ms needs a number of milliseconds"_s);
        config.chaosStall = std::chrono::milliseconds(stall);
    }
    if (parser.isSet(u"chaos-kinds"_s)) {
        // Doubled or trailing commas are ignored: `a,,b,` gives `a` and `b`. Each remaining name
        // must match a known kind exactly, spaces included.
        config.chaosKinds = parser.value(u"chaos-kinds"_s).split(u',', Qt::SkipEmptyParts);
        for (const QString &kind : std::as_const(config.chaosKinds)) {
            if (!Chaos::kinds().contains(kind))
                return fail(u"--chaos-kinds takes these kinds: "_s + Chaos::kinds().join(u", "_s));
        }
    }
    return config;
}

QString ServerConfig::usage()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Development game server for the Vantorel client."_s);
    parser.addOptions(options());
    parser.addHelpOption();
    return parser.helpText();
}
