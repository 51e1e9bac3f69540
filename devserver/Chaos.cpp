#include "Chaos.h"

#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// How a fault that never reached the game logic answers, where it answers at all.
const QByteArray StandIn = "{}";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// Status line and headers for a body of `length` bytes; the connection closes afterwards.
QByteArray head(const Chaos::Answer &answer, qsizetype length)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
        + reasonPhrase(answer.status) + "\r\n";
    text += "Content-Type: " + answer.contentType + "\r\n";
    text += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        text += name + ": " + value + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
}

// Drops the connection with a reset, as a crashing proxy does, not with an orderly close.
void resetConnection(QTcpSocket *socket)
{
    const auto descriptor = socket->socketDescriptor();
    if (descriptor != -1) {
        linger abrupt{};
        abrupt.l_onoff = 1;
        abrupt.l_linger = 0;
#ifdef Q_OS_WIN
        setsockopt(SOCKET(descriptor), SOL_SOCKET, SO_LINGER,
                   reinterpret_cast<const char *>(&abrupt), sizeof abrupt);
#else
        setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
#endif
    }
    socket->abort();
}

Chaos::Answer jsonAnswer(int status, const QByteArray &body)
{
    Chaos::Answer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

} // namespace

const QStringList &Chaos::kinds()
{
    static const QStringList list{
        u"http-500"_s,     u"http-500-empty"_s,   u"http-502"_s,       u"http-502-empty"_s,
        u"http-503"_s,     u"http-503-empty"_s,   u"json-malformed"_s, u"json-truncated"_s,
        u"json-empty"_s,   u"json-wrong-types"_s, u"stall"_s,          u"reset"_s,
        u"rate-limited"_s, u"unauthorized"_s,
    };
    return list;
}

QString Chaos::phaseName(Phase phase)
{
    return phase == Phase::Before ? u"before"_s : u"after"_s;
}

Chaos::Chaos(double rate, quint64 seed, std::chrono::milliseconds stall, const QStringList &only)
    : m_rate(rate)
    , m_seed(seed)
    , m_stall(stall)
    , m_kinds(only.isEmpty() ? kinds() : only)
    // Its own stream, so that chaos leaves the world's matches and players as the seed makes
    // them.
    , m_random(seed ^ 0x6368616f73ULL)
{
}

int Chaos::randomBelow(int bound)
{
    return std::uniform_int_distribution<int>(0, bound - 1)(m_random);
}

std::optional<Chaos::Fault> Chaos::draw(bool tokenRoute)
{
    ++m_requests;
    if (m_rate <= 0 || std::uniform_real_distribution<double>(0, 1)(m_random) >= m_rate)
        return std::nullopt;
    // The six families of faults (5xx, broken JSON, stall, reset, 429, 401) are equally
    // likely; each then picks one of its kinds.
    const auto familyOf = [](const QString &kind) { return kind.section(u'-', 0, 0); };
    QStringList families;
    for (const QString &kind : std::as_const(m_kinds)) {
        if ((tokenRoute || kind != u"unauthorized"_s) && !families.contains(familyOf(kind)))
            families.append(familyOf(kind));
    }
    if (families.isEmpty())
        return std::nullopt;
    const QString family = families.at(randomBelow(int(families.size())));
    QStringList choices;
    for (const QString &kind : std::as_const(m_kinds)) {
        if (familyOf(kind) == family)
            choices.append(kind);
    }
    Fault fault;
    fault.kind = choices.at(randomBelow(int(choices.size())));
    fault.phase = randomBelow(2) == 0 ? Phase::Before : Phase::After;
    auto &count = m_counts[fault.kind];
    (fault.phase == Phase::Before ? count.first : count.second) += 1;
    return fault;
}

