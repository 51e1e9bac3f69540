#pragma once

#include "records/ContentRecords.h"
#include "records/RewardRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The fixed German labels for the server's codes and the small formatting rules that
// several views share. Everything here is a pure function of its input; the current
// time is always passed in.

struct LabelEntry {
    QStringView value; // as the server sends it
    QStringView text; // as the user reads it
};

// An ordered table of wire value → German text. The order is the order in which a view
// lists all of them (pickers, forms).
class LabelTable
{
public:
    // What a view shows for a value the table lacks.
    enum class Missing {
        RawValue, // the value itself
        EmptyText, // an empty text in its place
        Nothing, // the whole part is left out (see rewardHeader)
    };

    constexpr LabelTable(std::span<const LabelEntry> entries, Missing missing)
        : m_entries(entries)
        , m_missing(missing)
    {
    }

    constexpr std::span<const LabelEntry> entries() const { return m_entries; }
    constexpr Missing missing() const { return m_missing; }

    // The text for exactly this value, if the table has one.
    std::optional<QString> find(const QString &value) const;

    // The text for the value, or what the missing-value rule gives: the raw value, or an
    // empty text for both EmptyText and Nothing (callers that must leave a part out use
    // find()).
    QString text(const QString &value) const;

private:
    std::span<const LabelEntry> m_entries;
    Missing m_missing;
};

// Constant-initialised, so they are safe to use from other static initialisers.
extern const LabelTable GameModeLabels; // match mode of a reward
extern const LabelTable RoleLabels; // lane of a League game
extern const LabelTable PositionLabels; // battle position of a class
extern const LabelTable StatLabels; // stat keys as the class picker names them
extern const LabelTable CharacterStatLabels; // stat keys on the character sheet and forge
extern const LabelTable RankLabels; // guild rank
extern const LabelTable JoinPolicyLabels; // how players get into a guild
extern const LabelTable ContributionLabels; // reason of a guild ledger booking

// "noch nie", "gerade eben", "vor {n} Min.", "vor {n} Std." or "vor {n} Tagen" for an
// ISO 8601 timestamp; an empty or unreadable timestamp reads as "noch nie".
QString relativeTime(const QString &timestamp, const QDateTime &now);

// Less than 15 minutes old (a future time counts as fresh); empty or unreadable: never.
bool isFresh(const QString &timestamp, const QDateTime &now);

// The activity text of a presence line: "im RPG aktiv" while isFresh() holds, otherwise
// "zuletzt aktiv " and relativeTime() ("zuletzt aktiv noch nie" without a timestamp).
QString activityText(const QString &lastActiveAt, const QDateTime &now);

// "Sieg", "Niederlage" or "Platz {placement}".
QString outcomeText(const MatchOutcome &outcome);

// Shown in the good colour: a win, or places 1 to 4.
bool isGoodOutcome(const MatchOutcome &outcome);

// The one sentence of flavour text on a reward card.
QString flavourLine(const GrantBreakdown &breakdown);

// The kind's name, or the id itself when the list has no such kind.
QString essenceName(const QString &id, const QList<EssenceKind> &kinds);

// "+3", "0", "-2", "+1.5": a plus sign only above 0, no decimals for whole numbers.
QString formatSigned(double value);

// Mode text, then " · " and the role text when the role is known, e.g.
// "Summoner's Rift · Support".
QString rewardHeader(const GrantBreakdown &breakdown);
