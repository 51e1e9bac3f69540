/*
 * Builds the server from a saved or freshly seeded world, connects services and routes, and opens
 * the port. create() picks the state and runs the private constructor; listen() must follow before
 * the port and the base URL mean anything and before the dev endpoints can be enabled. The router
 * gets save() as a callback, which writes the world back when a state file is configured.
 */
#include "DevServer.h"

#include "ApiRoutes.h"
#include "DevRoutes.h"
#include "PageRoutes.h"
#include "WorldSeed.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpServer>

#include <cstdio>

using namespace Qt::StringLiterals;

std::unique_ptr<DevServer> DevServer::create(const ServerConfig &config, ServerClock &clock,
                                             QString *error)
{
    const Content content;
    GameState state;
    if (!config.statePath.isEmpty() && StateFile(config.statePath).exists()) {
        std::optional<GameState> loaded = StateFile(config.statePath).load(content, error);
        // A file that exists but cannot be loaded stops the start. Falling back to the seed would
        // put a new world in its place at the next save.
        if (!loaded)
            return nullptr;
        state = std::move(*loaded);
    } else {
        state = WorldSeed::create(content, clock.now(), config.seed);
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<DevServer> server(new DevServer(config, clock, std::move(state)));
    // A seeded world is written at once, so the next start finds the same one. A loaded world is
    // already on disk.
    if (server->m_stateFile && !server->m_stateFile->exists())
        server->save();
    return server;
}

// Members are initialised in the order the header declares them, whatever the order here. The
// services take references to the ones before them, and the router comes after the HTTP server and
// the state file it works with, so keep the declarations in dependency order.
DevServer::DevServer(const ServerConfig &config, ServerClock &clock, GameState state)
    : m_world(config, clock, std::move(state))
    , m_reactions(m_world)
    , m_guilds(m_world, m_reactions)
    , m_friends(m_world, m_reactions)
    , m_hero(m_world)
    , m_rewards(m_world, m_guilds)
    , m_accounts(m_world, m_reactions)
    , m_accountData(m_world, m_accounts, m_hero, m_rewards, m_friends, m_guilds)
    , m_timeline(m_world, m_rewards, m_friends, m_guilds)
    , m_limiter(clock, config.requestsPerMinute)
    , m_chaos(config.chaosRate, config.seed, config.chaosStall, config.chaosKinds)
    , m_router(m_http, m_world, m_timeline, m_accounts, m_limiter, m_chaos, [this] { save(); })
{
    if (!config.statePath.isEmpty())
        m_stateFile.emplace(config.statePath);

    const Services services{m_world,   m_accounts, m_accountData, m_hero,
                            m_rewards, m_friends,  m_guilds,      m_chaos};
    // The pages URL is passed as a function because the port is not known until listen() has run.
    addApiRoutes(m_router, services, [this] { return pagesUrl(); });
    addPageRoutes(m_router, services);
    addDevRoutes(m_router, services);
    // Paths without a route get a JSON error body instead of the default plain 404.
    m_http.setMissingHandler([](const QHttpServerRequest &, QHttpServerResponder &&responder) {
        const QJsonDocument body(QJsonObject{{u"error"_s, u"not_found"_s}});
        responder.write(body.toJson(QJsonDocument::Compact), "application/json"_ba,
                        QHttpServerResponder::StatusCode::NotFound);
    });
}

DevServer::~DevServer() = default;

// Port 0 in the config asks the system for a free port; m_port then holds the one really in use,
// which is why it is not copied from the config.
bool DevServer::listen(QString *error)
{
    const ServerConfig &config = m_world.config();
    m_port = m_http.listen(config.bind, config.port);
    if (m_port == 0) {
        *error = u"cannot listen on %1 port %2"_s.arg(config.bind.toString()).arg(config.port);
        return false;
    }
    const QList<QTcpServer *> servers = m_http.servers();
    // Reads the address from the actual socket, because it decides whether the dev endpoints are
    // enabled. A wildcard address does not count as loopback, so they stay off there.
    m_address = servers.isEmpty() ? config.bind : servers.constFirst()->serverAddress();
    m_router.setDevEnabled(m_address.isLoopback());
    return true;
}

QString DevServer::baseUrl() const
{
    QHostAddress host = m_address;
    // Bound to every address: this machine reaches it through the loopback address.
    const bool anyIPv4 = host == QHostAddress::AnyIPv4;
    if (anyIPv4 || host == QHostAddress::Any)
        host = QHostAddress(QHostAddress::LocalHost);
    else if (host == QHostAddress::AnyIPv6)
        host = QHostAddress(QHostAddress::LocalHostIPv6);
    // An IPv6 address needs brackets in a URL, or its colons would run into the one before the
    // port.
    const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
        ? u"[%1]"_s.arg(host.toString())
        : host.toString();
    return u"http://%1:%2"_s.arg(text).arg(m_port);
}

QString DevServer::pagesUrl() const
{
    const QString configured = m_world.config().publicUrl;
    return configured.isEmpty() ? baseUrl() : configured;
}

// A failed save is only reported on stderr: the server keeps running with its state in memory, and
// a later save can still succeed.
void DevServer::save()
{
    if (!m_stateFile)
        return;
    QString error;
    if (!m_stateFile->save(m_world.state(), &error)) {
        std::fprintf(stderr, "vantorel-devserver: cannot save %s: %s\n",
                     qPrintable(m_stateFile->path()), qPrintable(error));
    }
}
