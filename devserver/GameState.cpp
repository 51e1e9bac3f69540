/*
 * Lookups over the plain records of the game state, plus the rule for what counts as a good
 * result. Most of them go through findIn(), which walks a list from the front and returns a
 * pointer into it, or null. Callers therefore work on the stored record itself and must not keep
 * the pointer once that list has grown or shrunk. playerByTarget() sits on top and turns typed
 * text into a player.
 */
#include "GameState.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A const list yields a pointer to const, a mutable one a pointer through which the record can be
// changed, so both overloads of a lookup share this code. The first match wins.
template<typename List, typename Predicate> auto findIn(List &list, Predicate predicate)
{
    const auto it = std::find_if(list.begin(), list.end(), predicate);
    return it == list.end() ? nullptr : &*it;
}

} // namespace

bool MatchInfo::good() const
{
    // The field that does not belong to the outcome kind is ignored. For placements, 4 is still
    // good and 5 is not.
    return outcomeKind == u"winloss"_s ? win : placement <= 4;
}

ItemRecord *PlayerRecord::item(const QString &itemId)
{
    return findIn(items, [&itemId](const ItemRecord &item) { return item.id == itemId; });
}

GuildMemberRecord *GuildRecord::member(const QString &playerId)
{
    return findIn(members,
                  [&playerId](const GuildMemberRecord &m) { return m.playerId == playerId; });
}

const GuildMemberRecord *GuildRecord::member(const QString &playerId) const
{
    return findIn(members,
                  [&playerId](const GuildMemberRecord &m) { return m.playerId == playerId; });
}

bool GuildRecord::hasRequestFrom(const QString &playerId) const
{
    return std::any_of(requests.cbegin(), requests.cend(), [&playerId](const GuildPending &entry) {
        return entry.playerId == playerId;
    });
}

bool GuildRecord::hasInviteFor(const QString &playerId) const
{
    return std::any_of(invites.cbegin(), invites.cend(), [&playerId](const GuildPending &entry) {
        return entry.playerId == playerId;
    });
}

PlayerRecord *GameState::player(const QString &id)
{
    return findIn(players, [&id](const PlayerRecord &player) { return player.id == id; });
}

const PlayerRecord *GameState::player(const QString &id) const
{
    return findIn(players, [&id](const PlayerRecord &player) { return player.id == id; });
}

PlayerRecord *GameState::playerByRiotId(const QString &gameName, const QString &tagLine)
{
    // Riot IDs ignore case.
    return findIn(players, [&](const PlayerRecord &player) {
        return player.gameName.compare(gameName, Qt::CaseInsensitive) == 0
            && player.tagLine.compare(tagLine, Qt::CaseInsensitive) == 0;
    });
}

PlayerRecord *GameState::playerByTarget(const QString &target)
{
    // Text with a '#' is read as a Riot ID only and never falls back to display names. " Ahri #
    // EUW " is split into "Ahri" and "EUW", while "#EUW" has no name and finds nobody.
    const QString text = target.trimmed();
    const qsizetype hash = text.indexOf(u'#');
    if (hash >= 0) {
        const QString name = text.left(hash).trimmed();
        const QString tag = text.mid(hash + 1).trimmed();
        return name.isEmpty() || tag.isEmpty() ? nullptr : playerByRiotId(name, tag);
    }
    // The loop runs to the end even after a hit, because only a full pass shows that the name is
    // unique.
    PlayerRecord *found = nullptr;
    for (PlayerRecord &player : players) {
        if (player.displayName != text)
            continue;
        if (found)
            return nullptr; // two players share the name: nobody can tell which one is meant
        found = &player;
    }
    return found;
}

GuildRecord *GameState::guild(const QString &id)
{
    return findIn(guilds, [&id](const GuildRecord &guild) { return guild.id == id; });
}

GuildRecord *GameState::guildOf(const QString &playerId)
{
    return findIn(guilds,
                  [&playerId](GuildRecord &guild) { return guild.member(playerId) != nullptr; });
}

const GuildRecord *GameState::guildOf(const QString &playerId) const
{
    return findIn(guilds, [&playerId](const GuildRecord &guild) {
        return guild.member(playerId) != nullptr;
    });
}
