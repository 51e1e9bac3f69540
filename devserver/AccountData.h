#pragma once

#include "World.h"

#include <QJsonObject>

class AccountService;
class FriendService;
class GuildService;
class HeroService;
class RewardService;

// Everything the server keeps about one player, gathered for the export and erased on
// deletion. Token hashes are the one thing left out of the export: they are credentials,
// not the player's data.
class AccountData
{
public:
    AccountData(World &world, AccountService &accounts, HeroService &hero, RewardService &rewards,
                FriendService &friends, GuildService &guilds);

    QJsonObject exportFor(const PlayerRecord &player) const;
    void erase(const QString &playerId);

private:
    World &m_world;
    AccountService &m_accounts;
    HeroService &m_hero;
    RewardService &m_rewards;
    FriendService &m_friends;
    GuildService &m_guilds;
};
