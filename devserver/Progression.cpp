/*
 * Pays off one level's cost after another from the total experience and scales class stats by
 * level.
 */
#include "Progression.h"

namespace Progression {

qint64 xpToAdvance(int level)
{
    return 100 + 50 * qint64(level - 1);
}

Level levelFor(qint64 totalXp)
{
    Level result;
    qint64 left = totalXp;
    // A total of 260 pays 100 and 150, giving level 3 with 10 of 200.
    while (result.level < MaxLevel && left >= xpToAdvance(result.level)) {
        left -= xpToAdvance(result.level);
        ++result.level;
    }
    result.xpIntoLevel = left;
    if (result.level < MaxLevel)
        result.xpForNext = xpToAdvance(result.level);
    return result;
}

Stats levelBonus(const Stats &classBase, int level)
{
    return classBase.scaled(0.05 * (level - 1));
}

} // namespace Progression
