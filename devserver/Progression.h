#pragma once

#include "Content.h"

#include <optional>

// Hero levels: experience needed per level rises by 50 from 100 at level 1; level 20 is
// the top. Each level above the first adds 5 % of the class's base values.
namespace Progression {

constexpr int MaxLevel = 20;

// Experience that `level` needs to reach the next one.
qint64 xpToAdvance(int level);

struct Level {
    int level = 1;
    qint64 xpIntoLevel = 0;
    std::optional<qint64> xpForNext; // none at the top level
};

Level levelFor(qint64 totalXp);
Stats levelBonus(const Stats &classBase, int level);

} // namespace Progression
