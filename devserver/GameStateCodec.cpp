/*
 * Translates the whole game state to one JSON object and back. toJson() and fromJson() are the two
 * entry points; below them, most records have a writer and a reader that must agree on the key
 * names, and the array() and list() templates apply these to whole lists. Readers do not fail on a
 * bad field but fall back to an empty or default value. A reader that returns nothing makes list()
 * drop that single entry, so one broken record does not cost the rest of the file. Only a wrong
 * version rejects the file as a whole.
 */
#include "GameStateCodec.h"

#include "Wire.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GameStateCodec {

namespace {

// Written by toJson() and compared for equality in fromJson(), so changing it makes files written
// with the former number unreadable. A new key does not need a new number, since the readers give
// a missing key a default.
constexpr int Version = 1;

// A whole number from the file; anything out of range reads as 0.
qint64 whole(const QJsonValue &value)
{
    return wholeNumber(value.toDouble()).value_or(0);
}

// Missing or malformed text gives an invalid QDateTime instead of an error. That also lets a field
// that was never set remain unset after loading.
QDateTime time(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

Amounts amounts(const QJsonValue &value)
{
    // Keys are taken over as they are, without a look at the catalogue, so an essence it does not
    // list stays in the player's or guild's balance.
    Amounts result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), whole(it.value()));
    return result;
}

// The order of the list is kept in the JSON array. This matters for the guild ledger, whose
// entries are stored oldest first.
template<typename T, typename Write> QJsonArray array(const QList<T> &list, Write write)
{
    QJsonArray result;
    for (const T &entry : list)
        result.append(write(entry));
    return result;
}

// Reads a JSON array entry by entry and keeps those for which the reader returns a record. A
// missing key or a value that is not an array gives an empty list.
template<typename T, typename Read> QList<T> list(const QJsonValue &value, Read read)
{
    QList<T> result;
    const QJsonArray array = value.toArray();
    // Iterating a QJsonArray yields light reference objects, not QJsonValue elements, so the entry
    // is taken by value. An entry that is not an object reaches the reader as an empty object,
    // with every key missing.
    for (const QJsonValue entry : array) {
        if (std::optional<T> item = read(entry.toObject()))
            result.append(std::move(*item));
    }
    return result;
}

// Used for unclaimed grants and for pending matches alike, so a change to these keys affects both
// and has to be repeated in readMatch().
QJsonObject matchJson(const MatchInfo &match)
{
    return {{u"game"_s, match.game},       {u"mode"_s, match.mode},
            {u"role"_s, match.role},       {u"champion"_s, match.champion},
            {u"minutes"_s, match.minutes}, {u"outcomeKind"_s, match.outcomeKind},
            {u"win"_s, match.win},         {u"placement"_s, match.placement}};
}

MatchInfo readMatch(const QJsonObject &json)
{
    MatchInfo match;
    match.game = json.value(u"game"_s).toString();
    match.mode = json.value(u"mode"_s).toString();
    match.role = json.value(u"role"_s).toString();
    match.champion = json.value(u"champion"_s).toString();
    // Keeps the length within 0 to 600 minutes: -5 becomes 0 and 900 becomes 600. The other fields
    // are taken without a range check.
    match.minutes = std::clamp(json.value(u"minutes"_s).toDouble(), 0.0, 600.0);
    match.outcomeKind = json.value(u"outcomeKind"_s).toString();
    match.win = json.value(u"win"_s).toBool();
    match.placement = json.value(u"placement"_s).toInt();
    return match;
}

