/*
 * Builds one match per call from two fixed tables. The player's matchCursor picks the row, the
 * server configuration decides which tables take part, and m_world supplies the random champion
 * and length. The cursor is the only state that changes on the player, so each player moves
 * through the tables independently.
 */
#include "MatchSimulator.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the League table. outcomeKind tells which result counts: `win` for "winloss",
// `placement` for "placement"; the other field is a filler. Modes without roles leave `role`
// empty.
struct LeagueTemplate {
    const char16_t *mode;
    const char16_t *role;
    const char16_t *outcomeKind;
    bool win;
    int placement;
    int minMinutes;
    int maxMinutes;
};

// Wins first so the form bonus builds up, then a defeat on a hot streak, then the other
// modes. Arena reports a place, every other League mode a win or a defeat.
constexpr LeagueTemplate LeagueRotation[] = {
    {u"SR", u"TOP", u"winloss", true, 0, 24, 38},
    {u"SR", u"JUNGLE", u"winloss", true, 0, 24, 38},
    {u"SR", u"MIDDLE", u"winloss", true, 0, 22, 36},
    {u"SR", u"BOTTOM", u"winloss", true, 0, 24, 38},
    {u"SR", u"UTILITY", u"winloss", false, 0, 25, 40},
    {u"ARAM", u"", u"winloss", true, 0, 15, 24},
    {u"ARENA", u"", u"placement", false, 3, 12, 20},
    {u"OTHER", u"", u"winloss", false, 0, 14, 22},
};
constexpr int TftRotation[] = {2, 6, 1, 5};

const QList<QString> &champions()
{
    static const QList<QString> names{
        u"Ahri"_s,   u"Garen"_s,    u"Lee Sin"_s, u"Jinx"_s,  u"Thresh"_s, u"Darius"_s,
        u"Lux"_s,    u"Vi"_s,       u"Ezreal"_s,  u"Leona"_s, u"Sett"_s,   u"Orianna"_s,
        u"Kai'Sa"_s, u"Nautilus"_s, u"Graves"_s,  u"Annie"_s,
    };
    return names;
}

} // namespace

MatchSimulator::MatchSimulator(World &world)
    : m_world(world)
{
}

MatchInfo MatchSimulator::next(PlayerRecord &player)
{
    const ServerConfig &config = m_world.config();
    const int leagueCount = int(std::size(LeagueRotation));
    const int tftCount = int(std::size(TftRotation));
    // The cursor keeps growing and is reduced to an index only below, by the length of the
    // rotation in use.
    const int step = player.matchCursor++;
    if (config.lol && !config.tft)
        return leagueMatch(step % leagueCount);
    if (config.tft && !config.lol)
        return tftMatch(step % tftCount);
    // Both games: two League matches, then one TFT round.
    const int cycle = step % (leagueCount + tftCount);
    // Cycle 7 gives round 2 and League row 5; cycle 8 gives TFT row 2. This needs twice as many
    // League rows as TFT rows: a fifth TFT row alone would make cycle 12 ask for League row 8,
    // past the end.
    const int round = cycle / 3;
    if (cycle % 3 == 2)
        return tftMatch(round);
    return leagueMatch(round * 2 + cycle % 3);
}

MatchInfo MatchSimulator::leagueMatch(int index)
{
    const LeagueTemplate &shape = LeagueRotation[index];
    MatchInfo match;
    match.game = u"lol"_s;
    match.mode = QString::fromUtf16(shape.mode);
    match.role = QString::fromUtf16(shape.role);
    // The order of the two draws matters: swapping them changes which matches a seed produces.
    match.champion = m_world.pick(champions());
    match.minutes = m_world.randomBetween(shape.minMinutes, shape.maxMinutes);
    match.outcomeKind = QString::fromUtf16(shape.outcomeKind);
    match.win = shape.win;
    match.placement = shape.placement;
    return match;
}

MatchInfo MatchSimulator::tftMatch(int index)
{
    MatchInfo match;
    match.game = u"tft"_s;
    match.mode = u"TFT"_s;
    match.minutes = m_world.randomBetween(28, 40);
    match.outcomeKind = u"placement"_s;
    match.placement = TftRotation[index];
    return match;
}
