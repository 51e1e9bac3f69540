/*
 * Turns raw server values into the German text that players read. Fixed rows feed the label
 * tables, which differ in what they give for a value without a row. The time functions send their
 * timestamp through one parser and take the current time from the caller, so they read no clock
 * themselves. The remaining functions word match outcomes, rewards, essences and signed numbers,
 * with the reward header drawing on the mode and role tables. Nothing here keeps changing state,
 * so calls may come in any order.
 */
#include "DisplayVocabulary.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

// Ignores the table's `Missing` rule: an unknown value gives none, so a caller can tell "no row"
// from a label. The comparison is exact, including upper and lower case.
std::optional<QString> LabelTable::find(const QString &value) const
{
    for (const LabelEntry &entry : m_entries) {
        if (entry.value == value)
            return entry.text.toString();
    }
    return std::nullopt;
}

QString LabelTable::text(const QString &value) const
{
    if (std::optional<QString> found = find(value))
        return *found;
    // Just `RawValue` is tested here, so `Nothing` and `EmptyText` both give an empty string.
    return m_missing == Missing::RawValue ? value : QString();
}

namespace {

// One row per line, like the tables they come from.
// clang-format off
constexpr LabelEntry gameModeRows[] = {
    {u"SR", u"Summoner's Rift"},
    {u"ARAM", u"ARAM"},
    {u"ARENA", u"Arena"},
    {u"TFT", u"TFT"},
    {u"OTHER", u"Anderer Modus"},
};

constexpr LabelEntry roleRows[] = {
    {u"TOP", u"Top"},
    {u"JUNGLE", u"Jungle"},
    {u"MIDDLE", u"Mid"},
    {u"BOTTOM", u"ADC"},
    {u"UTILITY", u"Support"},
};

constexpr LabelEntry positionRows[] = {
    {u"front", u"Vorne"},
    {u"middle", u"Mitte"},
    {u"back", u"Hinten"},
};

constexpr LabelEntry statRows[] = {
    {u"hp", u"Leben"},
    {u"attack", u"Angriff"},
    {u"magic", u"Magie"},
    {u"defense", u"Abwehr"},
    {u"speed", u"Tempo"},
};

// The character sheet and the forge say "Verteidigung" where the class picker says "Abwehr".
constexpr LabelEntry characterStatRows[] = {
    {u"hp", u"Leben"},
    {u"attack", u"Angriff"},
    {u"magic", u"Magie"},
    {u"defense", u"Verteidigung"},
    {u"speed", u"Tempo"},
};

constexpr LabelEntry rankRows[] = {
    {u"leader", u"Anführer"},
    {u"officer", u"Offizier"},
    {u"member", u"Mitglied"},
};

constexpr LabelEntry joinPolicyRows[] = {
    {u"open", u"Offen – jeder kann beitreten"},
    {u"request", u"Auf Anfrage"},
    {u"invite", u"Nur per Einladung"},
};

constexpr LabelEntry contributionRows[] = {
    {u"donation", u"Spende"},
    {u"match", u"Match-Anteil"},
};
// clang-format on

constexpr qint64 msPerMinute = qint64(60) * 1000;
// 900,000 ms. `isFresh` compares with `<`, so an age of exactly 15 minutes is no longer fresh.
constexpr qint64 freshLimitMs = 15 * msPerMinute;

// Rounds numerator / denominator to the nearest whole number, halves up, for any sign
// (a future timestamp gives a negative elapsed time).
constexpr qint64 roundHalfUp(qint64 numerator, qint64 denominator)
{
    // Adding one half before dividing, n/d + 1/2 = (2n + d) / 2d, keeps everything in whole
    // numbers; the result is then the floor of that fraction.
    const qint64 shifted = 2 * numerator + denominator;
    const qint64 divisor = 2 * denominator;
    const qint64 quotient = shifted / divisor;
    // C++ division cuts towards zero, which is one too high for a negative fraction. For -100,000
    // ms in minutes, -140,000 / 120,000 gives -1 with a remainder, corrected to -2; -90,000 ms
    // divides evenly to -1 and stays.
    return (shifted % divisor != 0 && shifted < 0) ? quotient - 1 : quotient;
}

// The form the server writes, "2024-05-10T09:00:00.123Z" (milliseconds optional), read
// directly: a long list reads thousands of them on every reload. None for anything else,
// which Qt's reader then takes.
std::optional<QDateTime> parseServerTimestamp(QStringView text)
{
    const qsizetype size = text.size();
    // The length test must come first: it makes `back()` valid on empty text and keeps the fixed
    // positions read below inside the string.
    if ((size != 20 && size != 24) || text.back() != u'Z')
        return std::nullopt;
    bool ok = true;
    // A character that is no digit clears `ok` for good while the reading goes on, so `ok` means
    // something only after all the fields have been read.
    const auto number = [&](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = text[i].unicode();
            ok = ok && c >= u'0' && c <= u'9';
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const bool separated = text[4] == u'-' && text[7] == u'-' && text[10] == u'T'
        && text[13] == u':' && text[16] == u':' && (size == 20 || text[19] == u'.');
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), size == 24 ? number(20, 3) : 0);
    // Date and time check the ranges, so digits in the right places that form no real date, such
    // as month 13, are turned down as well.
    if (!separated || !ok || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// Gives an invalid QDateTime for empty or unreadable text; callers must test `isValid` before they
// calculate with it.
QDateTime parseTimestamp(const QString &timestamp)
{
    if (timestamp.isEmpty())
        return {};
    if (const std::optional<QDateTime> quick = parseServerTimestamp(timestamp))
        return *quick;
    QDateTime parsed = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(timestamp, Qt::ISODate);
    return parsed;
}

} // namespace

constinit const LabelTable GameModeLabels{gameModeRows, LabelTable::Missing::RawValue};
// A role without a row has no text to show; `rewardHeader` relies on `find` to leave it out.
constinit const LabelTable RoleLabels{roleRows, LabelTable::Missing::Nothing};
constinit const LabelTable PositionLabels{positionRows, LabelTable::Missing::RawValue};
constinit const LabelTable StatLabels{statRows, LabelTable::Missing::RawValue};
constinit const LabelTable CharacterStatLabels{characterStatRows, LabelTable::Missing::RawValue};
constinit const LabelTable RankLabels{rankRows, LabelTable::Missing::EmptyText};
constinit const LabelTable JoinPolicyLabels{joinPolicyRows, LabelTable::Missing::EmptyText};
constinit const LabelTable ContributionLabels{contributionRows, LabelTable::Missing::RawValue};

// Because each step rounds the previous result, 35 h 29 min 30 s becomes 2130 minutes, then 36
// hours, then 2 days, although it is nearer to one day. Changing a step moves the later boundaries
// too.
QString relativeTime(const QString &timestamp, const QDateTime &now)
{
    const QDateTime time = parseTimestamp(timestamp);
    if (!time.isValid())
        return u"noch nie"_s;

    // Three successive roundings (minutes, hours, days) set where each form starts;
    // whole-number arithmetic keeps the boundaries exact to the millisecond.
    const qint64 minutes = roundHalfUp(time.msecsTo(now), msPerMinute);
    // 29,999 ms still rounds to 0 and 30,000 ms to 1. Timestamps in the future end here too, since
    // their minutes are zero or negative.
    if (minutes < 1)
        return u"gerade eben"_s;
    if (minutes < 60)
        return u"vor %1 Min."_s.arg(minutes);
    const qint64 hours = roundHalfUp(minutes, 60);
    if (hours < 24)
        return u"vor %1 Std."_s.arg(hours);
    return u"vor %1 Tagen"_s.arg(roundHalfUp(hours, 24));
}

// A timestamp ahead of `now` gives a negative age and counts as fresh; an unreadable one does not.
bool isFresh(const QString &timestamp, const QDateTime &now)
{
    const QDateTime time = parseTimestamp(timestamp);
    return time.isValid() && time.msecsTo(now) < freshLimitMs;
}

QString activityText(const QString &lastActiveAt, const QDateTime &now)
{
    return isFresh(lastActiveAt, now) ? u"im RPG aktiv"_s
                                      : u"zuletzt aktiv "_s + relativeTime(lastActiveAt, now);
}

QString outcomeText(const MatchOutcome &outcome)
{
    if (outcome.kind == u"winloss")
        return outcome.win ? u"Sieg"_s : u"Niederlage"_s;
    return u"Platz %1"_s.arg(outcome.placement);
}

// Any kind other than "winloss" is judged by placement: 4 is good, 5 is not.
bool isGoodOutcome(const MatchOutcome &outcome)
{
    if (outcome.kind == u"winloss")
        return outcome.win;
    return outcome.placement <= 4;
}

QString flavourLine(const GrantBreakdown &breakdown)
{
    const MatchOutcome &outcome = breakdown.outcome;
    // Both paths in this branch return, so the form bonus plays no part for "tft".
    if (breakdown.game == u"tft") {
        if (outcome.kind == u"placement" && outcome.placement <= 4)
            return u"Deine Taktik hat sich ausgezahlt – die Taktik-Halle sammelt neue Kraft."_s;
        return u"Auch aus dieser Runde zieht die Taktik-Halle Erkenntnisse."_s;
    }
    // A strong game outranks a defeat.
    if (breakdown.formBonus > 0.15)
        return u"Eine starke Partie – deine Helden spüren den Rückenwind."_s;
    if (outcome.kind == u"winloss" && !outcome.win)
        return u"Nicht jede Schlacht wird gewonnen, aber jede hinterlässt Spuren."_s;
    return u"Ein weiteres Kapitel deiner Geschichte ist geschrieben."_s;
}

QString essenceName(const QString &id, const QList<EssenceKind> &kinds)
{
    for (const EssenceKind &kind : kinds) {
        if (kind.id == id)
            return kind.name;
    }
    // An id missing from the list is shown as it is, which keeps the entry recognisable.
    return id;
}

QString formatSigned(double value)
{
    // Shortest round-trip form in fixed notation: 3 → "3", 1.5 → "1.5", never "1e+20".
    const QString number = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Negative numbers bring their own minus sign, and zero gets no sign.
    return value > 0 ? u'+' + number : number;
}

// Joining just the parts that exist avoids a stray separator: "SR" with "BOTTOM" gives "Summoner's
// Rift · ADC", "ARAM" with an empty role gives "ARAM". An unknown mode appears as its raw value.
QString rewardHeader(const GrantBreakdown &breakdown)
{
    QStringList parts;
    if (!breakdown.mode.isEmpty())
        parts.append(GameModeLabels.text(breakdown.mode));
    if (const std::optional<QString> role = RoleLabels.find(breakdown.role))
        parts.append(*role);
    return parts.join(u" · "_s);
}
