#pragma once

#include "BodyReader.h"
#include "Chaos.h"
#include "World.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>

#include <functional>

class AccountService;
class RateLimiter;
class Timeline;

// Wraps every route the same way: the world is brought up to date, the token checked
// where one is needed, the rate limit applied, refusals turned into {"error": code}, and
// the state saved when the request changed it. Handlers only deal with the game. In chaos
// mode the API's answers (/health and /v1/…) may go wrong before or after the handler runs.
class Router
{
public:
    enum class Access {
        Public, // anyone; limited per address
        Player, // a valid bearer token; limited per token
        Dev, // only while the server listens on a loopback address
    };

    struct Call {
        const QHttpServerRequest &request;
        QString arg; // the path's one placeholder, if the route has one
        PlayerRecord *player = nullptr; // set on Player routes
        QString token;

        PlayerRecord &me() const { return *player; }
        BodyReader body() const { return BodyReader::parse(request.body()); }
    };

    struct Reply {
        Reply(QJsonObject json, int status = 200);
        static Reply page(QByteArray html, int status = 200);

        int status = 200;
        QJsonObject json;
        QByteArray html; // when set, the answer is this page instead of JSON
    };

    using Handler = std::function<Reply(Call &)>;

    Router(QHttpServer &server, World &world, Timeline &timeline, AccountService &accounts,
           RateLimiter &limiter, Chaos &chaos, std::function<void()> saveState);

    void setDevEnabled(bool enabled) { m_devEnabled = enabled; }
    bool devEnabled() const { return m_devEnabled; }

    // `pattern` is a path; "<arg>" stands for one path segment.
    void add(QHttpServerRequest::Method method, const QString &pattern, Access access,
             Handler handler);

private:
    struct Route {
        Access access;
        Handler handler;
        bool chaotic; // part of the API, so chaos mode may spoil its answers
    };

    void dispatch(const Route &route, const QHttpServerRequest &request, const QString &arg,
                  QHttpServerResponder &&responder);
    Reply run(Access access, const Handler &handler, Call &call);

    QHttpServer &m_server;
    World &m_world;
    Timeline &m_timeline;
    AccountService &m_accounts;
    RateLimiter &m_limiter;
    Chaos &m_chaos;
    std::function<void()> m_saveState;
    bool m_devEnabled = false;
};

// The bearer token of a request, or empty.
QString bearerToken(const QHttpServerRequest &request);
