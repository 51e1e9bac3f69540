#pragma once

#include "BodyReader.h"
#include "Reactions.h"
#include "World.h"

#include <QJsonObject>

// Guilds: founding, finding, joining by policy, requests and invitations both ways, ranks,
// the treasury with its ledger, and dissolution when the last member leaves.
//
// Ranks: the leader does everything; officers invite, answer join requests, edit the
// settings and remove plain members; members donate and leave. Nobody acts on themselves
// or on the leader through member actions (`forbidden`); the leader hands over leadership
// instead of leaving while others remain.
class GuildService
{
public:
    static constexpr int MaxMembers = 20;
    static constexpr int MatchSharePercent = 10;
    static constexpr int MinNameLength = 3;
    static constexpr int MaxNameLength = 24;
    static constexpr int MaxDescriptionLength = 200;
    static constexpr int LedgerShown = 100;

    GuildService(World &world, Reactions &reactions);

    QJsonObject search(const QString &query) const;
    QJsonObject create(PlayerRecord &player, const BodyReader &body);
    // {"status": "joined"} or {"status": "requested"}.
    QJsonObject join(PlayerRecord &player, const QString &guildId);
    QJsonObject myGuild(const PlayerRecord &player) const;
    QJsonObject update(PlayerRecord &player, const BodyReader &body);
    QJsonObject leave(PlayerRecord &player);
    QJsonObject invite(PlayerRecord &player, const QString &target);
    QJsonObject invitePlayer(PlayerRecord &player, PlayerRecord &invitee);
    QJsonObject acceptRequest(PlayerRecord &player, const QString &applicantId);
    QJsonObject declineRequest(PlayerRecord &player, const QString &applicantId);
    QJsonObject setRank(PlayerRecord &player, const QString &memberId, const BodyReader &body);
    QJsonObject makeLeader(PlayerRecord &player, const QString &memberId);
    QJsonObject kick(PlayerRecord &player, const QString &memberId);
    QJsonObject donate(PlayerRecord &player, const BodyReader &body);
    QJsonObject myInvites(const PlayerRecord &player) const;
    QJsonObject declineInvite(PlayerRecord &player, const QString &guildId);

    // The guild's extra share of claimed match rewards; the member keeps the full reward.
    void bookMatchShare(const PlayerRecord &player, const QList<GrantRecord> &claimed);
    // Takes a deleted player out of every guild, handing leadership on if need be.
    void forget(const QString &playerId);

    QJsonObject guildJson(const GuildRecord &guild, const PlayerRecord &viewer) const;

private:
    GuildRecord &guildOf(const PlayerRecord &player);
    // The player's guild, when their rank is at least officer.
    GuildRecord &managedGuild(const PlayerRecord &player);
    GuildMemberRecord &memberOf(GuildRecord &guild, const QString &memberId);
    void addMember(GuildRecord &guild, const QString &playerId, const QString &rank);
    void removeMember(GuildRecord &guild, const QString &playerId);
    void book(GuildRecord &guild, const QString &playerId, const QString &reason,
              const QString &essence, qint64 amount);

    World &m_world;
    Reactions &m_reactions;
};
