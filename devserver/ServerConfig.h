#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// How an operator started the server: everything the command line can set.
struct ServerConfig {
    QHostAddress bind = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 3000;
    QString linkMode = QStringLiteral("open"); // "open", "icon" or "rso"
    bool lol = true; // what the pretend Riot key can read
    bool tft = true;
    QString publicUrl; // empty: the server's own address
    quint64 seed = 1;
    QString statePath; // empty: nothing is saved
    int requestsPerMinute = 600; // per token
    // Chaos mode: the share of API answers that go wrong (0: off), and how long a stalled
    // answer waits. The default stall is well past the client's 15 s limit; soaks shorten it
    // together with their client's limit. The faults are drawn from `seed` as well.
    double chaosRate = 0;
    std::chrono::milliseconds chaosStall{20000};
    QStringList chaosKinds; // only these kinds of faults; empty: all of them
    // The game's clock moves only through /dev/time, so the world changes only when told
    // (a soak compares the client with it).
    bool frozenClock = false;

    bool hasRiotKey() const { return lol || tft; }

    // Reads the command line (the program name first). Gives none and sets `error` for
    // anything it cannot use; `--help` is left to the caller.
    static std::optional<ServerConfig> fromArguments(const QStringList &arguments, QString *error);
    static QString usage();
};
