/*
 * Runs matches through a queue into grants and from there into balances. `sync` queues simulated
 * matches with a due time, `deliverDue` takes out those that are due, and `arrive` prices each one
 * from the player's streak, rest and daily counters, which it then updates. Grants wait in the
 * player's list until `claimAll` empties it. Because pricing depends on those counters, matches
 * have to arrive in order of time.
 */
#include "Rewards.h"

#include "ApiFailure.h"
#include "Guilds.h"
#include "Progression.h"
#include "Wire.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

qint64 roundHalfUp(double value)
{
    // Exact halves go up: 7.5 becomes 8 and 7.4 becomes 7.
    return qint64(std::floor(value + 0.5));
}

} // namespace

RewardService::RewardService(World &world, GuildService &guilds)
    : m_world(world)
    , m_guilds(guilds)
    , m_simulator(world)
{
}

QJsonObject RewardService::sync(PlayerRecord &player)
{
    const QDateTime now = m_world.now();
    player.lastSyncedAt = now;
    // One match is reported at once, the others trickle in.
    const int count = m_world.randomBetween(2, 4);
    for (int i = 0; i < count; ++i) {
        // The first match gets no delay, so the `deliverDue` call below already turns it into a
        // grant before the answer is built.
        const int delay = i == 0 ? 0 : m_world.randomBetween(FirstDelaySeconds, LastDelaySeconds);
        m_world.state().pendingMatches.append(
            {player.id, now.addSecs(delay), m_simulator.next(player)});
    }
    m_world.changed();
    deliverDue();
    return {{u"matches"_s, count}, {u"lastSyncedAt"_s, timestampJson(now)}};
}

void RewardService::deliverDue()
{
    GameState &state = m_world.state();
    const QDateTime now = m_world.now();
    QList<PendingMatch> due;
    QList<PendingMatch> later;
    for (const PendingMatch &pending : std::as_const(state.pendingMatches))
        (pending.at <= now ? due : later).append(pending);
    if (due.isEmpty())
        return;
    // The queue is replaced before the rewards are worked out, so no match is delivered twice.
    state.pendingMatches = later;
    // Each arrival changes the streak and counters that the next one reads, so order affects
    // amounts. Matches due at the same moment keep their queue order.
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingMatch &a, const PendingMatch &b) { return a.at < b.at; });
    for (const PendingMatch &pending : std::as_const(due)) {
        // A match whose player no longer exists is dropped, as it has already left the queue.
        if (PlayerRecord *player = state.player(pending.playerId))
            arrive(*player, pending.match, pending.at);
    }
    m_world.changed();
}

void RewardService::arrive(PlayerRecord &player, const MatchInfo &match, const QDateTime &at)
{
    // Rest is measured between arrival times. A first match has no earlier one to compare with, so
    // it does not refill the rested matches.
    if (player.lastMatchAt.isValid() && player.lastMatchAt.secsTo(at) >= PauseSeconds)
        player.restedMatches = RestedMatches;
    // The day comes from the match's own due time, not from the current time, so matches delivered
    // late still count towards the day they belong to.
    const QDate day = at.toUTC().date();
    if (player.matchDay != day) {
        player.matchDay = day;
        player.matchesToday = 0;
    }
    ++player.matchesToday;

    GrantRecord grant;
    grant.id = m_world.state().newId(u'm');
    grant.essence = essenceFor(match);
    grant.match = match;
    grant.arrivedAt = at;
    // Whole percents, so 15 % is exactly 0.15 on the wire.
    grant.formBonus = std::min(25, 5 * player.formStreak) / 100.0;
    grant.rested = player.restedMatches > 0;
    // The counter already includes this match, so the eighth of a day still pays in full and the
    // ninth is the first to be cut.
    grant.softCap = player.matchesToday > DailyCap;

    // A good match of 30 minutes gives 15 + 8 = 23. A streak of 2 adds 10 %, making 25.3, and rest
    // doubles that to 50.6, which rounds to 51. Over the daily cap, a quarter of 51 is 12.75, so
    // 13 is paid, and never less than 1.
    double amount = std::round(match.minutes / 2) + (match.good() ? 8 : 3);
    amount *= 1 + grant.formBonus;
    if (grant.rested)
        amount *= 2;
    grant.amount = roundHalfUp(amount);
    if (grant.softCap)
        grant.amount = std::max<qint64>(1, roundHalfUp(double(grant.amount) / 4));

    if (grant.rested)
        --player.restedMatches;
    // The streak moves only after the bonus was taken from it, so a match never raises its own
    // reward. A match that was not good sets it back to 0.
    player.formStreak = match.good() ? player.formStreak + 1 : 0;
    player.lastMatchAt = at;
    // New grants go to the front, so the list runs from the latest arrival to the oldest.
    player.grants.prepend(grant);
}

