#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <random>

class QHttpServerResponder;

// Chaos mode: a seeded share of the API's answers goes wrong the way self-hosted servers and
// their proxies fail: a 5xx with or without a body, a 200 with broken JSON, an answer that
// stalls past the client's time limit, a connection reset halfway through the body, a 429, or
// a 401 for a token that is still valid. A fault strikes either before the action is applied
// (nothing changed) or after it (the change is made, the answer is lost). Every faulty answer
// that gets as far as its headers carries X-Chaos-Fault (the kind) and X-Chaos-Phase ("before"
// or "after"); GET /dev/chaos counts them all.
class Chaos
{
public:
    enum class Phase { Before, After };

    struct Fault {
        QString kind; // one of kinds()
        Phase phase = Phase::Before;
    };

    // An answer as it goes on the wire.
    struct Answer {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    // Every kind of fault, in the order /dev/chaos reports them.
    static const QStringList &kinds();
    static QString phaseName(Phase phase);

    // `rate` is the share of answers that go wrong (0 to 1); `stall` how long a stalled answer
    // waits before it is sent after all; `only` limits the faults to those kinds (empty: all).
    Chaos(double rate, quint64 seed, std::chrono::milliseconds stall, const QStringList &only = {});

    double rate() const { return m_rate; }
    void setRate(double rate) { m_rate = rate; }
    std::chrono::milliseconds stall() const { return m_stall; }

    // Whether this answer goes wrong, and how. A spurious 401 only fits a route that takes a
    // token (`tokenRoute`).
    std::optional<Fault> draw(bool tokenRoute);

    // Sends the faulty answer. `answer` is what the route answered (After), or none (Before).
    void respond(const Fault &fault, const std::optional<Answer> &answer,
                 QHttpServerResponder &&responder);

    // {"rate", "seed", "stallMs", "requests", "total", "faults": {kind: {"before", "after"}}}
    QJsonObject report() const;

private:
    int randomBelow(int bound);
    QByteArray malformed(const QByteArray &json);
    QByteArray truncated(const QByteArray &json);
    QByteArray wronglyTyped(const QByteArray &json);
    QJsonValue wrongValue(const QJsonValue &value, int depth);

    double m_rate;
    quint64 m_seed;
    std::chrono::milliseconds m_stall;
    QStringList m_kinds;
    std::mt19937_64 m_random;
    qint64 m_requests = 0;
    QMap<QString, QPair<qint64, qint64>> m_counts; // kind → (before, after)
};
