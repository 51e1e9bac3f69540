#pragma once

#include "World.h"

// Plays pretend matches for the games the Riot key can read. It walks each player through
// a fixed rotation so that a few syncs show every mode, every role and both outcome kinds;
// champions and game lengths come from the seeded random source.
class MatchSimulator
{
public:
    explicit MatchSimulator(World &world);

    // The player's next match; moves the player's place in the rotation on.
    MatchInfo next(PlayerRecord &player);

private:
    MatchInfo leagueMatch(int index);
    MatchInfo tftMatch(int index);

    World &m_world;
};
