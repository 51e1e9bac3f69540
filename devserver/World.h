#pragma once

#include "Content.h"
#include "GameState.h"
#include "ServerClock.h"
#include "ServerConfig.h"

#include <random>

// What every rule class shares: the operator's settings, the catalogue, the clock, the
// state and one random source. It notes whether a request changed the state, so the server
// saves exactly when something changed.
class World
{
public:
    World(ServerConfig config, ServerClock &clock, GameState state);

    const ServerConfig &config() const { return m_config; }
    const Content &content() const { return m_content; }
    ServerClock &clock() { return m_clock; }
    QDateTime now() const { return m_clock.now(); }
    GameState &state() { return m_state; }
    const GameState &state() const { return m_state; }

    // A whole number from `low` to `high`, both included.
    int randomBetween(int low, int high);
    template<typename T> const T &pick(const QList<T> &list)
    {
        return list.at(randomBetween(0, int(list.size()) - 1));
    }

    void changed() { m_changed = true; }
    // Whether anything changed since the last call.
    bool takeChanged();

private:
    ServerConfig m_config;
    Content m_content;
    ServerClock &m_clock;
    GameState m_state;
    std::mt19937_64 m_random;
    bool m_changed = false;
};
