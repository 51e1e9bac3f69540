#pragma once

#include "Reactions.h"
#include "World.h"

#include <QJsonObject>

// Friendships and friend requests. A friend entry's id is the other player's id, so the
// same id accepts a request, declines it, withdraws one's own, or ends a friendship.
class FriendService
{
public:
    static constexpr int FriendLimit = 50;

    FriendService(World &world, Reactions &reactions);

    QJsonObject overview(const PlayerRecord &player) const;
    // {"status": "requested"}, or "accepted" when the target had already asked the player.
    QJsonObject add(PlayerRecord &player, const QString &target);
    QJsonObject sendRequest(PlayerRecord &player, PlayerRecord &other);
    QJsonObject accept(PlayerRecord &player, const QString &otherId);
    QJsonObject remove(PlayerRecord &player, const QString &otherId);

    // Drops every friendship and request of a player who is deleted.
    void forget(const QString &playerId);

private:
    bool areFriends(const QString &a, const QString &b) const;
    bool hasRequest(const QString &from, const QString &to) const;
    int friendCount(const QString &playerId) const;
    void befriend(const QString &a, const QString &b);
    QJsonObject entry(const PlayerRecord &player) const;

    World &m_world;
    Reactions &m_reactions;
};
