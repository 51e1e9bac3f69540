/*
 * Plain value records for friends and guilds, each built from a JSON node by its static fromJson,
 * except GuildChanges, which goes the other way through toJson. FriendsOverview, Guild and
 * GuildInvitesOverview are the containers and hold the smaller records in lists by value. Ids stay
 * QJsonValue, which can carry a number or a string, and 7 and "7" compare as different.
 */
#pragma once

#include "records/KeyedNumbers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

struct FriendEntry {
    QJsonValue id;
    QString displayName;
    QString riotId;
    QString lastActiveAt;

    static FriendEntry fromJson(const JsonNode &node);
};

struct FriendsOverview {
    QList<FriendEntry> friends;
    QList<FriendEntry> incoming;
    QList<FriendEntry> outgoing;

    static FriendsOverview fromJson(const JsonNode &node);
};

// A guild as the guild search lists it.
struct GuildSummary {
    QJsonValue id;
    QString name;
    QString description;
    qint64 members = 0; // a count here
    qint64 maxMembers = 0;
    QString joinPolicy;

    // Reaching the limit already counts as full: 29 of 30 is open, 30 of 30 and 31 of 30 are full.
    // A default-made record is full too, since 0 >= 0.
    bool isFull() const { return members >= maxMembers; }
    static GuildSummary fromJson(const JsonNode &node);
};

struct GuildMember {
    QJsonValue id;
    QString displayName;
    QString rank;
    QString lastActiveAt;

    static GuildMember fromJson(const JsonNode &node);
};

struct GuildJoinRequest {
    QJsonValue playerId;
    QString displayName;

    static GuildJoinRequest fromJson(const JsonNode &node);
};

struct GuildPendingInvite {
    QString displayName;

    static GuildPendingInvite fromJson(const JsonNode &node);
};

// One booking of the guild treasury.
struct LedgerEntry {
    QJsonValue id;
    QString createdAt;
    std::optional<QString> player; // none when the member has left
    QString reason; // "donation" or "match"
    QString essence;
    qint64 amount = 0;

    static LedgerEntry fromJson(const JsonNode &node);

    // Compares every field, so two bookings that differ only in id are unequal, and a missing
    // player is not equal to an empty name.
    friend bool operator==(const LedgerEntry &, const LedgerEntry &) = default;
};

// The player's own guild.
struct Guild {
    QString name;
    QString description;
    // The records themselves, where GuildSummary has just a number; the count to hold against
    // maxMembers is members.size().
    QList<GuildMember> members;
    qint64 maxMembers = 0;
    QString joinPolicy;
    QString myRank;
    EssenceAmounts treasury;
    double matchSharePercent = 0;
    QList<GuildJoinRequest> requests;
    QList<GuildPendingInvite> invites;
    QList<LedgerEntry> ledger;

    static Guild fromJson(const JsonNode &node);
};

struct GuildInvite {
    QJsonValue guildId;
    QString name;
    QString description;

    static GuildInvite fromJson(const JsonNode &node);
};

struct OwnJoinRequest {
    QJsonValue guildId;
    QString name;

    static OwnJoinRequest fromJson(const JsonNode &node);
};

struct GuildInvitesOverview {
    QList<GuildInvite> invites;
    QList<OwnJoinRequest> requests;

    static GuildInvitesOverview fromJson(const JsonNode &node);
};

// The body of `updateGuild`, sent as it stands.
struct GuildChanges {
    QString description;
    QString joinPolicy;

    QJsonObject toJson() const;
};
