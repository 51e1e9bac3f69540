/*
 * Settles what has come due in a fixed order: rewards first, then scheduled events, then the
 * activity stamps. settle() takes the due events out of the shared state, and carryOut() looks up
 * their players and calls the friend or guild service.
 */
#include "Timeline.h"

#include "ApiFailure.h"
#include "Friends.h"
#include "Guilds.h"
#include "Rewards.h"

#include <algorithm>

using namespace Qt::StringLiterals;

Timeline::Timeline(World &world, RewardService &rewards, FriendService &friends,
                   GuildService &guilds)
    : m_world(world)
    , m_rewards(rewards)
    , m_friends(friends)
    , m_guilds(guilds)
{
}

void Timeline::settle()
{
    m_rewards.deliverDue();

    GameState &state = m_world.state();
    const QDateTime now = m_world.now();
    QList<ScheduledEvent> due;
    QList<ScheduledEvent> later;
    for (const ScheduledEvent &event : std::as_const(state.events))
        (event.at <= now ? due : later).append(event);
    if (!due.isEmpty()) {
        // Due events leave the state before the first one runs, so an event added to the list
        // while they are carried out is not overwritten.
        state.events = later;
        m_world.changed();
        // After a long jump of the clock the oldest event still runs first; events with equal
        // times keep their order in the list.
        std::stable_sort(
            due.begin(), due.end(),
            [](const ScheduledEvent &a, const ScheduledEvent &b) { return a.at < b.at; });
        for (const ScheduledEvent &event : std::as_const(due))
            carryOut(event);
    }

    // Always-online players were active a few minutes ago, each at their own offset.
    for (PlayerRecord &player : state.players) {
        // The hash modulo 9 plus 1 gives 1 to 9 minutes: a remainder of 4 means 300 seconds ago.
        // The stamp is worked out afresh on each call, so it does not mark the world as changed.
        if (player.online)
            player.lastActiveAt = now.addSecs(-60 * qint64(1 + qHash(player.id) % 9));
    }
}

void Timeline::carryOut(const ScheduledEvent &event)
{
    GameState &state = m_world.state();
    PlayerRecord *actor = state.player(event.actor);
    PlayerRecord *target = state.player(event.target);
    if (!actor)
        return;
    // A plan that no longer fits (the request was withdrawn, the guild is full, the player
    // deleted their account) is dropped quietly.
    try {
        // Only joining a guild works without a target; with any other kind a missing target means
        // nothing happens.
        if (event.kind == u"acceptFriend"_s && target)
            m_friends.accept(*actor, target->id);
        else if (event.kind == u"friendRequest"_s && target)
            m_friends.sendRequest(*actor, *target);
        else if (event.kind == u"inviteToGuild"_s && target)
            m_guilds.invitePlayer(*actor, *target);
        else if (event.kind == u"joinGuild"_s)
            m_guilds.join(*actor, event.guild);
        else if (event.kind == u"acceptJoinRequest"_s && target)
            m_guilds.acceptRequest(*actor, target->id);
    } catch (const ApiFailure &) {
    }
}
