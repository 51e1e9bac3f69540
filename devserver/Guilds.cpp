/*
 * The rules of guilds: founding, joining, ranks, the shared treasury and what happens when a
 * member goes. Public methods check the input and the caller's rights first and throw ApiFailure
 * with an error code when a rule is broken, then change the state and return the JSON answer. The
 * lookups guildOf(), managedGuild() and memberOf() do the common checks, while addMember(),
 * removeMember() and book() make the shared changes and report them through m_world.changed().
 * Together they keep two rules: a player is in one guild at most, and a guild with members has one
 * leader.
 */
#include "Guilds.h"

#include "ApiFailure.h"
#include "Wire.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isJoinPolicy(const QString &policy)
{
    return policy == u"open"_s || policy == u"request"_s || policy == u"invite"_s;
}

// A smaller number means a higher rank, so sorting in ascending order puts the leader first. Text
// other than "leader" and "officer" counts as a plain member.
int rankOrder(const QString &rank)
{
    return rank == u"leader"_s ? 0 : rank == u"officer"_s ? 1 : 2;
}

} // namespace

GuildService::GuildService(World &world, Reactions &reactions)
    : m_world(world)
    , m_reactions(reactions)
{
}

// Matches any part of the name regardless of case. An empty query is contained in every name and
// so lists all guilds.
QJsonObject GuildService::search(const QString &query) const
{
    const QString needle = query.trimmed();
    // Pointers avoid copying whole guilds, with their ledgers, just to sort them. They stay valid
    // because the guild list is not changed before the answer is built.
    QList<const GuildRecord *> found;
    for (const GuildRecord &guild : m_world.state().guilds) {
        if (guild.name.contains(needle, Qt::CaseInsensitive))
            found.append(&guild);
    }
    std::sort(found.begin(), found.end(), [](const GuildRecord *a, const GuildRecord *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    QJsonArray list;
    for (const GuildRecord *guild : std::as_const(found)) {
        list.append(QJsonObject{{u"id"_s, guild->id},
                                {u"name"_s, guild->name},
                                {u"description"_s, guild->description},
                                {u"members"_s, guild->members.size()},
                                {u"maxMembers"_s, guild->maxMembers},
                                {u"joinPolicy"_s, guild->joinPolicy}});
    }
    return {{u"guilds"_s, list}};
}

// Everything that can fail is checked before the id is taken and the guild stored, so a refused
// request leaves no trace. The length limits apply to the trimmed name; spaces at its ends do not
// count.
QJsonObject GuildService::create(PlayerRecord &player, const BodyReader &body)
{
    const QString name = body.text(u"name"_s).trimmed();
    const QString description = body.optionalText(u"description"_s).value_or(QString()).trimmed();
    const QString policy = body.text(u"joinPolicy"_s);
    if (name.size() < MinNameLength || name.size() > MaxNameLength)
        throw ApiFailure(u"invalid_guild_name"_s);
    if (!isJoinPolicy(policy) || description.size() > MaxDescriptionLength)
        throw ApiFailure(u"invalid_request"_s);
    GameState &state = m_world.state();
    if (state.guildOf(player.id))
        throw ApiFailure(u"already_in_guild"_s);
    // Names are compared without regard to case, so "Foxes" blocks "FOXES" as well.
    const bool taken = std::any_of(state.guilds.cbegin(), state.guilds.cend(),
                                   [&name](const GuildRecord &guild) {
                                       return guild.name.compare(name, Qt::CaseInsensitive) == 0;
                                   });
    if (taken)
        throw ApiFailure(u"guild_name_taken"_s);

    GuildRecord guild;
    guild.id = state.newId(u'g');
    guild.name = name;
    guild.description = description;
    guild.joinPolicy = policy;
    guild.maxMembers = MaxMembers;
    guild.matchSharePercent = MatchSharePercent;
    guild.createdAt = m_world.now();
    state.guilds.append(guild);
    // append() stored a copy, so the founder must be added to the element in the list and not to
    // the local variable. addMember() also clears the founder's open requests and invitations
    // elsewhere and reports the change.
    GuildRecord &created = state.guilds.last();
    addMember(created, player.id, u"leader"_s);
    m_reactions.guildFounded(created);
    return {{u"guild"_s, guildJson(created, player)}};
}

// Ends in one of two ways: the player becomes a member at once, or a request waits for a leader or
// officer. An invitation or an open guild leads to the first, the "request" policy to the second.
QJsonObject GuildService::join(PlayerRecord &player, const QString &guildId)
{
    GameState &state = m_world.state();
    GuildRecord *guild = state.guild(guildId);
    if (!guild)
        throw ApiFailure(u"guild_not_found"_s);
    if (state.guildOf(player.id))
        throw ApiFailure(u"already_in_guild"_s);
    // An invitation opens every door, whatever the policy.
    const bool invited = guild->hasInviteFor(player.id);
    if (!invited && guild->joinPolicy == u"invite"_s)
        throw ApiFailure(u"invite_only"_s);
    // This comes before the split below, so a full guild turns away invited players and does not
    // collect new requests either.
    if (guild->isFull())
        throw ApiFailure(u"guild_full"_s);
    if (invited || guild->joinPolicy == u"open"_s) {
        addMember(*guild, player.id, u"member"_s);
        return {{u"status"_s, u"joined"_s}};
    }
    // Asking again gives the same answer but adds no second entry, keeps the original time and
    // does not trigger another reaction.
    if (!guild->hasRequestFrom(player.id)) {
        guild->requests.append({player.id, m_world.now()});
        m_world.changed();
        m_reactions.joinRequestSent(*guild, player);
    }
    return {{u"status"_s, u"requested"_s}};
}

QJsonObject GuildService::myGuild(const PlayerRecord &player) const
{
    const GuildRecord *guild = m_world.state().guildOf(player.id);
    return {{u"guild"_s, guild ? QJsonValue(guildJson(*guild, player)) : QJsonValue()}};
}

// Fields that are not sent keep their value. Both are validated before either is assigned, so a
// bad policy cannot leave a changed description behind.
QJsonObject GuildService::update(PlayerRecord &player, const BodyReader &body)
{
    const std::optional<QString> description = body.optionalText(u"description"_s);
    const std::optional<QString> policy = body.optionalText(u"joinPolicy"_s);
    if ((description && description->size() > MaxDescriptionLength)
        || (policy && !isJoinPolicy(*policy)))
        throw ApiFailure(u"invalid_request"_s);
    GuildRecord &guild = managedGuild(player);
    if (description)
        guild.description = *description;
    if (policy)
        guild.joinPolicy = *policy;
    m_world.changed();
    return {{u"guild"_s, guildJson(guild, player)}};
}

// A leader with other members must hand over first, otherwise the guild would be left without one.
// A leader who is alone may go, which dissolves the guild.
QJsonObject GuildService::leave(PlayerRecord &player)
{
    GuildRecord &guild = guildOf(player);
    if (guild.member(player.id)->rank == u"leader"_s && guild.members.size() > 1)
        throw ApiFailure(u"use_transfer_leadership"_s);
    // Must be read before removeMember(): when the last member goes, the guild is erased from the
    // list and the reference no longer points to it.
    const bool last = guild.members.size() == 1;
    removeMember(guild, player.id);
    return {{u"status"_s, last ? u"dissolved"_s : u"left"_s}};
}

QJsonObject GuildService::invite(PlayerRecord &player, const QString &target)
{
    // Called for its checks alone. They come before the search, so someone without the rank gets
    // "rank_too_low" and does not learn whether the target exists.
    managedGuild(player);
    PlayerRecord *invitee = m_world.state().playerByTarget(target);
    if (!invitee)
        throw ApiFailure(u"player_not_found"_s);
    return invitePlayer(player, *invitee);
}

// The steps behind invite() for a player who is already known. It checks the rank itself, so it
// does not depend on the caller having done so.
QJsonObject GuildService::invitePlayer(PlayerRecord &player, PlayerRecord &invitee)
{
    GuildRecord &guild = managedGuild(player);
    if (m_world.state().guildOf(invitee.id))
        throw ApiFailure(u"target_in_guild"_s);
    if (guild.isFull())
        throw ApiFailure(u"guild_full"_s);
    // A repeated invitation is answered like the first one but is neither stored nor reacted to
    // twice.
    if (!guild.hasInviteFor(invitee.id)) {
        guild.invites.append({invitee.id, m_world.now()});
        m_world.changed();
        m_reactions.guildInviteSent(guild, invitee);
    }
    return {{u"status"_s, u"invited"_s}};
}

QJsonObject GuildService::acceptRequest(PlayerRecord &player, const QString &applicantId)
{
    GuildRecord &guild = managedGuild(player);
    if (!guild.hasRequestFrom(applicantId))
        throw ApiFailure(u"request_not_found"_s);
    GameState &state = m_world.state();
    // The request may outlive its sender. Such an entry is removed and the change reported before
    // throwing, so the cleanup stays although the call fails.
    if (!state.player(applicantId)) {
        guild.requests.removeIf(
            [&](const GuildPending &entry) { return entry.playerId == applicantId; });
        m_world.changed();
        throw ApiFailure(u"request_not_found"_s);
    }
    // The applicant may have joined a guild since asking, and the guild may have filled up. Both
    // are checked now because the request itself reserved nothing.
    if (state.guildOf(applicantId))
        throw ApiFailure(u"target_in_guild"_s);
    if (guild.isFull())
        throw ApiFailure(u"guild_full"_s);
    addMember(guild, applicantId, u"member"_s);
    return {{u"status"_s, u"joined"_s}};
}

QJsonObject GuildService::declineRequest(PlayerRecord &player, const QString &applicantId)
{
    GuildRecord &guild = managedGuild(player);
    const qsizetype removed = guild.requests.removeIf(
        [&](const GuildPending &entry) { return entry.playerId == applicantId; });
    if (removed == 0)
        throw ApiFailure(u"request_not_found"_s);
    m_world.changed();
    return {{u"status"_s, u"declined"_s}};
}

// Moves members between "officer" and "member". "leader" is refused as a new rank, since it has to
// go through makeLeader(), which takes it from the former holder.
QJsonObject GuildService::setRank(PlayerRecord &player, const QString &memberId,
                                  const BodyReader &body)
{
    const QString rank = body.text(u"rank"_s);
    if (rank != u"officer"_s && rank != u"member"_s)
        throw ApiFailure(u"invalid_request"_s);
    GuildRecord &guild = guildOf(player);
    if (guild.member(player.id)->rank != u"leader"_s)
        throw ApiFailure(u"rank_too_low"_s);
    GuildMemberRecord &target = memberOf(guild, memberId);
    // The leader's own rank is fixed here; a change would leave the guild without a leader.
    if (target.playerId == player.id || target.rank == u"leader"_s)
        throw ApiFailure(u"forbidden"_s);
    target.rank = rank;
    m_world.changed();
    return {{u"rank"_s, rank}};
}

QJsonObject GuildService::makeLeader(PlayerRecord &player, const QString &memberId)
{
    GuildRecord &guild = guildOf(player);
    GuildMemberRecord *me = guild.member(player.id);
    if (me->rank != u"leader"_s)
        throw ApiFailure(u"rank_too_low"_s);
    GuildMemberRecord &target = memberOf(guild, memberId);
    if (target.playerId == player.id)
        throw ApiFailure(u"forbidden"_s);
    // Both ranks change together so that there is exactly one leader afterwards. The two records
    // lie in the same list, which nobody resizes in between, so the earlier pointer is still good.
    target.rank = u"leader"_s;
    me->rank = u"officer"_s;
    m_world.changed();
    return {{u"leader"_s, target.playerId}};
}

// A leader can remove officers and members, an officer only members. Removing oneself is refused
// because leave() has its own rules for that.
QJsonObject GuildService::kick(PlayerRecord &player, const QString &memberId)
{
    GuildRecord &guild = guildOf(player);
    const QString myRank = guild.member(player.id)->rank;
    if (myRank == u"member"_s)
        throw ApiFailure(u"rank_too_low"_s);
    GuildMemberRecord &target = memberOf(guild, memberId);
    if (target.playerId == player.id)
        throw ApiFailure(u"forbidden"_s);
    // Officers remove plain members only.
    if (target.rank == u"leader"_s || (myRank == u"officer"_s && target.rank != u"member"_s))
        throw ApiFailure(u"rank_too_low"_s);
    removeMember(guild, memberId);
    return {{u"status"_s, u"removed"_s}};
}

// Moves essence from the player to the treasury. Checks run from the essence to the amount to the
// balance, and nothing is deducted until the last one has passed.
QJsonObject GuildService::donate(PlayerRecord &player, const BodyReader &body)
{
    const QString essence = body.text(u"essence"_s);
    const double number = body.number(u"amount"_s);
    GuildRecord &guild = guildOf(player);
    if (!m_world.content().essence(essence))
        throw ApiFailure(u"unknown_essence"_s);
    const std::optional<qint64> amount = wholeNumber(number);
    if (!amount || *amount <= 0)
        throw ApiFailure(u"invalid_amount"_s);
    // value() gives 0 for an essence the player does not hold, so the subtraction below is reached
    // only with enough of it and cannot go below zero.
    if (player.essences.value(essence) < *amount)
        throw ApiFailure(u"insufficient_essence"_s);
    player.essences[essence] -= *amount;
    // Adds the amount to the treasury with a ledger entry and reports the change, which covers the
    // deduction above as well.
    book(guild, player.id, u"donation"_s, essence, *amount);
    return {{u"treasury"_s, amountsJson(guild.treasury)}};
}

// Goes through every guild, since invitations and requests are stored with the guild and not with
// the player.
QJsonObject GuildService::myInvites(const PlayerRecord &player) const
{
    QJsonArray invites;
    QJsonArray requests;
    for (const GuildRecord &guild : m_world.state().guilds) {
        if (guild.hasInviteFor(player.id)) {
            invites.append(QJsonObject{{u"guildId"_s, guild.id},
                                       {u"name"_s, guild.name},
                                       {u"description"_s, guild.description}});
        }
        if (guild.hasRequestFrom(player.id))
            requests.append(QJsonObject{{u"guildId"_s, guild.id}, {u"name"_s, guild.name}});
    }
    return {{u"invites"_s, invites}, {u"requests"_s, requests}};
}

QJsonObject GuildService::declineInvite(PlayerRecord &player, const QString &guildId)
{
    GuildRecord *guild = m_world.state().guild(guildId);
    if (!guild)
        throw ApiFailure(u"guild_not_found"_s);
    const qsizetype removed = guild->invites.removeIf(
        [&](const GuildPending &entry) { return entry.playerId == player.id; });
    if (removed == 0)
        throw ApiFailure(u"request_not_found"_s);
    m_world.changed();
    return {{u"status"_s, u"declined"_s}};
}

// Credits the guild with a share of claimed rewards. The player's balance is not touched here, and
// a player without a guild is simply passed over.
void GuildService::bookMatchShare(const PlayerRecord &player, const QList<GrantRecord> &claimed)
{
    GuildRecord *guild = m_world.state().guildOf(player.id);
    if (!guild)
        return;
    // Adding up per essence first gives one ledger entry for each kind and loses less to rounding.
    // At 10 percent, grants of 5 and 6 make 11 and a share of 1; taken singly, both would round
    // down to 0.
    Amounts totals;
    for (const GrantRecord &grant : claimed)
        totals[grant.essence] += grant.amount;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        const qint64 share = it.value() * guild->matchSharePercent / 100;
        if (share > 0)
            book(*guild, player.id, u"match"_s, it.key(), share);
    }
}

// Clears a player out of all guilds by id alone, so the player's record is not needed. Unlike
// leave(), it cannot refuse a leader and picks a successor instead.
void GuildService::forget(const QString &playerId)
{
    GameState &state = m_world.state();
    for (GuildRecord &guild : state.guilds) {
        guild.requests.removeIf(
            [&](const GuildPending &entry) { return entry.playerId == playerId; });
        guild.invites.removeIf(
            [&](const GuildPending &entry) { return entry.playerId == playerId; });
    }
    GuildRecord *guild = state.guildOf(playerId);
    if (!guild)
        return;
    if (guild->member(playerId)->rank == u"leader"_s && guild->members.size() > 1) {
        // The highest-ranked, longest-standing member takes over.
        auto successor
            = std::min_element(guild->members.begin(), guild->members.end(),
                               [&](const GuildMemberRecord &a, const GuildMemberRecord &b) {
                                   // The departing player is ranked behind everyone else, so
                                   // another member is chosen whenever there is one. Without this
                                   // the leader's own rank would win.
                                   if (a.playerId == playerId || b.playerId == playerId)
                                       return b.playerId == playerId;
                                   if (rankOrder(a.rank) != rankOrder(b.rank))
                                       return rankOrder(a.rank) < rankOrder(b.rank);
                                   // Among equal ranks the earlier join date wins: officers from
                                   // March and May lose to no member, and the one from March takes
                                   // over.
                                   return a.joinedAt < b.joinedAt;
                               });
        successor->rank = u"leader"_s;
    }
    // Comes after the succession, which still needs the full list. For a sole member it dissolves
    // the guild, so the pointer must not be used after this.
    removeMember(*guild, playerId);
}

// Builds the view of a guild for one viewer. What it contains depends on the viewer's rank, which
// is found along the way while listing the members.
QJsonObject GuildService::guildJson(const GuildRecord &guild, const PlayerRecord &viewer) const
{
    const GameState &state = m_world.state();
    // Sorted as a copy, so the stored list keeps its order. The stable sort leaves members of the
    // same rank in the order in which they joined.
    QList<GuildMemberRecord> members = guild.members;
    std::stable_sort(members.begin(), members.end(),
                     [](const GuildMemberRecord &a, const GuildMemberRecord &b) {
                         return rankOrder(a.rank) < rankOrder(b.rank);
                     });
    QJsonArray memberList;
    // Stays empty when the viewer is not a member, and the test below then hides requests and
    // invitations.
    QString myRank;
    for (const GuildMemberRecord &member : std::as_const(members)) {
        const PlayerRecord *player = state.player(member.playerId);
        if (!player)
            continue;
        if (member.playerId == viewer.id)
            myRank = member.rank;
        memberList.append(QJsonObject{{u"id"_s, player->id},
                                      {u"displayName"_s, player->displayName},
                                      {u"rank"_s, member.rank},
                                      {u"lastActiveAt"_s, timestampJson(player->lastActiveAt)}});
    }

    // Join requests and open invitations concern those who manage the guild only.
    QJsonArray requests;
    QJsonArray invites;
    if (myRank == u"leader"_s || myRank == u"officer"_s) {
        for (const GuildPending &request : guild.requests) {
            if (const PlayerRecord *player = state.player(request.playerId)) {
                requests.append(QJsonObject{{u"playerId"_s, player->id},
                                            {u"displayName"_s, player->displayName}});
            }
        }
        for (const GuildPending &invite : guild.invites) {
            if (const PlayerRecord *player = state.player(invite.playerId))
                invites.append(QJsonObject{{u"displayName"_s, player->displayName}});
        }
    }

    QJsonObject treasury;
    // Lists each essence of the catalogue, with 0 for those the guild has none of, so the answer
    // has the same keys for every guild.
    for (const EssenceDef &essence : m_world.content().essences())
        treasury.insert(essence.id, guild.treasury.value(essence.id));

    QJsonArray ledger;
    // Walks backwards because the newest entries are at the end, and stops after LedgerShown of
    // them. Older ones remain stored.
    for (qsizetype i = guild.ledger.size() - 1; i >= 0 && ledger.size() < LedgerShown; --i) {
        const LedgerRecord &entry = guild.ledger.at(i);
        const PlayerRecord *player = state.player(entry.playerId);
        // Entries of people who have left or were deleted stay in the ledger, but their name is
        // sent as null.
        const bool stillMember = player && guild.member(entry.playerId);
        ledger.append(
            QJsonObject{{u"id"_s, entry.id},
                        {u"createdAt"_s, timestampJson(entry.at)},
                        {u"player"_s, stillMember ? QJsonValue(player->displayName) : QJsonValue()},
                        {u"reason"_s, entry.reason},
                        {u"essence"_s, entry.essence},
                        {u"amount"_s, entry.amount}});
    }

    return {{u"id"_s, guild.id},
            {u"name"_s, guild.name},
            {u"description"_s, guild.description},
            {u"members"_s, memberList},
            {u"maxMembers"_s, guild.maxMembers},
            {u"joinPolicy"_s, guild.joinPolicy},
            {u"myRank"_s, myRank},
            {u"treasury"_s, treasury},
            {u"matchSharePercent"_s, guild.matchSharePercent},
            {u"requests"_s, requests},
            {u"invites"_s, invites},
            {u"ledger"_s, ledger}};
}

// Turns a missing guild into an error. Callers may use guild.member(player.id) without a null
// check afterwards, because the guild was found through that very membership.
GuildRecord &GuildService::guildOf(const PlayerRecord &player)
{
    GuildRecord *guild = m_world.state().guildOf(player.id);
    if (!guild)
        throw ApiFailure(u"not_in_guild"_s);
    return *guild;
}

// Leaders and officers pass. The rank is read anew on each call, so a demotion takes effect at
// once.
GuildRecord &GuildService::managedGuild(const PlayerRecord &player)
{
    GuildRecord &guild = guildOf(player);
    if (guild.member(player.id)->rank == u"member"_s)
        throw ApiFailure(u"rank_too_low"_s);
    return guild;
}

GuildMemberRecord &GuildService::memberOf(GuildRecord &guild, const QString &memberId)
{
    GuildMemberRecord *member = guild.member(memberId);
    if (!member)
        throw ApiFailure(u"member_not_found"_s);
    return *member;
}

// Callers must have checked that the player has no guild and that there is room; nothing is
// verified here. The loop includes the guild being joined, which also removes the request or
// invitation that led to this.
void GuildService::addMember(GuildRecord &guild, const QString &playerId, const QString &rank)
{
    // Whoever gets in is done with every other open request and invitation.
    for (GuildRecord &other : m_world.state().guilds) {
        other.requests.removeIf(
            [&](const GuildPending &entry) { return entry.playerId == playerId; });
        other.invites.removeIf(
            [&](const GuildPending &entry) { return entry.playerId == playerId; });
    }
    guild.members.append({playerId, rank, m_world.now()});
    m_world.changed();
}

// Does not look at ranks, so callers must settle the leadership first. After the last member has
// gone, the reference passed in is no longer valid.
void GuildService::removeMember(GuildRecord &guild, const QString &playerId)
{
    guild.members.removeIf([&](const GuildMemberRecord &m) { return m.playerId == playerId; });
    if (guild.members.isEmpty()) {
        // Copied because removeIf() moves and destroys elements of the list that holds this guild,
        // so its own id cannot serve for the comparison.
        const QString id = guild.id;
        m_world.state().guilds.removeIf([&id](const GuildRecord &entry) { return entry.id == id; });
    }
    m_world.changed();
}

// The one place here that changes the treasury, so that the balance and the ledger move together.
// Callers pass positive amounts and have already taken a donation from the player.
void GuildService::book(GuildRecord &guild, const QString &playerId, const QString &reason,
                        const QString &essence, qint64 amount)
{
    guild.treasury[essence] += amount;
    guild.ledger.append(
        {m_world.state().newId(u'l'), m_world.now(), playerId, reason, essence, amount});
    m_world.changed();
}
