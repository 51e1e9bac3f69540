#pragma once

#include "Content.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// Everything the server remembers between requests, as plain data. The rule classes read
// and change it; GameStateCodec writes it to the state file and reads it back.

// One simulated match as the pretend Riot API reported it.
struct MatchInfo {
    QString game; // "lol" or "tft"
    QString mode; // "SR", "ARAM", "ARENA", "TFT", "OTHER"
    QString role; // empty outside Summoner's Rift
    QString champion; // empty for TFT
    double minutes = 0;
    QString outcomeKind; // "winloss" or "placement"
    bool win = false;
    int placement = 0;

    // A win, or a place in the upper half.
    bool good() const;
};

// A reward waiting to be claimed.
struct GrantRecord {
    QString id;
    QString essence;
    qint64 amount = 0;
    MatchInfo match;
    double formBonus = 0;
    bool rested = false;
    bool softCap = false;
    QDateTime arrivedAt;
};

struct ItemRecord {
    QString id;
    QString baseId;
    QString rarity;
    int upgrade = 0;
    bool equipped = false;
};

struct PlayerRecord {
    QString id;
    QString gameName;
    QString tagLine;
    QString displayName;
    QString classId; // empty: none chosen yet
    Amounts essences;
    qint64 xp = 0;
    int restedMatches = 3;
    QDateTime createdAt;
    QDateTime lastActiveAt;
    QDateTime lastSyncedAt;
    QDateTime lastMatchAt;
    int formStreak = 0; // good results in a row before the next match
    QDate matchDay; // the UTC day that `matchesToday` counts
    int matchesToday = 0;
    int matchCursor = 0; // where the match simulator continues its rotation
    QList<ItemRecord> items;
    QList<GrantRecord> grants;
    // Seeded players act on their own: "friendly" answers requests after a short while,
    // "shy" never does, "social" also sends requests to newcomers. Empty for real players.
    QString persona;
    bool online = false; // a seeded player who always counts as recently active

    QString riotId() const { return gameName + u'#' + tagLine; }
    bool isSeeded() const { return !persona.isEmpty(); }
    ItemRecord *item(const QString &itemId);
};

struct FriendRequest {
    QString from;
    QString to;
    QDateTime at;
};

struct Friendship {
    QString a;
    QString b;
    QDateTime since;

    bool involves(const QString &playerId) const { return a == playerId || b == playerId; }
    QString other(const QString &playerId) const { return a == playerId ? b : a; }
};

struct GuildMemberRecord {
    QString playerId;
    QString rank; // "leader", "officer", "member"
    QDateTime joinedAt;
};

// A join request to a guild or an invitation from it.
struct GuildPending {
    QString playerId;
    QDateTime at;
};

struct LedgerRecord {
    QString id;
    QDateTime at;
    QString playerId;
    QString reason; // "donation" or "match"
    QString essence;
    qint64 amount = 0;
};

struct GuildRecord {
    QString id;
    QString name;
    QString description;
    QString joinPolicy; // "open", "request", "invite"
    int maxMembers = 20;
    int matchSharePercent = 10;
    Amounts treasury;
    QList<GuildMemberRecord> members;
    QList<GuildPending> requests;
    QList<GuildPending> invites;
    QList<LedgerRecord> ledger; // oldest first
    QDateTime createdAt;

    GuildMemberRecord *member(const QString &playerId);
    const GuildMemberRecord *member(const QString &playerId) const;
    bool isFull() const { return members.size() >= maxMembers; }
    bool hasRequestFrom(const QString &playerId) const;
    bool hasInviteFor(const QString &playerId) const;
};

// A match that the simulator has played but whose reward has not arrived yet.
struct PendingMatch {
    QString playerId;
    QDateTime at;
    MatchInfo match;
};

// Something a seeded player will do at a given time, unless the world has moved on.
struct ScheduledEvent {
    QDateTime at;
    QString kind; // see Timeline
    QString actor;
    QString target; // a player
    QString guild;
};

struct GameState {
    QList<PlayerRecord> players;
    QList<GuildRecord> guilds;
    QList<FriendRequest> friendRequests;
    QList<Friendship> friendships;
    QList<PendingMatch> pendingMatches;
    QList<ScheduledEvent> events;
    QHash<QString, QString>
        tokens; // SHA-256 of a token → player id; tokens themselves are never kept
    qint64 nextId = 1;

    PlayerRecord *player(const QString &id);
    const PlayerRecord *player(const QString &id) const;
    PlayerRecord *playerByRiotId(const QString &gameName, const QString &tagLine);
    // A player named the way people type it: a Riot ID "Name#Tag" in any case, or an exact
    // display name that only one player carries.
    PlayerRecord *playerByTarget(const QString &target);
    GuildRecord *guild(const QString &id);
    GuildRecord *guildOf(const QString &playerId);
    const GuildRecord *guildOf(const QString &playerId) const;
    QString newId(QChar prefix) { return prefix + QString::number(nextId++); }
};
