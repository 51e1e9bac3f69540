/*
 * Registers the scripting endpoints, which reach past normal play to move the clock, hand out
 * grants, overwrite balances and act as another player. A handler reads its JSON body, resolves
 * names to records in the world state and then mostly calls the same services as the rest of the
 * server, so their rules still apply. Bad input is reported by throwing ApiFailure with an error
 * code. Validation comes before the change, so a rejected request leaves the world as it was.
 */
#include "DevRoutes.h"

#include "Accounts.h"
#include "ApiFailure.h"
#include "Chaos.h"
#include "Friends.h"
#include "Guilds.h"
#include "Rewards.h"
#include "Wire.h"
#include "World.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

using Method = QHttpServerRequest::Method;
using Call = Router::Call;
using Reply = Router::Reply;

// A player named by id, Riot ID or display name.
PlayerRecord &playerNamed(World &world, const QString &name)
{
    // The id is tried first, so a text that is both one player's id and another's name means the
    // player with that id. The reference leads into the world state, and changes through it are
    // changes to the real record.
    GameState &state = world.state();
    PlayerRecord *player = state.player(name);
    if (!player)
        player = state.playerByTarget(name);
    if (!player)
        throw ApiFailure(u"player_not_found"_s);
    return *player;
}

// Tries the id, then the name without regard to case. If several guilds share a name, the first in
// the list is taken. The result is a reference into the state, not a copy.
GuildRecord &guildNamed(World &world, const QString &name)
{
    GameState &state = world.state();
    if (GuildRecord *guild = state.guild(name))
        return *guild;
    for (GuildRecord &guild : state.guilds) {
        if (guild.name.compare(name, Qt::CaseInsensitive) == 0)
            return guild;
    }
    throw ApiFailure(u"guild_not_found"_s);
}

// Dev numbers stay far from where sums could overflow or times leave the calendar.
constexpr qint64 DevLimit = 1000000000000;

// Fractions, negative numbers and values above the limit all end in invalid_amount. The limit
// itself is allowed: with 600, a value of 600 passes and 601 does not. Callers that narrow the
// result to int rely on the small limit they pass.
qint64 nonNegativeWhole(const BodyReader &body, const QString &key, qint64 limit = DevLimit)
{
    const std::optional<qint64> value = wholeNumber(body.number(key));
    if (!value || *value < 0 || *value > limit)
        throw ApiFailure(u"invalid_amount"_s);
    return *value;
}

// Fills in whatever the request leaves out, in an order that matters: the default mode depends on
// the game and the default role on the mode. With no fields at all this is a won 30-minute SR
// match as TOP with Garen; with only game "tft" it is a TFT match with placement 4 and neither
// role nor champion.
MatchInfo matchFrom(const BodyReader &body)
{
    MatchInfo match;
    match.game = body.optionalText(u"game"_s).value_or(u"lol"_s);
    const bool tft = match.game == u"tft"_s;
    match.mode = body.optionalText(u"mode"_s).value_or(tft ? u"TFT"_s : u"SR"_s);
    match.role
        = body.optionalText(u"role"_s).value_or(match.mode == u"SR"_s ? u"TOP"_s : QString());
    match.champion = body.optionalText(u"championName"_s).value_or(tft ? QString() : u"Garen"_s);
    match.minutes = body.has(u"minutes"_s) ? double(nonNegativeWhole(body, u"minutes"_s, 600)) : 30;
    // A placement makes any game a placement match, so modes outside TFT can be ranked as well; a
    // `win` sent along with it is then ignored.
    if (body.has(u"placement"_s) || tft) {
        match.outcomeKind = u"placement"_s;
        match.placement
            = body.has(u"placement"_s) ? int(nonNegativeWhole(body, u"placement"_s, 8)) : 4;
    } else {
        match.outcomeKind = u"winloss"_s;
        // toBool() yields false for anything that is not a JSON boolean, so a text such as "true"
        // counts as a loss.
        match.win = body.has(u"win"_s) ? body.json().value(u"win"_s).toBool() : true;
    }
    return match;
}

} // namespace

