/*
 * Turns social actions into events planned for later, choosing by persona and guild rank who
 * reacts. Nothing in the game changes here except the event list: each public method looks up
 * candidates in the shared state and ends in `schedule`, which stamps the due time and marks the
 * world as changed.
 */
#include "Reactions.h"

using namespace Qt::StringLiterals;

Reactions::Reactions(World &world)
    : m_world(world)
{
}

bool Reactions::answers(const PlayerRecord &player)
{
    return player.persona == u"friendly"_s || player.persona == u"social"_s;
}

void Reactions::newPlayer(const PlayerRecord &player)
{
    GameState &state = m_world.state();
    for (const PlayerRecord &other : state.players) {
        if (other.persona != u"social"_s)
            continue;
        schedule(WelcomeRequestDelay, u"friendRequest"_s, other.id, player.id);
    }
    for (GuildRecord &guild : state.guilds) {
        if (guild.joinPolicy != u"invite"_s)
            continue;
        for (const GuildMemberRecord &member : guild.members) {
            // The lookup can give null, so the pointer is tested before the persona is read.
            const PlayerRecord *leader = state.player(member.playerId);
            if (member.rank == u"leader"_s && leader && leader->persona == u"social"_s)
                schedule(WelcomeInviteDelay, u"inviteToGuild"_s, leader->id, player.id, guild.id);
        }
    }
}

void Reactions::friendRequestSent(const PlayerRecord &from, const PlayerRecord &to)
{
    if (answers(to))
        schedule(AnswerDelay, u"acceptFriend"_s, to.id, from.id);
}

void Reactions::guildInviteSent(const GuildRecord &guild, const PlayerRecord &invitee)
{
    if (answers(invitee))
        schedule(AnswerDelay, u"joinGuild"_s, invitee.id, {}, guild.id);
}

void Reactions::joinRequestSent(const GuildRecord &guild, const PlayerRecord &applicant)
{
    GameState &state = m_world.state();
    for (const GuildMemberRecord &member : guild.members) {
        const PlayerRecord *manager = state.player(member.playerId);
        // Whoever ranks above a plain member may answer, but only the first match does, so one
        // request never plans two acceptances.
        if (member.rank != u"member"_s && manager && answers(*manager)) {
            schedule(AnswerDelay, u"acceptJoinRequest"_s, manager->id, applicant.id, guild.id);
            return;
        }
    }
}

void Reactions::guildFounded(const GuildRecord &guild)
{
    // Nobody can walk into an invite-only guild, so no join is planned. Otherwise the first
    // guildless player who answers is picked, and only that one.
    if (guild.joinPolicy == u"invite"_s)
        return;
    GameState &state = m_world.state();
    for (const PlayerRecord &player : state.players) {
        if (answers(player) && !state.guildOf(player.id)) {
            schedule(JoinNewGuildDelay, u"joinGuild"_s, player.id, {}, guild.id);
            return;
        }
    }
}

void Reactions::schedule(std::chrono::seconds delay, const QString &kind, const QString &actor,
                         const QString &target, const QString &guild)
{
    // The due time comes from the world's clock, so moving that clock brings reactions forward
    // too.
    m_world.state().events.append(
        {m_world.now().addSecs(delay.count()), kind, actor, target, guild});
    m_world.changed();
}
