#pragma once

#include "AccountData.h"
#include "Accounts.h"
#include "Chaos.h"
#include "Friends.h"
#include "Guilds.h"
#include "Hero.h"
#include "RateLimiter.h"
#include "Reactions.h"
#include "Rewards.h"
#include "Router.h"
#include "StateFile.h"
#include "Timeline.h"
#include "World.h"

#include <QHttpServer>

#include <memory>
#include <optional>

// The whole development server: the world, its rules and the HTTP routes, wired together.
// The program runs one; tests run one in-process with a ManualServerClock.
class DevServer
{
public:
    // The world comes from the state file when one is named and exists, else from the seed.
    // None, with `error` set, when the state file cannot be used.
    static std::unique_ptr<DevServer> create(const ServerConfig &config, ServerClock &clock,
                                             QString *error);
    ~DevServer();

    bool listen(QString *error);
    quint16 port() const { return m_port; }
    // Where this server is reached, e.g. "http://127.0.0.1:3000".
    QString baseUrl() const;
    bool devEndpointsEnabled() const { return m_router.devEnabled(); }
    World &world() { return m_world; }

private:
    DevServer(const ServerConfig &config, ServerClock &clock, GameState state);
    QString pagesUrl() const;
    void save();

    World m_world;
    Reactions m_reactions;
    GuildService m_guilds;
    FriendService m_friends;
    HeroService m_hero;
    RewardService m_rewards;
    AccountService m_accounts;
    AccountData m_accountData;
    Timeline m_timeline;
    RateLimiter m_limiter;
    Chaos m_chaos;
    std::optional<StateFile> m_stateFile;
    QHttpServer m_http;
    Router m_router;
    QHostAddress m_address;
    quint16 m_port = 0;
};
