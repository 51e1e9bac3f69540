/*
 * Turns reward answers into records: grants with the match behind them, and the results of
 * claiming and trading. A grant reads its breakdown, which reads the match outcome, so one call on
 * the outer node fills the whole chain.
 */
#include "records/RewardRecords.h"

using namespace Qt::StringLiterals;

MatchOutcome MatchOutcome::fromJson(const JsonNode &node)
{
    // `win` and `placement` are both read whatever `kind` says; no choice between them is made
    // here.
    return {
        .kind = node[u"kind"_s].toText(),
        .win = node[u"win"_s].toBool(),
        .placement = node[u"placement"_s].toWhole(),
    };
}

GrantBreakdown GrantBreakdown::fromJson(const JsonNode &node)
{
    return {
        .game = node[u"game"_s].toText(),
        .mode = node[u"mode"_s].toText(),
        .role = node[u"role"_s].toText(),
        .championName = node[u"championName"_s].toText(),
        .minutes = node[u"minutes"_s].toNumber(),
        .formBonus = node[u"formBonus"_s].toNumber(),
        .restedApplied = node[u"restedApplied"_s].toBool(),
        .softCapApplied = node[u"softCapApplied"_s].toBool(),
        .outcome = MatchOutcome::fromJson(node[u"outcome"_s]),
    };
}

Grant Grant::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toId(),
        .essence = node[u"essence"_s].toText(),
        .amount = node[u"amount"_s].toWhole(),
        .breakdown = GrantBreakdown::fromJson(node[u"breakdown"_s]),
    };
}

ClaimResult ClaimResult::fromJson(const JsonNode &node)
{
    return {
        .claimed = node[u"claimed"_s].toWhole(),
        .xpGained = node[u"xpGained"_s].toWhole(),
    };
}

TradeResult TradeResult::fromJson(const JsonNode &node)
{
    // Both sides keep the server's key order, as KeyedNumbers does, and a side that is not an
    // object reads as empty.
    return {
        .gave = EssenceAmounts::fromJson(node[u"gave"_s]),
        .received = EssenceAmounts::fromJson(node[u"received"_s]),
    };
}
