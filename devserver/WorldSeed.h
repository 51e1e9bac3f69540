#pragma once

#include "GameState.h"

// The world a fresh server starts with: players to befriend, some of them always around,
// and guilds of every join policy, one of them full.
namespace WorldSeed {

GameState create(const Content &content, const QDateTime &now, quint64 seed);

} // namespace WorldSeed