// A field added to PlayerRecord must be added here and in readPlayer(). If it is missing in either
// place, it silently returns to its default after the next load.
QJsonObject playerJson(const PlayerRecord &player)
{
    return {
        {u"id"_s, player.id},
        {u"gameName"_s, player.gameName},
        {u"tagLine"_s, player.tagLine},
        {u"displayName"_s, player.displayName},
        {u"classId"_s, player.classId},
        {u"essences"_s, amountsJson(player.essences)},
        {u"xp"_s, player.xp},
        {u"restedMatches"_s, player.restedMatches},
        {u"createdAt"_s, timestampJson(player.createdAt)},
        {u"lastActiveAt"_s, timestampJson(player.lastActiveAt)},
        {u"lastSyncedAt"_s, timestampJson(player.lastSyncedAt)},
        {u"lastMatchAt"_s, timestampJson(player.lastMatchAt)},
        {u"formStreak"_s, player.formStreak},
        {u"matchDay"_s, player.matchDay.toString(Qt::ISODate)},
        {u"matchesToday"_s, player.matchesToday},
        {u"matchCursor"_s, player.matchCursor},
        {u"persona"_s, player.persona},
        {u"online"_s, player.online},
        {u"items"_s,
         array(player.items,
               [](const ItemRecord &item) {
                   return QJsonObject{{u"id"_s, item.id},
                                      {u"baseId"_s, item.baseId},
                                      {u"rarity"_s, item.rarity},
                                      {u"upgrade"_s, item.upgrade},
                                      {u"equipped"_s, item.equipped}};
               })},
        {u"grants"_s,
         array(player.grants,
               [](const GrantRecord &grant) {
                   return QJsonObject{{u"id"_s, grant.id},
                                      {u"essence"_s, grant.essence},
                                      {u"amount"_s, grant.amount},
                                      {u"match"_s, matchJson(grant.match)},
                                      {u"formBonus"_s, grant.formBonus},
                                      {u"rested"_s, grant.rested},
                                      {u"softCap"_s, grant.softCap},
                                      {u"arrivedAt"_s, timestampJson(grant.arrivedAt)}};
               })},
    };
}

// Only an empty id rejects the player; other bad fields fall back to defaults. The catalogue is
// needed for the items, which are checked one by one so that a dropped item leaves its owner
// intact.
std::optional<PlayerRecord> readPlayer(const QJsonObject &json, const Content &content)
{
    PlayerRecord player;
    player.id = json.value(u"id"_s).toString();
    // Friendships, guild members, tokens and pending matches refer to a player by this id, so a
    // record without one could not be reached by them.
    if (player.id.isEmpty())
        return std::nullopt;
    player.gameName = json.value(u"gameName"_s).toString();
    player.tagLine = json.value(u"tagLine"_s).toString();
    player.displayName = json.value(u"displayName"_s).toString();
    player.classId = json.value(u"classId"_s).toString();
    player.essences = amounts(json.value(u"essences"_s));
    player.xp = whole(json.value(u"xp"_s));
    // toInt() without an argument gives 0 for a missing key, and also for a number with a fraction
    // or outside the range of int: 2.5 reads as 0, not as 2.
    player.restedMatches = json.value(u"restedMatches"_s).toInt();
    player.createdAt = time(json.value(u"createdAt"_s));
    player.lastActiveAt = time(json.value(u"lastActiveAt"_s));
    player.lastSyncedAt = time(json.value(u"lastSyncedAt"_s));
    player.lastMatchAt = time(json.value(u"lastMatchAt"_s));
    player.formStreak = json.value(u"formStreak"_s).toInt();
    // An unset day is written as an empty string, which parses back to an invalid date and so
    // stays unset.
    player.matchDay = QDate::fromString(json.value(u"matchDay"_s).toString(), Qt::ISODate);
    player.matchesToday = json.value(u"matchesToday"_s).toInt();
    player.matchCursor = json.value(u"matchCursor"_s).toInt();
    player.persona = json.value(u"persona"_s).toString();
    player.online = json.value(u"online"_s).toBool();
    player.items = list<ItemRecord>(
        json.value(u"items"_s), [&content](const QJsonObject &item) -> std::optional<ItemRecord> {
            // The braces fill ItemRecord by position. Its first three fields are all strings, so
            // swapping them in the struct would still compile and would mix up the values here.
            // The other records built this way depend on their field order too.
            ItemRecord record{item.value(u"id"_s).toString(), item.value(u"baseId"_s).toString(),
                              item.value(u"rarity"_s).toString(), item.value(u"upgrade"_s).toInt(),
                              item.value(u"equipped"_s).toBool()};
            if (record.id.isEmpty() || !content.base(record.baseId)
                || !content.rarity(record.rarity))
                return std::nullopt;
            return record;
        });
    // Grants are kept without a check against the catalogue. The match is read back with them
    // because a grant carries its own copy of it.
    player.grants = list<GrantRecord>(
        json.value(u"grants"_s), [](const QJsonObject &grant) -> std::optional<GrantRecord> {
            return GrantRecord{grant.value(u"id"_s).toString(),
                               grant.value(u"essence"_s).toString(),
                               whole(grant.value(u"amount"_s)),
                               readMatch(grant.value(u"match"_s).toObject()),
                               grant.value(u"formBonus"_s).toDouble(),
                               grant.value(u"rested"_s).toBool(),
                               grant.value(u"softCap"_s).toBool(),
                               time(grant.value(u"arrivedAt"_s))};
        });
    return player;
}

