/*
 * Gathers one player's data from the world state and the services into a single JSON object, and
 * removes the player from the same places. The export only reads: it scans guild ledgers, pending
 * matches and tokens itself and leaves the other sections to the service that owns them. Erasing
 * lets the services forget the player first, then filters the shared state and reports the change
 * once at the end.
 */
#include "AccountData.h"

#include "Accounts.h"
#include "Friends.h"
#include "Guilds.h"
#include "Hero.h"
#include "Rewards.h"
#include "Wire.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

AccountData::AccountData(World &world, AccountService &accounts, HeroService &hero,
                         RewardService &rewards, FriendService &friends, GuildService &guilds)
    : m_world(world)
    , m_accounts(accounts)
    , m_hero(hero)
    , m_rewards(rewards)
    , m_friends(friends)
    , m_guilds(guilds)
{
}

QJsonObject AccountData::exportFor(const PlayerRecord &player) const
{
    const GameState &state = m_world.state();
    // Bookings of this player in any guild, also in guilds left since.
    QJsonArray bookings;
    for (const GuildRecord &guild : state.guilds) {
        for (const LedgerRecord &entry : guild.ledger) {
            if (entry.playerId != player.id)
                continue;
            bookings.append(QJsonObject{{u"guild"_s, guild.name},
                                        {u"createdAt"_s, timestampJson(entry.at)},
                                        {u"reason"_s, entry.reason},
                                        {u"essence"_s, entry.essence},
                                        {u"amount"_s, entry.amount}});
        }
    }
    QJsonArray pending;
    for (const PendingMatch &match : state.pendingMatches) {
        if (match.playerId == player.id) {
            pending.append(QJsonObject{{u"arrivesAt"_s, timestampJson(match.at)},
                                       {u"game"_s, match.match.game},
                                       {u"mode"_s, match.match.mode}});
        }
    }
    // Iterating the tokens yields the player ids they belong to, not their hashes, so this counts
    // the player's open sessions.
    const qsizetype sessions = std::count(state.tokens.cbegin(), state.tokens.cend(), player.id);

    // Some services answer with an object that wraps its content under the section's own name;
    // value() takes the content out, so the export does not nest "grants" or "guild" twice.
    return {{u"exportedAt"_s, timestampJson(m_world.now())},
            {u"account"_s,
             QJsonObject{{u"id"_s, player.id},
                         {u"riotId"_s, player.riotId()},
                         {u"displayName"_s, player.displayName},
                         {u"createdAt"_s, timestampJson(player.createdAt)},
                         {u"lastActiveAt"_s, timestampJson(player.lastActiveAt)},
                         {u"lastMatchAt"_s, timestampJson(player.lastMatchAt)},
                         {u"experience"_s, player.xp},
                         {u"activeSessions"_s, sessions}}},
            {u"me"_s, m_accounts.meJson(player)},
            {u"character"_s, m_hero.sheet(player)},
            {u"grants"_s, m_rewards.grants(player).value(u"grants"_s)},
            {u"matchesOnTheWay"_s, pending},
            {u"friends"_s, m_friends.overview(player)},
            {u"guild"_s, m_guilds.myGuild(player).value(u"guild"_s)},
            {u"guildInvites"_s, m_guilds.myInvites(player)},
            {u"guildBookings"_s, bookings}};
}

// The id is compared until the last record is filtered, so pass a copy and not a reference to the
// id inside the player's own record, which the removal overwrites.
void AccountData::erase(const QString &playerId)
{
    // The player's record is still in the state while the services clean up; it is removed last.
    m_friends.forget(playerId);
    m_guilds.forget(playerId);
    m_accounts.revokeAll(playerId);
    GameState &state = m_world.state();
    state.pendingMatches.removeIf(
        [&](const PendingMatch &match) { return match.playerId == playerId; });
    // An event goes when the player is on either side of it, so no remaining event names the
    // deleted id as actor or target.
    state.events.removeIf([&](const ScheduledEvent &event) {
        return event.actor == playerId || event.target == playerId;
    });
    state.players.removeIf([&](const PlayerRecord &player) { return player.id == playerId; });
    m_world.changed();
}
