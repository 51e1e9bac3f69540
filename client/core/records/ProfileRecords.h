#pragma once

#include <optional>

#include "records/KeyedNumbers.h"

#include <QJsonValue>
#include <QString>

// The player, as `me` answers.
struct Me {
    QJsonValue id;
    QString displayName;
    QString riotId;
    QJsonValue classId; // null when no class is chosen yet
    EssenceAmounts essences;
    qint64 restedMatches = 0;
    QString lastSyncedAt; // empty when the server never read a match

    // Missing, null or empty `classId` all mean that the player has not chosen yet.
    bool hasClass() const;
    static Me fromJson(const JsonNode &node);
};

struct HealthInfo {
    bool lol = false;
    bool tft = false;
    QString linkMode; // "open", "icon" or "rso"; "open" when missing
    QString publicUrl; // empty: no public pages

    static HealthInfo fromJson(const JsonNode &node);
};

struct LinkChallenge {
    QJsonValue challengeId;
    std::optional<qint64> iconId; // none when the server sent none
    QString iconUrl; // empty: no picture
    std::optional<qint64> expiresInMinutes;

    static LinkChallenge fromJson(const JsonNode &node);
};

struct LinkResult {
    QString token;

    static LinkResult fromJson(const JsonNode &node);
};

struct RsoStartResult {
    QString state;
    QString url;

    static RsoStartResult fromJson(const JsonNode &node);
};

struct RsoPollResult {
    QString status; // "done", "failed", anything else: still waiting
    QString token;
    QString error; // "rso_failed" when the server names none

    static RsoPollResult fromJson(const JsonNode &node);
};

// The answer of `addFriend` and `joinGuild`.
struct StatusResult {
    QString status;

    static StatusResult fromJson(const JsonNode &node);
};