// Join requests and invitations have the same shape, so this function and readPending() serve both
// lists of a guild.
QJsonObject pendingJson(const GuildPending &entry)
{
    return {{u"playerId"_s, entry.playerId}, {u"at"_s, timestampJson(entry.at)}};
}

std::optional<GuildPending> readPending(const QJsonObject &json)
{
    return GuildPending{json.value(u"playerId"_s).toString(), time(json.value(u"at"_s))};
}

QJsonObject guildJson(const GuildRecord &guild)
{
    return {
        {u"id"_s, guild.id},
        {u"name"_s, guild.name},
        {u"description"_s, guild.description},
        {u"joinPolicy"_s, guild.joinPolicy},
        {u"maxMembers"_s, guild.maxMembers},
        {u"matchSharePercent"_s, guild.matchSharePercent},
        {u"treasury"_s, amountsJson(guild.treasury)},
        {u"createdAt"_s, timestampJson(guild.createdAt)},
        {u"members"_s,
         array(guild.members,
               [](const GuildMemberRecord &member) {
                   return QJsonObject{{u"playerId"_s, member.playerId},
                                      {u"rank"_s, member.rank},
                                      {u"joinedAt"_s, timestampJson(member.joinedAt)}};
               })},
        {u"requests"_s, array(guild.requests, pendingJson)},
        {u"invites"_s, array(guild.invites, pendingJson)},
        {u"ledger"_s,
         array(guild.ledger,
               [](const LedgerRecord &entry) {
                   // The entries keep the id they were given when booked. Since nextId is saved as
                   // well, ids handed out after a restart do not repeat these.
                   return QJsonObject{{u"id"_s, entry.id},
                                      {u"at"_s, timestampJson(entry.at)},
                                      {u"playerId"_s, entry.playerId},
                                      {u"reason"_s, entry.reason},
                                      {u"essence"_s, entry.essence},
                                      {u"amount"_s, entry.amount}};
               })},
    };
}

// Builds the guild first and decides at the end whether to keep it, because the member list has to
// be read before it can be found empty.
std::optional<GuildRecord> readGuild(const QJsonObject &json)
{
    GuildRecord guild;
    guild.id = json.value(u"id"_s).toString();
    guild.name = json.value(u"name"_s).toString();
    guild.description = json.value(u"description"_s).toString();
    guild.joinPolicy = json.value(u"joinPolicy"_s).toString();
    // The fallbacks of 20 and 10 repeat the defaults in GuildRecord and must be changed together
    // with them. They apply to a missing key as well as to one that holds no whole number.
    guild.maxMembers = json.value(u"maxMembers"_s).toInt(20);
    guild.matchSharePercent = json.value(u"matchSharePercent"_s).toInt(10);
    guild.treasury = amounts(json.value(u"treasury"_s));
    guild.createdAt = time(json.value(u"createdAt"_s));
    guild.members = list<GuildMemberRecord>(
        json.value(u"members"_s),
        [](const QJsonObject &member) -> std::optional<GuildMemberRecord> {
            return GuildMemberRecord{member.value(u"playerId"_s).toString(),
                                     member.value(u"rank"_s).toString(),
                                     time(member.value(u"joinedAt"_s))};
        });
    guild.requests = list<GuildPending>(json.value(u"requests"_s), readPending);
    guild.invites = list<GuildPending>(json.value(u"invites"_s), readPending);
    guild.ledger = list<LedgerRecord>(
        json.value(u"ledger"_s), [](const QJsonObject &entry) -> std::optional<LedgerRecord> {
            return LedgerRecord{
                entry.value(u"id"_s).toString(),       time(entry.value(u"at"_s)),
                entry.value(u"playerId"_s).toString(), entry.value(u"reason"_s).toString(),
                entry.value(u"essence"_s).toString(),  whole(entry.value(u"amount"_s))};
        });
    // A guild without members has nobody who could manage or leave it. GuildService dissolves a
    // guild when its last member goes, and dropping an empty one here keeps the same rule for
    // loaded data.
    if (guild.id.isEmpty() || guild.members.isEmpty())
        return std::nullopt;
    return guild;
}

} // namespace

