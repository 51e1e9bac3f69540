/*
 * Binds each HTTP method and path of the API to a small handler that unpacks the call and hands it
 * to one service. Handlers hold no state and no game rules: they pick out the player, the path
 * argument, the body or a query value, and return the service's JSON as the reply. Routes open to
 * everyone work without a player, while the rest are registered with player access, which is what
 * lets their handlers use call.me(). A refusal thrown by a service or by the body reader passes
 * straight through a handler.
 */
#include "ApiRoutes.h"

#include "AccountData.h"
#include "Accounts.h"
#include "Friends.h"
#include "Guilds.h"
#include "Hero.h"
#include "Rewards.h"
#include "World.h"

using namespace Qt::StringLiterals;

namespace {

using Method = QHttpServerRequest::Method;
using Access = Router::Access;
using Call = Router::Call;
using Reply = Router::Reply;

} // namespace

// Runs once to fill the router; the handlers run later, on requests. They keep references to the
// world and the services, so those must outlive the router, whereas the Services bundle itself is
// no longer needed after this returns. publicUrl is copied into the handlers that use it.
void addApiRoutes(Router &router, const Services &s, std::function<QString()> publicUrl)
{
    // Capturing this local reference by reference is sound after the function returns, since the
    // capture refers to the World itself and not to the local name.
    World &world = s.world;
    const Access open = Access::Public;
    // A handler that calls call.me() must be registered with this access; none of the open routes
    // below touches the player.
    const Access player = Access::Player;

    router.add(Method::Get, u"/health"_s, open, [&world, publicUrl](Call &) -> Reply {
        const ServerConfig &config = world.config();
        QJsonObject health{
            {u"lol"_s, config.lol}, {u"tft"_s, config.tft}, {u"linkMode"_s, config.linkMode}};
        // Asked on every request and not once at registration, so the answer follows the current
        // address. While the address is empty the field is left out rather than sent as an empty
        // string.
        const QString url = publicUrl();
        if (!url.isEmpty())
            health.insert(u"publicUrl"_s, url);
        return health;
    });

    // Content
    router.add(Method::Get, u"/v1/content/classes"_s, open,
               [&world](Call &) -> Reply { return world.content().classesJson(); });
    router.add(Method::Get, u"/v1/content/essences"_s, open,
               [&world](Call &) -> Reply { return world.content().essencesJson(); });
    router.add(Method::Get, u"/v1/content/equipment"_s, open,
               [&world](Call &) -> Reply { return world.content().equipmentJson(); });

    // Linking
    AccountService &accounts = s.accounts;
    router.add(Method::Post, u"/v1/players/link"_s, open,
               [&accounts](Call &call) -> Reply { return accounts.link(call.body()); });
    router.add(Method::Post, u"/v1/players/link/start"_s, open,
               [&accounts](Call &call) -> Reply { return accounts.linkStart(call.body()); });
    router.add(Method::Post, u"/v1/players/link/confirm"_s, open,
               [&accounts](Call &call) -> Reply { return accounts.linkConfirm(call.body()); });
    // The request body is not read here; all that rsoStart needs is the base address, again taken
    // at the time of the call.
    router.add(Method::Post, u"/v1/auth/rso/start"_s, open,
               [&accounts, publicUrl](Call &) -> Reply { return accounts.rsoStart(publicUrl()); });
    router.add(Method::Get, u"/v1/auth/rso/poll"_s, open, [&accounts](Call &call) -> Reply {
        // FullyDecoded undoes percent-encoding, so a state sent as a%2Fb is looked up as a/b.
        // Without the parameter rsoPoll receives an empty string.
        return accounts.rsoPoll(
            call.request.query().queryItemValue(u"state"_s, QUrl::FullyDecoded));
    });

    // The player
    AccountData &data = s.accountData;
    router.add(Method::Get, u"/v1/me"_s, player,
               [&accounts](Call &call) -> Reply { return accounts.meJson(call.me()); });
    router.add(Method::Get, u"/v1/me/export"_s, player,
               [&data](Call &call) -> Reply { return data.exportFor(call.me()); });
    router.add(Method::Delete, u"/v1/me"_s, player, [&data](Call &call) -> Reply {
        data.erase(call.me().id);
        return QJsonObject{{u"status"_s, u"deleted"_s}};
    });
    // Passes on the token that came with this call instead of the player, so the service can end
    // this one session; revokeAll is the counterpart that takes a player id.
    router.add(Method::Post, u"/v1/me/logout"_s, player, [&accounts](Call &call) -> Reply {
        accounts.logout(call.token);
        return QJsonObject{{u"status"_s, u"logged_out"_s}};
    });

    // Hero, items and forge
    HeroService &hero = s.hero;
    // C++ leaves open which argument is evaluated first, so neither here nor in the similar
    // handlers below may anything depend on me() running before body() or the other way round.
    // Both are done before the service is entered.
    router.add(Method::Put, u"/v1/me/class"_s, player,
               [&hero](Call &call) -> Reply { return hero.setClass(call.me(), call.body()); });
    router.add(Method::Get, u"/v1/me/character"_s, player,
               [&hero](Call &call) -> Reply { return hero.sheet(call.me()); });
    router.add(Method::Get, u"/v1/me/forge"_s, player,
               [&hero](Call &call) -> Reply { return hero.recipes(call.me()); });
    router.add(Method::Post, u"/v1/me/forge/craft"_s, player,
               [&hero](Call &call) -> Reply { return hero.craft(call.me(), call.body()); });
    // The path segment in place of <arg> arrives as call.arg. It is passed on as it came, so
    // whether such an item exists and belongs to the player is for the service to decide.
    router.add(Method::Post, u"/v1/me/items/<arg>/equip"_s, player,
               [&hero](Call &call) -> Reply { return hero.equip(call.me(), call.arg); });
    router.add(Method::Post, u"/v1/me/items/<arg>/unequip"_s, player,
               [&hero](Call &call) -> Reply { return hero.unequip(call.me(), call.arg); });
    router.add(Method::Post, u"/v1/me/items/<arg>/upgrade"_s, player,
               [&hero](Call &call) -> Reply { return hero.upgrade(call.me(), call.arg); });
    router.add(Method::Post, u"/v1/me/items/<arg>/salvage"_s, player,
               [&hero](Call &call) -> Reply { return hero.salvage(call.me(), call.arg); });

    // Matches, rewards, trade
    RewardService &rewards = s.rewards;
    router.add(Method::Post, u"/v1/me/sync"_s, player,
               [&rewards](Call &call) -> Reply { return rewards.sync(call.me()); });
    router.add(Method::Get, u"/v1/me/grants"_s, player,
               [&rewards](Call &call) -> Reply { return rewards.grants(call.me()); });
    // The body is read ahead of claimAll, so a request refused for its body leaves the grants
    // unclaimed.
    router.add(Method::Post, u"/v1/me/grants/claim"_s, player, [&rewards](Call &call) -> Reply {
        call.body(); // an empty object, but it must be one
        return rewards.claimAll(call.me());
    });
    router.add(Method::Post, u"/v1/me/essences/trade"_s, player,
               [&rewards](Call &call) -> Reply { return rewards.trade(call.me(), call.body()); });

    // Friends
    FriendService &friends = s.friends;
    router.add(Method::Get, u"/v1/me/friends"_s, player,
               [&friends](Call &call) -> Reply { return friends.overview(call.me()); });
    // text() throws invalid_request when target is missing or is not a string, so friends.add runs
    // only with a text, though that text may be empty.
    router.add(Method::Post, u"/v1/me/friends"_s, player, [&friends](Call &call) -> Reply {
        return friends.add(call.me(), call.body().text(u"target"_s));
    });
    router.add(Method::Post, u"/v1/me/friends/<arg>/accept"_s, player,
               [&friends](Call &call) -> Reply { return friends.accept(call.me(), call.arg); });
    router.add(Method::Delete, u"/v1/me/friends/<arg>"_s, player,
               [&friends](Call &call) -> Reply { return friends.remove(call.me(), call.arg); });

    // Guilds
    GuildService &guilds = s.guilds;
    // Needs a signed-in player although the search itself is not told who is asking. A missing
    // query parameter reaches search as an empty string.
    router.add(Method::Get, u"/v1/guilds"_s, player, [&guilds](Call &call) -> Reply {
        return guilds.search(call.request.query().queryItemValue(u"query"_s, QUrl::FullyDecoded));
    });
    router.add(Method::Post, u"/v1/guilds"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.create(call.me(), call.body()); });
    router.add(Method::Post, u"/v1/guilds/<arg>/join"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.join(call.me(), call.arg); });
    // Paths under /v1/me/guild carry no guild id; the service gets the calling player and has to
    // work out the guild from there.
    router.add(Method::Get, u"/v1/me/guild"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.myGuild(call.me()); });
    router.add(Method::Patch, u"/v1/me/guild"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.update(call.me(), call.body()); });
    router.add(Method::Post, u"/v1/me/guild/leave"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.leave(call.me()); });
    router.add(Method::Post, u"/v1/me/guild/invites"_s, player, [&guilds](Call &call) -> Reply {
        return guilds.invite(call.me(), call.body().text(u"target"_s));
    });
    router.add(
        Method::Post, u"/v1/me/guild/requests/<arg>/accept"_s, player,
        [&guilds](Call &call) -> Reply { return guilds.acceptRequest(call.me(), call.arg); });
    // Declining shares its path prefix with accepting and differs by the DELETE method and the
    // missing /accept suffix.
    router.add(
        Method::Delete, u"/v1/me/guild/requests/<arg>"_s, player,
        [&guilds](Call &call) -> Reply { return guilds.declineRequest(call.me(), call.arg); });
    // The member comes from the path and the new rank from the body, so setRank needs all three:
    // who asks, whom it concerns and what to set.
    router.add(Method::Post, u"/v1/me/guild/members/<arg>/rank"_s, player,
               [&guilds](Call &call) -> Reply {
                   return guilds.setRank(call.me(), call.arg, call.body());
               });
    router.add(Method::Post, u"/v1/me/guild/members/<arg>/leader"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.makeLeader(call.me(), call.arg); });
    router.add(Method::Delete, u"/v1/me/guild/members/<arg>"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.kick(call.me(), call.arg); });
    router.add(Method::Post, u"/v1/me/guild/donate"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.donate(call.me(), call.body()); });
    // Not to be confused with /v1/me/guild/invites above: that one sends an invitation to a
    // target, this one reads the caller's own.
    router.add(Method::Get, u"/v1/me/guild-invites"_s, player,
               [&guilds](Call &call) -> Reply { return guilds.myInvites(call.me()); });
    router.add(
        Method::Delete, u"/v1/me/guild-invites/<arg>"_s, player,
        [&guilds](Call &call) -> Reply { return guilds.declineInvite(call.me(), call.arg); });
}
