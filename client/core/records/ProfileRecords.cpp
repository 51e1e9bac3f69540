/*
 * Reads the answers about the player's profile, the server's health and account linking into plain
 * records. Where absence means something, it is kept apart: optional numbers stay empty, and two
 * texts get a named fallback. The rest of the code can then test fields without looking at JSON
 * again.
 */
#include "records/ProfileRecords.h"

using namespace Qt::StringLiterals;

bool Me::hasClass() const
{
    // A text id counts unless it is empty, and a number always counts, even 0. Null or a missing
    // value is neither type and ends as false.
    if (classId.isString())
        return !classId.toString().isEmpty();
    return classId.isDouble();
}

Me Me::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toId(),
        .displayName = node[u"displayName"_s].toText(),
        .riotId = node[u"riotId"_s].toText(),
        .classId = node[u"classId"_s].toId(),
        .essences = EssenceAmounts::fromJson(node[u"essences"_s]),
        .restedMatches = node[u"restedMatches"_s].toWhole(),
        .lastSyncedAt = node[u"lastSyncedAt"_s].toText(),
    };
}

HealthInfo HealthInfo::fromJson(const JsonNode &node)
{
    return {
        .lol = node[u"lol"_s].toBool(),
        .tft = node[u"tft"_s].toBool(),
        .linkMode = node[u"linkMode"_s].toText(u"open"_s),
        .publicUrl = node[u"publicUrl"_s].toText(),
    };
}

namespace {

std::optional<qint64> wholeOrNone(const JsonNode &node)
{
    // Keeps "not sent" apart from a sent 0, which a plain `toWhole` would not let the caller do.
    if (node.isMissing())
        return std::nullopt;
    return node.toWhole();
}

} // namespace

LinkChallenge LinkChallenge::fromJson(const JsonNode &node)
{
    return {
        .challengeId = node[u"challengeId"_s].toId(),
        .iconId = wholeOrNone(node[u"iconId"_s]),
        .iconUrl = node[u"iconUrl"_s].toText(),
        .expiresInMinutes = wholeOrNone(node[u"expiresInMinutes"_s]),
    };
}

LinkResult LinkResult::fromJson(const JsonNode &node)
{
    return {.token = node[u"token"_s].toText()};
}

RsoStartResult RsoStartResult::fromJson(const JsonNode &node)
{
    return {.state = node[u"state"_s].toText(), .url = node[u"url"_s].toText()};
}

RsoPollResult RsoPollResult::fromJson(const JsonNode &node)
{
    // The error fallback does not depend on `status`, so a poll that is still waiting can carry
    // "rso_failed" too. Decide by `status` before using `error`.
    return {
        .status = node[u"status"_s].toText(),
        .token = node[u"token"_s].toText(),
        .error = node[u"error"_s].toText(u"rso_failed"_s),
    };
}

StatusResult StatusResult::fromJson(const JsonNode &node)
{
    return {.status = node[u"status"_s].toText()};
}