// Produces a complete snapshot, not a list of changes, so the result can replace an earlier file
// entirely. The state itself is left untouched.
QJsonObject toJson(const GameState &state)
{
    QJsonObject tokens;
    // The hash of the token becomes the JSON key and the player id its value, so looking up a
    // token after loading works directly on the restored hash table.
    for (auto it = state.tokens.cbegin(); it != state.tokens.cend(); ++it)
        tokens.insert(it.key(), it.value());
    return {
        {u"version"_s, Version},
        {u"nextId"_s, state.nextId},
        {u"players"_s, array(state.players, playerJson)},
        {u"guilds"_s, array(state.guilds, guildJson)},
        {u"friendRequests"_s,
         array(state.friendRequests,
               [](const FriendRequest &request) {
                   return QJsonObject{{u"from"_s, request.from},
                                      {u"to"_s, request.to},
                                      {u"at"_s, timestampJson(request.at)}};
               })},
        {u"friendships"_s,
         array(state.friendships,
               [](const Friendship &friendship) {
                   return QJsonObject{{u"a"_s, friendship.a},
                                      {u"b"_s, friendship.b},
                                      {u"since"_s, timestampJson(friendship.since)}};
               })},
        {u"pendingMatches"_s,
         array(state.pendingMatches,
               [](const PendingMatch &match) {
                   return QJsonObject{{u"playerId"_s, match.playerId},
                                      {u"at"_s, timestampJson(match.at)},
                                      {u"match"_s, matchJson(match.match)}};
               })},
        {u"events"_s,
         array(state.events,
               [](const ScheduledEvent &event) {
                   return QJsonObject{{u"at"_s, timestampJson(event.at)},
                                      {u"kind"_s, event.kind},
                                      {u"actor"_s, event.actor},
                                      {u"target"_s, event.target},
                                      {u"guild"_s, event.guild}};
               })},
        {u"tokens"_s, tokens},
    };
}

std::optional<GameState> fromJson(const QJsonObject &json, const Content &content)
{
    // A missing version reads as 0 and is refused like a wrong one, so an empty object or
    // unrelated JSON ends here before anything is built.
    if (json.value(u"version"_s).toInt() != Version)
        return std::nullopt;
    GameState state;
    // Counting starts at 1 even when the number is missing, zero or negative. The counter is
    // restored so that newId() goes on behind the ids already in use: after 41 was saved, the next
    // guild becomes "g41".
    state.nextId = std::max<qint64>(1, whole(json.value(u"nextId"_s)));
    state.players = list<PlayerRecord>(json.value(u"players"_s), [&content](const QJsonObject &p) {
        return readPlayer(p, content);
    });
    // Player ids inside guilds, friendships and events are not compared with the players loaded
    // above. Code that follows such an id has to expect that state.player() returns null.
    state.guilds = list<GuildRecord>(json.value(u"guilds"_s), readGuild);
    state.friendRequests = list<FriendRequest>(
        json.value(u"friendRequests"_s), [](const QJsonObject &r) -> std::optional<FriendRequest> {
            return FriendRequest{r.value(u"from"_s).toString(), r.value(u"to"_s).toString(),
                                 time(r.value(u"at"_s))};
        });
    state.friendships = list<Friendship>(
        json.value(u"friendships"_s), [](const QJsonObject &f) -> std::optional<Friendship> {
            return Friendship{f.value(u"a"_s).toString(), f.value(u"b"_s).toString(),
                              time(f.value(u"since"_s))};
        });
    state.pendingMatches = list<PendingMatch>(
        json.value(u"pendingMatches"_s), [](const QJsonObject &m) -> std::optional<PendingMatch> {
            return PendingMatch{m.value(u"playerId"_s).toString(), time(m.value(u"at"_s)),
                                readMatch(m.value(u"match"_s).toObject())};
        });
    state.events = list<ScheduledEvent>(
        json.value(u"events"_s), [](const QJsonObject &e) -> std::optional<ScheduledEvent> {
            // Filled by position in the order time, kind, actor, target, guild. The last four are
            // strings, so their order here must follow the struct exactly.
            return ScheduledEvent{time(e.value(u"at"_s)), e.value(u"kind"_s).toString(),
                                  e.value(u"actor"_s).toString(), e.value(u"target"_s).toString(),
                                  e.value(u"guild"_s).toString()};
        });
    const QJsonObject tokens = json.value(u"tokens"_s).toObject();
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        state.tokens.insert(it.key(), it.value().toString());
    return state;
}

} // namespace GameStateCodec
