#pragma once

#include "World.h"

#include <chrono>

// How the seeded players answer what real players do. It only plans: each reaction is a
// ScheduledEvent that the Timeline carries out when its time has come, if it still fits.
class Reactions
{
public:
    static constexpr std::chrono::seconds AnswerDelay{30};
    static constexpr std::chrono::seconds WelcomeRequestDelay{60};
    static constexpr std::chrono::seconds WelcomeInviteDelay{90};
    static constexpr std::chrono::seconds JoinNewGuildDelay{60};

    explicit Reactions(World &world);

    // Social players send the newcomer a friend request; the leader of an invite-only
    // guild who is social invites them.
    void newPlayer(const PlayerRecord &player);
    void friendRequestSent(const PlayerRecord &from, const PlayerRecord &to);
    void guildInviteSent(const GuildRecord &guild, const PlayerRecord &invitee);
    void joinRequestSent(const GuildRecord &guild, const PlayerRecord &applicant);
    // A guildless friendly player joins (or asks to join) a newly founded guild.
    void guildFounded(const GuildRecord &guild);

private:
    void schedule(std::chrono::seconds delay, const QString &kind, const QString &actor,
                  const QString &target, const QString &guild = {});
    static bool answers(const PlayerRecord &player);

    World &m_world;
};