const GrantRecord &RewardService::addGrant(PlayerRecord &player, const QString &essence,
                                           qint64 amount, const MatchInfo &match)
{
    GrantRecord grant;
    grant.id = m_world.state().newId(u'm');
    grant.essence = essence;
    grant.amount = amount;
    grant.match = match;
    grant.arrivedAt = m_world.now();
    player.grants.prepend(grant);
    m_world.changed();
    // The reference points into the player's own list, so use it before that list changes again.
    return player.grants.constFirst();
}

QJsonObject RewardService::grants(const PlayerRecord &player) const
{
    QJsonArray list;
    for (const GrantRecord &grant : player.grants)
        list.append(grantJson(grant));
    return {{u"grants"_s, list}};
}

QJsonObject RewardService::claimAll(PlayerRecord &player)
{
    // This copy outlives the `clear` below, because the guild's share is booked from the claimed
    // grants afterwards.
    const QList<GrantRecord> claimed = player.grants;
    qint64 xp = 0;
    for (const GrantRecord &grant : claimed) {
        player.essences[grant.essence] += grant.amount;
        xp += grant.amount; // one experience point per essence unit
    }
    player.xp += xp;
    player.grants.clear();
    if (!claimed.isEmpty()) {
        m_guilds.bookMatchShare(player, claimed);
        m_world.changed();
    }
    // With nothing to claim this still answers, with zero counts and the current level, and the
    // world is not marked as changed.
    return {{u"claimed"_s, claimed.size()},
            {u"xpGained"_s, xp},
            {u"level"_s, Progression::levelFor(player.xp).level}};
}

QJsonObject RewardService::trade(PlayerRecord &player, const BodyReader &body)
{
    const QString from = body.text(u"from"_s);
    const QString to = body.text(u"to"_s);
    const double number = body.number(u"amount"_s);
    const Content &content = m_world.content();
    // Every check comes before the first balance is touched, so a refused trade leaves both
    // essences as they were.
    if (!content.essence(from) || !content.essence(to))
        throw ApiFailure(u"unknown_essence"_s);
    const std::optional<qint64> amount = wholeNumber(number);
    if (!amount || *amount <= 0)
        throw ApiFailure(u"invalid_amount"_s);
    // Odd amounts are refused because half of them would not be whole: 10 buys 5, but 7 buys
    // nothing.
    if (from == to || *amount % 2 != 0)
        throw ApiFailure(u"invalid_trade"_s);
    if (player.essences.value(from) < *amount)
        throw ApiFailure(u"insufficient_essence"_s);

    player.essences[from] -= *amount;
    player.essences[to] += *amount / 2;
    m_world.changed();
    return {{u"gave"_s, QJsonObject{{from, *amount}}},
            {u"received"_s, QJsonObject{{to, *amount / 2}}},
            {u"essences"_s, amountsJson(player.essences)}};
}

QString RewardService::essenceFor(const MatchInfo &match)
{
    // The order of the tests matters: the game decides first, then the mode, and the role counts
    // only on SR. A role missing from the table falls back to the same essence as other modes.
    if (match.game == u"tft"_s)
        return u"taktik"_s;
    if (match.mode != u"SR"_s)
        return u"chaos"_s;
    static const QHash<QString, QString> byRole{
        {u"TOP"_s, u"eisen"_s},    {u"JUNGLE"_s, u"wild"_s},    {u"MIDDLE"_s, u"arkan"_s},
        {u"BOTTOM"_s, u"fokus"_s}, {u"UTILITY"_s, u"schutz"_s},
    };
    return byRole.value(match.role, u"chaos"_s);
}

QJsonObject RewardService::grantJson(const GrantRecord &grant)
{
    const MatchInfo &match = grant.match;
    QJsonObject outcome{{u"kind"_s, match.outcomeKind}};
    // The outcome carries either a placement or a win flag, never both, and `kind` tells the
    // reader which one to expect.
    if (match.outcomeKind == u"placement"_s)
        outcome.insert(u"placement"_s, match.placement);
    else
        outcome.insert(u"win"_s, match.win);
    QJsonObject breakdown{{u"game"_s, match.game},
                          {u"mode"_s, match.mode},
                          {u"minutes"_s, match.minutes},
                          {u"formBonus"_s, grant.formBonus},
                          {u"restedApplied"_s, grant.rested},
                          {u"softCapApplied"_s, grant.softCap},
                          {u"outcome"_s, outcome}};
    // Role and champion are left out when empty, so clients must treat both as optional.
    if (!match.role.isEmpty())
        breakdown.insert(u"role"_s, match.role);
    if (!match.champion.isEmpty())
        breakdown.insert(u"championName"_s, match.champion);
    return {{u"id"_s, grant.id},
            {u"essence"_s, grant.essence},
            {u"amount"_s, grant.amount},
            {u"breakdown"_s, breakdown},
            {u"arrivedAt"_s, timestampJson(grant.arrivedAt)}};
}
