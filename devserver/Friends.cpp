/*
 * Keeps friendships and pending requests as two lists in the world state. A request has a
 * direction, while a friendship is one record for the pair, whoever asked. A request becomes a
 * friendship through accept() or when the other side asks back; both end in befriend(), which
 * clears the requests between the two. Methods that change the lists call World::changed()
 * afterwards, and refusals are thrown as ApiFailure before anything is changed.
 */
#include "Friends.h"

#include "ApiFailure.h"
#include "Wire.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

FriendService::FriendService(World &world, Reactions &reactions)
    : m_world(world)
    , m_reactions(reactions)
{
}

// Friends are sorted by display name without regard to case, while requests stay in the order they
// were made. Entries whose player record no longer exists are skipped.
QJsonObject FriendService::overview(const PlayerRecord &player) const
{
    const GameState &state = m_world.state();
    QList<const PlayerRecord *> friends;
    for (const Friendship &friendship : state.friendships) {
        if (friendship.involves(player.id)) {
            if (const PlayerRecord *other = state.player(friendship.other(player.id)))
                friends.append(other);
        }
    }
    std::sort(friends.begin(), friends.end(), [](const PlayerRecord *a, const PlayerRecord *b) {
        return a->displayName.compare(b->displayName, Qt::CaseInsensitive) < 0;
    });
    QJsonArray friendList;
    for (const PlayerRecord *other : std::as_const(friends))
        friendList.append(entry(*other));

    QJsonArray incoming;
    QJsonArray outgoing;
    for (const FriendRequest &request : state.friendRequests) {
        if (request.to == player.id) {
            if (const PlayerRecord *from = state.player(request.from))
                incoming.append(entry(*from));
        } else if (request.from == player.id) {
            if (const PlayerRecord *to = state.player(request.to))
                outgoing.append(entry(*to));
        }
    }
    return {{u"friends"_s, friendList}, {u"incoming"_s, incoming}, {u"outgoing"_s, outgoing}};
}

// Only turns the typed name into a record; the rules sit in sendRequest, which callers that
// already have the record use directly.
QJsonObject FriendService::add(PlayerRecord &player, const QString &target)
{
    PlayerRecord *other = m_world.state().playerByTarget(target);
    if (!other)
        throw ApiFailure(u"player_not_found"_s);
    return sendRequest(player, *other);
}

// The order of the checks decides which error is reported. The limit is tested before the
// crossed-request case, so asking back cannot push either side over FriendLimit.
QJsonObject FriendService::sendRequest(PlayerRecord &player, PlayerRecord &other)
{
    if (other.id == player.id)
        throw ApiFailure(u"cannot_friend_self"_s);
    if (areFriends(player.id, other.id))
        throw ApiFailure(u"already_friends"_s);
    if (hasRequest(player.id, other.id))
        throw ApiFailure(u"already_requested"_s);
    if (friendCount(player.id) >= FriendLimit || friendCount(other.id) >= FriendLimit)
        throw ApiFailure(u"friend_limit_reached"_s);

    // Asking someone who already asked you is saying yes.
    if (hasRequest(other.id, player.id)) {
        befriend(player.id, other.id);
        return {{u"status"_s, u"accepted"_s}};
    }
    // Reached only when no request exists in either direction, so the list holds at most one new
    // entry for the pair. The reaction comes last and finds the request already stored.
    m_world.state().friendRequests.append({player.id, other.id, m_world.now()});
    m_world.changed();
    m_reactions.friendRequestSent(player, other);
    return {{u"status"_s, u"requested"_s}};
}

// Only a request from `otherId` to the player counts; someone who sent a request cannot accept it
// for the other side.
QJsonObject FriendService::accept(PlayerRecord &player, const QString &otherId)
{
    if (!hasRequest(otherId, player.id))
        throw ApiFailure(u"request_not_found"_s);
    // Checked again because either side may have gained friends since the request was sent.
    if (friendCount(player.id) >= FriendLimit || friendCount(otherId) >= FriendLimit)
        throw ApiFailure(u"friend_limit_reached"_s);
    befriend(player.id, otherId);
    return {{u"status"_s, u"accepted"_s}};
}

// One operation covers ending a friendship, declining a request and withdrawing one's own, since
// both directions match.
QJsonObject FriendService::remove(PlayerRecord &player, const QString &otherId)
{
    GameState &state = m_world.state();
    const auto isPair = [&](const Friendship &friendship) {
        return friendship.involves(player.id) && friendship.other(player.id) == otherId;
    };
    const auto isRequest = [&](const FriendRequest &request) {
        return (request.from == player.id && request.to == otherId)
            || (request.from == otherId && request.to == player.id);
    };
    // The sum makes both removals run; a logical or would skip the requests once a friendship was
    // removed.
    const qsizetype removed
        = state.friendships.removeIf(isPair) + state.friendRequests.removeIf(isRequest);
    if (removed == 0)
        throw ApiFailure(u"friend_not_found"_s);
    m_world.changed();
    return {{u"status"_s, u"removed"_s}};
}

// Drops all ties of a player in both lists. Unlike remove(), it is no error when there were none.
void FriendService::forget(const QString &playerId)
{
    GameState &state = m_world.state();
    state.friendships.removeIf(
        [&playerId](const Friendship &friendship) { return friendship.involves(playerId); });
    state.friendRequests.removeIf([&playerId](const FriendRequest &request) {
        return request.from == playerId || request.to == playerId;
    });
    m_world.changed();
}

// Finds the pair in either order, since involves() and other() do not care who is stored first.
bool FriendService::areFriends(const QString &a, const QString &b) const
{
    const auto &friendships = m_world.state().friendships;
    return std::any_of(friendships.cbegin(), friendships.cend(),
                       [&](const Friendship &f) { return f.involves(a) && f.other(a) == b; });
}

// Direction matters here: a request from a to b is not found when asked for b to a. sendRequest
// uses both orders to tell a repeat from a crossed request.
bool FriendService::hasRequest(const QString &from, const QString &to) const
{
    const auto &requests = m_world.state().friendRequests;
    return std::any_of(requests.cbegin(), requests.cend(), [&](const FriendRequest &request) {
        return request.from == from && request.to == to;
    });
}

int FriendService::friendCount(const QString &playerId) const
{
    const auto &friendships = m_world.state().friendships;
    return int(std::count_if(friendships.cbegin(), friendships.cend(),
                             [&](const Friendship &f) { return f.involves(playerId); }));
}

// Checks neither limits nor duplicates; the callers do. A pending request implies that the two are
// not friends yet, because sendRequest refuses friends and this method removes the requests in
// both directions. Leaving one behind would let accept() add a second record.
void FriendService::befriend(const QString &a, const QString &b)
{
    GameState &state = m_world.state();
    state.friendRequests.removeIf([&](const FriendRequest &request) {
        return (request.from == a && request.to == b) || (request.from == b && request.to == a);
    });
    state.friendships.append({a, b, m_world.now()});
    m_world.changed();
}

// The common shape for friends and for requests in both directions, so a field added here appears
// in all three lists.
QJsonObject FriendService::entry(const PlayerRecord &player) const
{
    return {{u"id"_s, player.id},
            {u"displayName"_s, player.displayName},
            {u"riotId"_s, player.riotId()},
            {u"lastActiveAt"_s, timestampJson(player.lastActiveAt)}};
}
