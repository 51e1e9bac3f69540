#pragma once

#include "BodyReader.h"
#include "MatchSimulator.h"
#include "World.h"

#include <QJsonObject>

class GuildService;

// Matches become rewards: `sync` plays a few matches whose rewards arrive over the next
// minute, each reward is worked out when it arrives (form, pause bonus, daily cap), claiming
// moves rewards into the balances and the hero's experience, and essences trade at 2:1.
class RewardService
{
public:
    static constexpr int RestedMatches = 3; // refilled after a pause
    static constexpr qint64 PauseSeconds = qint64(24) * 3600;
    static constexpr int DailyCap = 8; // matches per UTC day at full value
    static constexpr int FirstDelaySeconds = 20;
    static constexpr int LastDelaySeconds = 60;

    RewardService(World &world, GuildService &guilds);

    QJsonObject sync(PlayerRecord &player);
    // Turns every match whose time has come into a reward, oldest first.
    void deliverDue();
    // A reward for exactly this amount, without bonuses (the /dev/ endpoints use it).
    const GrantRecord &addGrant(PlayerRecord &player, const QString &essence, qint64 amount,
                                const MatchInfo &match);

    QJsonObject grants(const PlayerRecord &player) const;
    QJsonObject claimAll(PlayerRecord &player);
    QJsonObject trade(PlayerRecord &player, const BodyReader &body);

    static QString essenceFor(const MatchInfo &match);
    static QJsonObject grantJson(const GrantRecord &grant);

private:
    void arrive(PlayerRecord &player, const MatchInfo &match, const QDateTime &at);

    World &m_world;
    GuildService &m_guilds;
    MatchSimulator m_simulator;
};
