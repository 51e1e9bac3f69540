#pragma once

#include "records/KeyedNumbers.h"

#include <QJsonValue>
#include <QString>

struct MatchOutcome {
    QString kind; // "winloss" or "placement"
    bool win = false;
    qint64 placement = 0;

    static MatchOutcome fromJson(const JsonNode &node);

    friend bool operator==(const MatchOutcome &, const MatchOutcome &) = default;
};

// The match behind a reward.
struct GrantBreakdown {
    QString game; // "tft", anything else is League of Legends
    QString mode;
    QString role; // empty: no role shown
    QString championName; // empty: line left out
    double minutes = 0;
    double formBonus = 0;
    bool restedApplied = false;
    bool softCapApplied = false;
    MatchOutcome outcome;

    static GrantBreakdown fromJson(const JsonNode &node);

    friend bool operator==(const GrantBreakdown &, const GrantBreakdown &) = default;
};

// One reward that is ready to be claimed.
struct Grant {
    QJsonValue id;
    QString essence;
    qint64 amount = 0;
    GrantBreakdown breakdown;

    static Grant fromJson(const JsonNode &node);

    friend bool operator==(const Grant &, const Grant &) = default;
};

struct ClaimResult {
    qint64 claimed = 0;
    qint64 xpGained = 0;

    static ClaimResult fromJson(const JsonNode &node);
};

struct TradeResult {
    EssenceAmounts gave;
    EssenceAmounts received;

    static TradeResult fromJson(const JsonNode &node);
};