// The handlers run long after this function returns. They capture the world and the services
// themselves, which must outlive the router, and never `s`, which DevServer builds as a local
// variable.
void addDevRoutes(Router &router, const Services &s)
{
    World &world = s.world;
    const Router::Access dev = Router::Access::Dev;

    router.add(Method::Get, u"/dev/players"_s, dev, [&world](Call &) -> Reply {
        QJsonArray players;
        for (const PlayerRecord &player : world.state().players) {
            // Null for a player without a guild, which becomes a JSON null below so that the key
            // is still present.
            const GuildRecord *guild = world.state().guildOf(player.id);
            players.append(
                QJsonObject{{u"id"_s, player.id},
                            {u"riotId"_s, player.riotId()},
                            {u"displayName"_s, player.displayName},
                            {u"seeded"_s, player.isSeeded()},
                            {u"persona"_s, player.persona},
                            {u"guild"_s, guild ? QJsonValue(guild->name) : QJsonValue()}});
        }
        return QJsonObject{{u"players"_s, players}};
    });

    // Time can only move forward because negative seconds are rejected. The reply carries the time
    // after the jump.
    router.add(Method::Post, u"/dev/time"_s, dev, [&world](Call &call) -> Reply {
        // A year at a time at most.
        const qint64 seconds = nonNegativeWhole(call.body(), u"seconds"_s, qint64(366) * 24 * 3600);
        world.clock().advance(std::chrono::seconds(seconds));
        return QJsonObject{{u"now"_s, timestampJson(world.now())}};
    });

    RewardService &rewards = s.rewards;
    // The essence follows from the match unless the request names one. An amount of 0 is accepted;
    // a missing amount means 20.
    router.add(Method::Post, u"/dev/grants"_s, dev, [&world, &rewards](Call &call) -> Reply {
        const BodyReader body = call.body();
        PlayerRecord &player = playerNamed(world, body.text(u"player"_s));
        const MatchInfo match = matchFrom(body);
        const QString essence
            = body.optionalText(u"essence"_s).value_or(RewardService::essenceFor(match));
        // Comes after the default is applied, so a derived essence is checked against the
        // catalogue just like one from the request.
        if (!world.content().essence(essence))
            throw ApiFailure(u"unknown_essence"_s);
        const qint64 amount = body.has(u"amount"_s) ? nonNegativeWhole(body, u"amount"_s) : 20;
        return QJsonObject{
            {u"grant"_s,
             RewardService::grantJson(rewards.addGrant(player, essence, amount, match))}};
    });

    router.add(Method::Put, u"/dev/balances"_s, dev, [&world](Call &call) -> Reply {
        const BodyReader body = call.body();
        PlayerRecord &player = playerNamed(world, body.text(u"player"_s));
        const BodyReader essences(body.object(u"essences"_s));
        // Works on a copy so that the request applies as a whole or not at all: if the second
        // essence is unknown, the first keeps its old balance too. Essences the request does not
        // name keep their amounts, since the copy starts from the current ones.
        Amounts balances = player.essences;
        for (const QString &id : essences.json().keys()) {
            if (!world.content().essence(id))
                throw ApiFailure(u"unknown_essence"_s);
            balances[id] = nonNegativeWhole(essences, id);
        }
        player.essences = balances;
        world.changed();
        return QJsonObject{{u"essences"_s, amountsJson(player.essences)}};
    });

    AccountService &accounts = s.accounts;
    router.add(Method::Post, u"/dev/link/icon"_s, dev, [&accounts](Call &call) -> Reply {
        accounts.markIconSet(call.body().id(u"challengeId"_s));
        return QJsonObject{{u"status"_s, u"icon_set"_s}};
    });
    router.add(Method::Post, u"/dev/rso/finish"_s, dev, [&accounts](Call &call) -> Reply {
        const BodyReader body = call.body();
        accounts.finishSignIn(body.text(u"state"_s), body.text(u"riotId"_s),
                              body.optionalText(u"displayName"_s).value_or(QString()));
        return QJsonObject{{u"status"_s, u"done"_s}};
    });
    // Ends a sign-in with an error code of the caller's choice, or rso_denied when none is given,
    // so the failure path can be played through.
    router.add(Method::Post, u"/dev/rso/fail"_s, dev, [&accounts](Call &call) -> Reply {
        const BodyReader body = call.body();
        accounts.failSignIn(body.text(u"state"_s),
                            body.optionalText(u"error"_s).value_or(u"rso_denied"_s));
        return QJsonObject{{u"status"_s, u"failed"_s}};
    });

    // Chaos mode: what went wrong so far, and a new rate (0 stops it, e.g. before a final check).
    Chaos &chaos = s.chaos;
    router.add(Method::Get, u"/dev/chaos"_s, dev,
               [&chaos](Call &) -> Reply { return chaos.report(); });
    router.add(Method::Put, u"/dev/chaos"_s, dev, [&chaos](Call &call) -> Reply {
        const double rate = call.body().number(u"rate"_s);
        // Written as a negated range check so that NaN is refused as well: each comparison with
        // NaN is false, and `rate < 0 || rate > 1` would let it through.
        if (!(rate >= 0 && rate <= 1))
            throw ApiFailure(u"invalid_request"_s);
        chaos.setRate(rate);
        return chaos.report();
    });

    FriendService &friends = s.friends;
    GuildService &guilds = s.guilds;
    // Lets any player act as if they had sent the request themselves. The meaning of `target`
    // depends on the action: a guild for joinGuild, a player for the others. It is resolved inside
    // the matching branch, so an unknown action gives invalid_request even when the target does
    // not exist.
    router.add(Method::Post, u"/dev/act"_s, dev, [&world, &friends, &guilds](Call &call) -> Reply {
        const BodyReader body = call.body();
        PlayerRecord &actor = playerNamed(world, body.text(u"actor"_s));
        const QString action = body.text(u"action"_s);
        const QString target = body.text(u"target"_s);
        if (action == u"friendRequest"_s)
            return friends.sendRequest(actor, playerNamed(world, target));
        if (action == u"acceptFriend"_s)
            return friends.accept(actor, playerNamed(world, target).id);
        if (action == u"joinGuild"_s)
            return guilds.join(actor, guildNamed(world, target).id);
        if (action == u"inviteToGuild"_s)
            return guilds.invitePlayer(actor, playerNamed(world, target));
        if (action == u"acceptJoinRequest"_s)
            return guilds.acceptRequest(actor, playerNamed(world, target).id);
        throw ApiFailure(u"invalid_request"_s);
    });
}
