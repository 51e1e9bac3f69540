/*
 * Carries each request from the HTTP server through chaos, checks and handler to the answer. `add`
 * binds a path to `dispatch`, which may draw a fault, lets `run` produce a reply, saves a changed
 * world and only then writes the answer. `run` turns refusals and exceptions into error replies,
 * so `dispatch` can treat success and failure alike.
 */
#include "Router.h"

#include "Accounts.h"
#include "ApiFailure.h"
#include "RateLimiter.h"
#include "Timeline.h"

#include <QHttpServerResponse>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The answer as it goes on the wire.
Chaos::Answer toAnswer(const Router::Reply &reply)
{
    Chaos::Answer answer;
    answer.status = reply.status;
    answer.headers.append(qMakePair("Cache-Control"_ba, "no-store"_ba));
    // A page wins over JSON: once `html` is set, the reply's `json` is ignored.
    if (!reply.html.isEmpty()) {
        answer.contentType = "text/html; charset=utf-8"_ba;
        answer.body = reply.html;
        return answer;
    }
    answer.body = QJsonDocument(reply.json).toJson(QJsonDocument::Compact);
    // The wait is fixed text equal to the limiter's default window, so it does not follow a
    // limiter built with another one.
    if (reply.status == 429)
        answer.headers.append(qMakePair("Retry-After"_ba, "60"_ba));
    return answer;
}

void send(const Chaos::Answer &answer, QHttpServerResponder &&responder)
{
    QHttpServerResponse response(answer.contentType, answer.body,
                                 static_cast<QHttpServerResponse::StatusCode>(answer.status));
    // Headers go on before `write`, which uses up the responder and sends the response.
    for (const auto &[name, value] : answer.headers)
        response.setHeader(name, value);
    response.write(std::move(responder));
}

Router::Reply failure(const QString &code)
{
    return Router::Reply({{u"error"_s, code}}, ApiFailure::statusFor(code));
}

} // namespace

QString bearerToken(const QHttpServerRequest &request)
{
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray trimmed = value.trimmed();
        // "bearer " has 7 characters, so the size test keeps `first(7)` in range. Since the value
        // is already trimmed, it also ensures that a token is left after the prefix.
        if (trimmed.size() > 7 && trimmed.first(7).compare("bearer ", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(trimmed.mid(7).trimmed());
    }
    return {};
}

Router::Reply::Reply(QJsonObject json, int status)
    : status(status)
    , json(std::move(json))
{
}

Router::Reply Router::Reply::page(QByteArray html, int status)
{
    Reply reply(QJsonObject(), status);
    reply.html = std::move(html);
    return reply;
}

Router::Router(QHttpServer &server, World &world, Timeline &timeline, AccountService &accounts,
               RateLimiter &limiter, Chaos &chaos, std::function<void()> saveState)
    : m_server(server)
    , m_world(world)
    , m_timeline(timeline)
    , m_accounts(accounts)
    , m_limiter(limiter)
    , m_chaos(chaos)
    , m_saveState(std::move(saveState))
{
}

void Router::add(QHttpServerRequest::Method method, const QString &pattern, Access access,
                 Handler handler)
{
    // Dev routes are kept out of chaos even if their path lies under /v1/, so test controls keep
    // working while faults are drawn.
    const bool api = pattern == u"/health"_s || pattern.startsWith(u"/v1/"_s);
    Route route{access, std::move(handler), api && access != Access::Dev};
    // The server matches a handler's parameters to the placeholders in the path, so each case
    // needs its own lambda. Both copy the route, which must outlive this call, and capture `this`,
    // so the router has to live as long as its routes are served.
    if (pattern.contains(u"<arg>"_s)) {
        m_server.route(pattern, method,
                       [this, route](const QString &arg, const QHttpServerRequest &request,
                                     QHttpServerResponder &&responder) {
                           dispatch(route, request, arg, std::move(responder));
                       });
    } else {
        m_server.route(
            pattern, method,
            [this, route](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                dispatch(route, request, {}, std::move(responder));
            });
    }
}

void Router::dispatch(const Route &route, const QHttpServerRequest &request, const QString &arg,
                      QHttpServerResponder &&responder)
{
    std::optional<Chaos::Fault> fault;
    if (route.chaotic)
        fault = m_chaos.draw(route.access == Access::Player);
    if (fault && fault->phase == Chaos::Phase::Before) {
        // Refused before anything happened: the handler never runs.
        m_chaos.respond(*fault, std::nullopt, std::move(responder));
        return;
    }
    Call call{request, arg, nullptr, {}};
    const Reply reply = run(route.access, route.handler, call);
    // Saving comes before answering and does not depend on the reply's status, since bringing the
    // world up to date can change it even when the request is refused.
    if (m_world.takeChanged())
        m_saveState();
    // A fault drawn for after the handler spoils only the answer. What the handler did stays done,
    // so a client that repeats the request may act twice.
    if (fault)
        m_chaos.respond(*fault, toAnswer(reply), std::move(responder));
    else
        send(toAnswer(reply), std::move(responder));
}

Router::Reply Router::run(Access access, const Handler &handler, Call &call)
{
    // The check looks at where the server listens, not at who asks: a server reachable
    // from elsewhere has no /dev/ endpoints at all.
    if (access == Access::Dev && !m_devEnabled)
        return failure(u"not_found"_s);
    try {
        // Due events are settled before anything is read, so the handler sees the world as of now.
        m_timeline.settle();
        QString limitKey;
        if (access == Access::Player) {
            call.token = bearerToken(call.request);
            call.player = m_accounts.authenticate(call.token);
            if (!call.player)
                return failure(u"unauthorized"_s);
            // The prefixes keep token and address counters apart, and the key holds a hash instead
            // of the token. Dev routes leave the key empty and are not limited.
            limitKey = u"token:"_s + AccountService::tokenHash(call.token);
        } else if (access == Access::Public) {
            limitKey = u"address:"_s + call.request.remoteAddress().toString();
        }
        if (!limitKey.isEmpty() && !m_limiter.allow(limitKey))
            return failure(u"Too Many Requests"_s);
        // Set after the limit check, so requests refused by it do not count as activity.
        if (call.player)
            call.player->lastActiveAt = m_world.now();
        return handler(call);
    } catch (const ApiFailure &refusal) {
        // Nothing is rolled back here, so a handler should throw before it changes the world.
        return failure(refusal.code());
    } catch (const std::exception &) {
        // Neither the request nor its headers are logged: they may carry a token.
        std::fprintf(stderr, "vantorel-devserver: internal error while answering a request\n");
        return failure(u"internal_error"_s);
    }
}
