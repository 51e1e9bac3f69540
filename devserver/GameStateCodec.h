#pragma once

#include "GameState.h"

#include <QJsonObject>

// The state file's format. Reading is forgiving about what it does not know, and drops
// items whose blueprint or rarity the catalogue no longer has.
namespace GameStateCodec {

QJsonObject toJson(const GameState &state);
// None when the text is not a state file at all.
std::optional<GameState> fromJson(const QJsonObject &json, const Content &content);

} // namespace GameStateCodec
