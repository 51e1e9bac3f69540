/*
 * Turns JSON nodes for friends and guilds into plain records, and guild edits back into a JSON
 * object. A fromJson looks up its keys and builds the record in one step; records with nested
 * arrays pass those to readList with the element type. The initialisers name the fields, and C++
 * wants them in the order the header declares them, so a field that moves there must move here
 * too.
 */
#include "records/SocialRecords.h"

using namespace Qt::StringLiterals;

FriendEntry FriendEntry::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toId(),
        .displayName = node[u"displayName"_s].toText(),
        .riotId = node[u"riotId"_s].toText(),
        .lastActiveAt = node[u"lastActiveAt"_s].toText(),
    };
}

FriendsOverview FriendsOverview::fromJson(const JsonNode &node)
{
    return {
        .friends = readList<FriendEntry>(node[u"friends"_s]),
        .incoming = readList<FriendEntry>(node[u"incoming"_s]),
        .outgoing = readList<FriendEntry>(node[u"outgoing"_s]),
    };
}

// Here `members` is read as a whole number, while Guild::fromJson reads the same key as a list of
// member records, so the two nodes are not interchangeable.
GuildSummary GuildSummary::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toId(),
        .name = node[u"name"_s].toText(),
        .description = node[u"description"_s].toText(),
        .members = node[u"members"_s].toWhole(),
        .maxMembers = node[u"maxMembers"_s].toWhole(),
        .joinPolicy = node[u"joinPolicy"_s].toText(),
    };
}

GuildMember GuildMember::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toId(),
        .displayName = node[u"displayName"_s].toText(),
        .rank = node[u"rank"_s].toText(),
        .lastActiveAt = node[u"lastActiveAt"_s].toText(),
    };
}

GuildJoinRequest GuildJoinRequest::fromJson(const JsonNode &node)
{
    return {
        .playerId = node[u"playerId"_s].toId(),
        .displayName = node[u"displayName"_s].toText(),
    };
}

GuildPendingInvite GuildPendingInvite::fromJson(const JsonNode &node)
{
    return {.displayName = node[u"displayName"_s].toText()};
}

LedgerEntry LedgerEntry::fromJson(const JsonNode &node)
{
    // The check is on the type of the raw JSON value: anything but a string, such as null, becomes
    // nullopt. An empty string still counts as a present player.
    const JsonNode player = node[u"player"_s];
    return {
        .id = node[u"id"_s].toId(),
        .createdAt = node[u"createdAt"_s].toText(),
        .player = player.value().isString() ? std::optional(player.toText()) : std::nullopt,
        .reason = node[u"reason"_s].toText(),
        .essence = node[u"essence"_s].toText(),
        .amount = node[u"amount"_s].toWhole(),
    };
}

Guild Guild::fromJson(const JsonNode &node)
{
    // The treasury is an object of its own and is parsed by EssenceAmounts; the member, request,
    // invite and ledger arrays become lists of their record types.
    return {
        .name = node[u"name"_s].toText(),
        .description = node[u"description"_s].toText(),
        .members = readList<GuildMember>(node[u"members"_s]),
        .maxMembers = node[u"maxMembers"_s].toWhole(),
        .joinPolicy = node[u"joinPolicy"_s].toText(),
        .myRank = node[u"myRank"_s].toText(),
        .treasury = EssenceAmounts::fromJson(node[u"treasury"_s]),
        .matchSharePercent = node[u"matchSharePercent"_s].toNumber(),
        .requests = readList<GuildJoinRequest>(node[u"requests"_s]),
        .invites = readList<GuildPendingInvite>(node[u"invites"_s]),
        .ledger = readList<LedgerEntry>(node[u"ledger"_s]),
    };
}

GuildInvite GuildInvite::fromJson(const JsonNode &node)
{
    return {
        .guildId = node[u"guildId"_s].toId(),
        .name = node[u"name"_s].toText(),
        .description = node[u"description"_s].toText(),
    };
}

OwnJoinRequest OwnJoinRequest::fromJson(const JsonNode &node)
{
    return {.guildId = node[u"guildId"_s].toId(), .name = node[u"name"_s].toText()};
}

GuildInvitesOverview GuildInvitesOverview::fromJson(const JsonNode &node)
{
    return {
        .invites = readList<GuildInvite>(node[u"invites"_s]),
        .requests = readList<OwnJoinRequest>(node[u"requests"_s]),
    };
}

QJsonObject GuildChanges::toJson() const
{
    // Both keys are written in every case, so a field left unset goes out as an empty text and is
    // not left out.
    return {{u"description"_s, description}, {u"joinPolicy"_s, joinPolicy}};
}