void Chaos::respond(const Fault &fault, const std::optional<Answer> &answer,
                    QHttpServerResponder &&responder)
{
    const QByteArray kind = fault.kind.toLatin1();
    const QByteArray original = answer ? answer->body : StandIn;

    Answer out;
    if (kind.startsWith("http-")) {
        out.status = kind.mid(5, 3).toInt();
        if (!kind.endsWith("-empty")) {
            // What each usually carries: the server's own error, a proxy's page, plain text.
            if (out.status == 500) {
                out.body = R"({"error":"internal_error"})";
            } else if (out.status == 502) {
                out.contentType = "text/html";
                out.body = "<html><head><title>502 Bad Gateway</title></head>"
                           "<body><h1>502 Bad Gateway</h1></body></html>";
            } else {
                out.contentType = "text/plain";
                out.body = "Service Unavailable";
            }
        }
    } else if (kind == "json-malformed") {
        out = jsonAnswer(200, malformed(original));
    } else if (kind == "json-truncated") {
        out = jsonAnswer(200, truncated(original));
    } else if (kind == "json-empty") {
        out = jsonAnswer(200, QByteArray());
    } else if (kind == "json-wrong-types") {
        out = jsonAnswer(200, wronglyTyped(answer ? original : QByteArray()));
    } else if (kind == "rate-limited") {
        out = jsonAnswer(429, R"({"error":"Too Many Requests"})");
        out.headers.append(qMakePair("Retry-After"_ba, QByteArray::number(1 + randomBelow(120))));
    } else if (kind == "unauthorized") {
        out = jsonAnswer(401, R"({"error":"unauthorized"})");
    } else if (kind == "stall" || kind == "reset") {
        // The route's own answer; before the action a proxy gives up in its place.
        if (answer)
            out = *answer;
        else if (kind == "stall")
            out = jsonAnswer(504, R"({"error":"gateway_timeout"})");
        else
            out = jsonAnswer(502, R"({"error":"bad_gateway"})");
    }
    const bool cacheControl
        = std::any_of(out.headers.cbegin(), out.headers.cend(),
                      [](const auto &header) { return header.first == "Cache-Control"; });
    if (!cacheControl)
        out.headers.append(qMakePair("Cache-Control"_ba, "no-store"_ba));
    out.headers.append(qMakePair("X-Chaos-Fault"_ba, kind));
    out.headers.append(qMakePair("X-Chaos-Phase"_ba, phaseName(fault.phase).toLatin1()));

    const QPointer<QTcpSocket> socket = responder.socket();
    if (kind == "stall") {
        // Nothing at all until the stall is over; a client that gave up has closed meanwhile,
        // and the socket's end cancels the timer.
        QTimer::singleShot(m_stall, socket.data(), [socket, out] {
            socket->write(head(out, out.body.size()) + out.body);
            socket->disconnectFromHost();
        });
        return;
    }
    if (kind == "reset") {
        // Headers for the whole body, half of it, then the reset. The short pause lets the
        // half arrive before the reset overtakes it.
        socket->write(head(out, out.body.size()) + out.body.left(out.body.size() / 2));
        socket->flush();
        QTimer::singleShot(std::chrono::milliseconds(50), socket.data(),
                           [socket] { resetConnection(socket); });
        return;
    }
    QHttpServerResponse response(out.contentType, out.body,
                                 static_cast<QHttpServerResponse::StatusCode>(out.status));
    for (const auto &[name, value] : std::as_const(out.headers))
        response.setHeader(name, value);
    response.write(std::move(responder));
}

QByteArray Chaos::malformed(const QByteArray &json)
{
    // Either a stray quote somewhere, or a warning that a script printed before the JSON. A
    // quote that no backslash escapes leaves an odd number of them, which no JSON text has.
    // (A stray control character would not do: lenient parsers, Qt's among them, take it
    // inside a string, and the answer would merely lose a field.)
    if (randomBelow(2) == 0) {
        QByteArray broken = json;
        qsizetype at = randomBelow(int(json.size()) + 1);
        while (at > 0 && broken.at(at - 1) == '\\')
            --at;
        broken.insert(at, '"');
        return broken;
    }
    return "<br />\n<b>Warning</b>: Undefined index in <b>api.php</b><br />\n" + json;
}

QByteArray Chaos::truncated(const QByteArray &json)
{
    // Cut somewhere inside: at least one byte stays and at least one goes.
    if (json.size() < 2)
        return json.left(0);
    return json.left(1 + randomBelow(int(json.size()) - 1));
}

QByteArray Chaos::wronglyTyped(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        // Nothing to twist: a whole answer of the wrong type.
        static const QByteArray shapes[] = {"[]", "[{}]", "\"ok\"", "42", "null", "true"};
        return shapes[randomBelow(int(std::size(shapes)))];
    }
    const QJsonValue twisted = wrongValue(document.object(), 0);
    return twisted.isObject() ? QJsonDocument(twisted.toObject()).toJson(QJsonDocument::Compact)
                              : QJsonDocument(twisted.toArray()).toJson(QJsonDocument::Compact);
}

QJsonValue Chaos::wrongValue(const QJsonValue &value, int depth)
{
    // Containers are walked (the top one always); any value below may be swapped for one of
    // another type, about half of them.
    const bool swap = depth > 0 && randomBelow(2) == 0;
    if (!swap && value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = wrongValue(it.value(), depth + 1);
        return object;
    }
    if (!swap && value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = wrongValue(array.at(i), depth + 1);
        return array;
    }
    if (!swap)
        return value;
    const QJsonValue others[] = {
        QJsonValue(u"falsch"_s),  QJsonValue(-1), QJsonValue(3.5),
        QJsonValue(true),         QJsonValue(),   QJsonArray{1, 2},
        QJsonObject{{u"x"_s, 1}},
    };
    // Identifiers may be texts or numbers, so those two never stand in for each other: the
    // swapped value must be one that the field can never have.
    const auto family
        = [](const QJsonValue &v) { return v.isDouble() ? QJsonValue::String : v.type(); };
    QJsonValue replacement;
    do {
        replacement = others[randomBelow(int(std::size(others)))];
    } while (family(replacement) == family(value));
    return replacement;
}

QJsonObject Chaos::report() const
{
    QJsonObject faults;
    qint64 total = 0;
    for (const QString &kind : kinds()) {
        const auto count = m_counts.value(kind);
        faults.insert(kind, QJsonObject{{u"before"_s, count.first}, {u"after"_s, count.second}});
        total += count.first + count.second;
    }
    return {
        {u"rate"_s, m_rate},
        {u"seed"_s, QString::number(m_seed)},
        {u"stallMs"_s, qint64(m_stall.count())},
        {u"requests"_s, m_requests},
        {u"total"_s, total},
        {u"faults"_s, faults},
    };
}
