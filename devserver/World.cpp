/*
 * Implements the shared random draws and the change flag, which reading clears.
 */
#include "World.h"

// The seed comes from m_config, because `config` has been moved from by then; m_config must stay
// declared before m_random.
World::World(ServerConfig config, ServerClock &clock, GameState state)
    : m_config(std::move(config))
    , m_clock(clock)
    , m_state(std::move(state))
    , m_random(m_config.seed)
{
}

int World::randomBetween(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool World::takeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}
