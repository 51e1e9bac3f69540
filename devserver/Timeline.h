#pragma once

#include "World.h"

class FriendService;
class GuildService;
class RewardService;

// Brings the world up to the clock's present before each request: rewards whose time has
// come arrive, seeded players carry out what they planned (if it still fits), and the
// players who are always around count as just active. Nothing runs on timers, so moving
// the clock is all a test needs to do.
class Timeline
{
public:
    Timeline(World &world, RewardService &rewards, FriendService &friends, GuildService &guilds);

    void settle();

private:
    void carryOut(const ScheduledEvent &event);

    World &m_world;
    RewardService &m_rewards;
    FriendService &m_friends;
    GuildService &m_guilds;
};
