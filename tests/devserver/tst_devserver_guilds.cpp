/*
 * Plays through the life of guilds on the dev server: founding, searching, joining, inviting,
 * ranks, leaving and the treasury. Some tests start with a bare harness and one player; those that
 * need several ranks use Guild, which sets up five players through the same endpoints that are
 * being tested. Its act method sends a call as a named player and puts real ids in place of names
 * in braces, so data rows can be written before any id exists. Results are read back from
 * /v1/me/guild, whose content depends on who asks. Built-in players and guilds react when a test
 * moves the time on with advance.
 */
#include "DevServerHarness.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The default policy is open, so others can join such a guild without an answer from its leader.
QJsonObject founding(const QString &name, const QString &policy = u"open"_s)
{
    return {{u"name"_s, name}, {u"description"_s, u"Wir üben."_s}, {u"joinPolicy"_s, policy}};
}

// Searches with an empty query and compares names exactly, including case. Returns a null string
// if no guild has the name, which would leave a gap in a path built from it.
QString guildIdNamed(DevServerHarness &server, const QString &token, const QString &name)
{
    const QJsonArray guilds = server.get(u"/v1/guilds?query="_s, token).json[u"guilds"_s].toArray();
    for (const QJsonValue guild : guilds) {
        if (guild[u"name"_s].toString() == name)
            return guild[u"id"_s].toString();
    }
    return {};
}

// A guild that is null or missing turns into an empty object, so isEmpty on the result means the
// player is in no guild.
QJsonObject guildOf(DevServerHarness &server, const QString &token)
{
    return server.get(u"/v1/me/guild"_s, token).json.value(u"guild"_s).toObject();
}

// Returns a null string for a name that is not among the members, so comparing with a rank also
// checks membership.
QString rankOf(const QJsonObject &guild, const QString &name)
{
    for (const QJsonValue member : guild.value(u"members"_s).toArray()) {
        if (member[u"displayName"_s].toString() == name)
            return member[u"rank"_s].toString();
    }
    return {};
}

// A guild founded by Lumen with the officers Olaf and Ines and the members Mara and Nils.
struct Guild {
    DevServerHarness server;
    // Both maps use the display name as key. Tokens say who is calling, ids say whom a path is
    // about.
    QHash<QString, QString> tokens;
    QHash<QString, QString> ids;
    QString id;

    Guild()
    {
        for (const QString &name : {u"Lumen"_s, u"Olaf"_s, u"Ines"_s, u"Mara"_s, u"Nils"_s}) {
            tokens.insert(name, server.link(name));
            ids.insert(name, server.idOf(tokens.value(name)));
        }
        // The order matters: the guild must exist before its id can be looked up, and the id is
        // needed for the joins. Since the guild is open, the four others are members right away.
        server.post(u"/v1/guilds"_s, founding(u"Nachtwache"_s), tokens.value(u"Lumen"_s));
        id = guildIdNamed(server, tokens.value(u"Lumen"_s), u"Nachtwache"_s);
        for (const QString &name : {u"Olaf"_s, u"Ines"_s, u"Mara"_s, u"Nils"_s})
            server.post(u"/v1/guilds/%1/join"_s.arg(id), tokens.value(name));
        // Ranks can be given to members only, so this follows the joins and runs with the leader's
        // token.
        for (const QString &name : {u"Olaf"_s, u"Ines"_s}) {
            server.post(u"/v1/me/guild/members/%1/rank"_s.arg(ids.value(name)),
                        {{u"rank"_s, u"officer"_s}}, tokens.value(u"Lumen"_s));
        }
    }

    // Sends a request as the named player. Without a body none is sent, which differs from sending
    // an empty JSON object. A name missing from tokens would give an empty token.
    Answer act(const QString &actor, const QByteArray &method, const QString &path,
               const std::optional<QJsonObject> &body = std::nullopt)
    {
        // With Mara's id p7, for example, "/v1/me/guild/members/{Mara}/rank" becomes
        // "/v1/me/guild/members/p7/rank". The braces keep a name from matching elsewhere in the
        // path, and a path without them passes unchanged.
        QString resolved = path;
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            resolved.replace(u"{"_s + it.key() + u"}"_s, it.value());
        // The bytes are wrapped in an optional explicitly so that both branches of the conditional
        // have a common type.
        const auto raw = body ? std::optional(QJsonDocument(*body).toJson()) : std::nullopt;
        return server.send(method, resolved, raw, tokens.value(actor));
    }
    // The answer differs by viewer: myRank is the viewer's own rank, and join requests are shown
    // to managers only.
    QJsonObject view(const QString &who = u"Lumen"_s) { return guildOf(server, tokens.value(who)); }
};

} // namespace

class TestGuilds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foundingChecksNameAndPolicy_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        // Six characters as sent but two once trimmed, so the length is judged after trimming.
        QTest::newRow("two letters after trimming")
            << founding(u"  ab  "_s) << u"invalid_guild_name"_s;
        QTest::newRow("25 letters") << founding(QString(25, u'a')) << u"invalid_guild_name"_s;
        // Die Eisenwacht is one of the seeded guilds, so names must be unique without regard to
        // case.
        QTest::newRow("taken in other case")
            << founding(u"die eisenwacht"_s) << u"guild_name_taken"_s;
        QTest::newRow("unknown policy")
            << founding(u"Nachtwache"_s, u"secret"_s) << u"invalid_request"_s;
        // A value of the wrong JSON type is a malformed request, not a bad guild name, and gets
        // the more general error.
        QTest::newRow("name not text")
            << QJsonObject{{u"name"_s, 7}, {u"joinPolicy"_s, u"open"_s}} << u"invalid_request"_s;
    }

    void foundingChecksNameAndPolicy()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        QCOMPARE(server.post(u"/v1/guilds"_s, body, token).error(), error);
        // A refused founding must not leave the player in a guild.
        QVERIFY(guildOf(server, token).isEmpty());
    }

    void founderLeadsAndSearchFindsTheGuild()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        // The blanks around the name are dropped before it is stored, while the ones inside stay.
        QCOMPARE(server.post(u"/v1/guilds"_s, founding(u"  Tanz & Tand "_s), token).status, 200);
        const QJsonObject guild = guildOf(server, token);
        QCOMPARE(guild.value(u"name"_s).toString(), u"Tanz & Tand"_s);
        QCOMPARE(guild.value(u"myRank"_s).toString(), u"leader"_s);
        // The treasury test relies on this share: 10 percent of a reward of 100 is 10.
        QCOMPARE(guild.value(u"matchSharePercent"_s).toInt(), 10);
        QCOMPARE(server.post(u"/v1/guilds"_s, founding(u"Zweite"_s), token).error(),
                 u"already_in_guild"_s);

        // The ampersand has to be written as %26, or it would end the query parameter and the
        // search would be for "tanz " alone. The lower-case query also shows that the search
        // ignores case.
        const QJsonArray found
            = server.get(u"/v1/guilds?query=tanz%20%26"_s, token).json[u"guilds"_s].toArray();
        QCOMPARE(found.size(), 1);
        // In search results members is a count, whereas /v1/me/guild lists the members themselves.
        QCOMPARE(found[0][u"members"_s].toInt(), 1);
        // The seeded guilds cover every join policy.
        QSet<QString> policies;
        for (const QJsonValue entry :
             server.get(u"/v1/guilds?query="_s, token).json[u"guilds"_s].toArray())
            policies.insert(entry[u"joinPolicy"_s].toString());
        QCOMPARE(policies, (QSet<QString>{u"open"_s, u"request"_s, u"invite"_s}));
    }

    void joiningFollowsThePolicy_data()
    {
        QTest::addColumn<QString>("guild");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer"); // status text or error code
        QTest::newRow("open") << u"Die Eisenwacht"_s << 200 << u"joined"_s;
        QTest::newRow("on request") << u"Sternenzirkel"_s << 200 << u"requested"_s;
        QTest::newRow("invitation only") << u"Schattenbund"_s << 403 << u"invite_only"_s;
        QTest::newRow("full") << u"Volles Haus"_s << 409 << u"guild_full"_s;
    }

    void joiningFollowsThePolicy()
    {
        QFETCH(QString, guild);
        QFETCH(int, status);
        QFETCH(QString, answer);
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        const Answer joined
            = server.post(u"/v1/guilds/%1/join"_s.arg(guildIdNamed(server, token, guild)), token);
        // Refusals differ in status as well: 403 when the policy forbids joining, 409 when the
        // guild has no room.
        QCOMPARE(joined.status, status);
        QCOMPARE(status == 200 ? joined.json.value(u"status"_s).toString() : joined.error(),
                 answer);
        // A request alone does not make a member, so every answer but joined expects an empty
        // guild name.
        QCOMPARE(guildOf(server, token).value(u"name"_s).toString(),
                 answer == u"joined"_s ? guild : QString());
    }

    void requestsAndInvitationsGoBothWays()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        QCOMPARE(server.post(u"/v1/guilds/g404/join"_s, token).error(), u"guild_not_found"_s);

        // The leader of the request-only guild lets the player in after half a minute.
        const QString circle = guildIdNamed(server, token, u"Sternenzirkel"_s);
        server.post(u"/v1/guilds/%1/join"_s.arg(circle), token);
        // The applicant finds their own pending request here, next to the invitations they
        // received.
        const QJsonObject own = server.get(u"/v1/me/guild-invites"_s, token).json;
        QCOMPARE(own[u"requests"_s][0][u"guildId"_s].toString(), circle);
        server.advance(30);
        QCOMPARE(guildOf(server, token).value(u"name"_s).toString(), u"Sternenzirkel"_s);

        // Newcomers hear from the invitation-only guild after a minute and a half, and an
        // invitation lets them in whatever the policy.
        const QString other = server.link(u"Mira"_s);
        // Mira was linked after the first half minute had passed, so her ninety seconds start at
        // her own arrival.
        server.advance(90);
        const QJsonArray invites
            = server.get(u"/v1/me/guild-invites"_s, other).json[u"invites"_s].toArray();
        QCOMPARE(invites.size(), 1);
        const QString shadow = invites[0][u"guildId"_s].toString();
        QCOMPARE(invites[0][u"name"_s].toString(), u"Schattenbund"_s);
        // A plain join of this guild is refused with invite_only; the pending invitation is what
        // makes the difference.
        QCOMPARE(server.post(u"/v1/guilds/%1/join"_s.arg(shadow), other)
                     .json.value(u"status"_s)
                     .toString(),
                 u"joined"_s);

        // Declining an invitation.
        const QString third = server.link(u"Nox"_s);
        // The dev endpoint makes Yara invite at once. No time passes after Nox is linked, so the
        // invitation does not depend on the ninety-second wait.
        server.post(u"/dev/act"_s,
                    {{u"actor"_s, u"Yara"_s},
                     {u"action"_s, u"inviteToGuild"_s},
                     {u"target"_s, u"Nox#EUW"_s}});
        QCOMPARE(server.del(u"/v1/me/guild-invites/%1"_s.arg(shadow), third).status, 200);
        // The first call used up the invitation, so declining again finds none.
        QCOMPARE(server.del(u"/v1/me/guild-invites/%1"_s.arg(shadow), third).error(),
                 u"request_not_found"_s);
    }

    void managersInviteAndAnswerRequests()
    {
        Guild guild;
        // A player who already belongs to a guild cannot be invited.
        QCOMPARE(guild
                     .act(u"Olaf"_s, "POST", u"/v1/me/guild/invites"_s,
                          QJsonObject{{u"target"_s, u"Brakka"_s}})
                     .error(),
                 u"target_in_guild"_s);
        QCOMPARE(guild
                     .act(u"Olaf"_s, "POST", u"/v1/me/guild/invites"_s,
                          QJsonObject{{u"target"_s, u"Niemand"_s}})
                     .error(),
                 u"player_not_found"_s);
        // Fenn answers invitations after half a minute.
        QCOMPARE(guild
                     .act(u"Olaf"_s, "POST", u"/v1/me/guild/invites"_s,
                          QJsonObject{{u"target"_s, u"Fenn#EUW"_s}})
                     .status,
                 200);
        // Until Fenn answers, the invitation is listed in the guild's own view.
        QCOMPARE(guild.view()[u"invites"_s][0][u"displayName"_s].toString(), u"Fenn"_s);
        guild.server.advance(30);
        QCOMPARE(rankOf(guild.view(), u"Fenn"_s), u"member"_s);

        // Join requests are for managers only to see and answer.
        guild.server.patch(u"/v1/me/guild"_s,
                           {{u"description"_s, u""_s}, {u"joinPolicy"_s, u"request"_s}},
                           guild.tokens.value(u"Lumen"_s));
        // The guild was founded open, so the policy has to change before Pia asks; otherwise she
        // would join at once and leave no request to answer.
        const QString applicant = guild.server.link(u"Pia"_s);
        QCOMPARE(guild.server.post(u"/v1/guilds/%1/join"_s.arg(guild.id), applicant)
                     .json.value(u"status"_s)
                     .toString(),
                 u"requested"_s);
        // A plain member gets an empty list instead of an error, so the view itself stays readable
        // for everyone in the guild.
        QVERIFY(guild.view(u"Mara"_s)[u"requests"_s].toArray().isEmpty());
        const QJsonObject request = guild.view(u"Olaf"_s)[u"requests"_s][0].toObject();
        QCOMPARE(request.value(u"displayName"_s).toString(), u"Pia"_s);
        const QString path
            = u"/v1/me/guild/requests/%1"_s.arg(request.value(u"playerId"_s).toString());
        // The refused attempt comes first and must leave the request in place, because Olaf
        // accepts the same one next.
        QCOMPARE(guild.act(u"Mara"_s, "POST", path + u"/accept"_s).error(), u"rank_too_low"_s);
        QCOMPARE(guild.act(u"Olaf"_s, "POST", path + u"/accept"_s).status, 200);
        QCOMPARE(rankOf(guild.view(), u"Pia"_s), u"member"_s);
        // DELETE on this path turns a request down. After it was accepted there is nothing left to
        // turn down.
        QCOMPARE(guild.act(u"Olaf"_s, "DELETE", path).error(), u"request_not_found"_s);
    }

    void ranksDecideWhoMayDoWhat_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        // Filled in two steps: arg puts in a placeholder such as {Mara}, and act swaps that for
        // the player's id once the guild exists.
        const QString rank = u"/v1/me/guild/members/%1/rank"_s;
        const QString member = u"/v1/me/guild/members/%1"_s;
        const QString leader = u"/v1/me/guild/members/%1/leader"_s;
        const QJsonObject toOfficer{{u"rank"_s, u"officer"_s}};
        // Stands for no body at all; the test turns an empty object into nullopt.
        const QJsonObject none;
        auto row = [](const char *name, const QString &actor, const char *method,
                      const QString &path, const QJsonObject &body, const QString &error) {
            // Qt Test checks the type of each value against its column and takes a bare const
            // char* as a QString, so the method has to be made a QByteArray first.
            QTest::newRow(name) << actor << QByteArray(method) << path << body << error;
        };
        // The empty braces at the end give an empty error, meaning the call must succeed.
        row("leader promotes", u"Lumen"_s, "POST", rank.arg(u"{Mara}"_s), toOfficer, {});
        row("officer may not promote", u"Olaf"_s, "POST", rank.arg(u"{Mara}"_s), toOfficer,
            u"rank_too_low"_s);
        row("member may not promote", u"Mara"_s, "POST", rank.arg(u"{Nils}"_s), toOfficer,
            u"rank_too_low"_s);
        // Changing one's own rank is forbidden even to the leader, who outranks everybody else.
        row("no rank for oneself", u"Lumen"_s, "POST", rank.arg(u"{Lumen}"_s), toOfficer,
            u"forbidden"_s);
        row("no third leader rank", u"Lumen"_s, "POST", rank.arg(u"{Mara}"_s),
            {{u"rank"_s, u"leader"_s}}, u"invalid_request"_s);
        // Has no braces, so act sends p999 as it stands, an id that none of the members has.
        row("rank of a stranger", u"Lumen"_s, "POST", rank.arg(u"p999"_s), toOfficer,
            u"member_not_found"_s);
        row("officer removes a member", u"Olaf"_s, "DELETE", member.arg(u"{Nils}"_s), none, {});
        row("officer may not remove the leader", u"Olaf"_s, "DELETE", member.arg(u"{Lumen}"_s),
            none, u"rank_too_low"_s);
        // Removing takes a higher rank than the target's; an equal one is not enough. An officer
        // can therefore remove members but neither another officer nor the leader.
        row("officer may not remove an officer", u"Olaf"_s, "DELETE", member.arg(u"{Ines}"_s), none,
            u"rank_too_low"_s);
        row("member may not remove", u"Mara"_s, "DELETE", member.arg(u"{Nils}"_s), none,
            u"rank_too_low"_s);
        row("leader removes an officer", u"Lumen"_s, "DELETE", member.arg(u"{Olaf}"_s), none, {});
        // Leaving has its own endpoint, so removal refuses the caller's own id.
        row("nobody removes themselves", u"Olaf"_s, "DELETE", member.arg(u"{Olaf}"_s), none,
            u"forbidden"_s);
        row("leader hands over", u"Lumen"_s, "POST", leader.arg(u"{Olaf}"_s), none, {});
        row("officer may not hand over", u"Olaf"_s, "POST", leader.arg(u"{Mara}"_s), none,
            u"rank_too_low"_s);
        row("member may not invite", u"Mara"_s, "POST", u"/v1/me/guild/invites"_s,
            {{u"target"_s, u"Fenn"_s}}, u"rank_too_low"_s);
        row("member may not edit", u"Mara"_s, "PATCH", u"/v1/me/guild"_s,
            {{u"description"_s, u"x"_s}, {u"joinPolicy"_s, u"open"_s}}, u"rank_too_low"_s);
        // Editing is open to officers, unlike promoting and handing over, which need the leader.
        row("officer edits", u"Olaf"_s, "PATCH", u"/v1/me/guild"_s,
            {{u"description"_s, u"Neu"_s}, {u"joinPolicy"_s, u"invite"_s}}, {});
    }

    void ranksDecideWhoMayDoWhat()
    {
        QFETCH(QString, actor);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        // A new guild for each row, since rows that succeed change ranks, membership or settings.
        Guild guild;
        const Answer answer
            = guild.act(actor, method, path, body.isEmpty() ? std::nullopt : std::optional(body));
        QCOMPARE(answer.error(), error);
        // The last branch covers both rank_too_low and forbidden: the request is understood but
        // not allowed, hence 403.
        QCOMPARE(answer.status,
                 error.isEmpty()                      ? 200
                     : error == u"invalid_request"_s  ? 400
                     : error == u"member_not_found"_s ? 404
                                                      : 403);
    }

    void successfulRankChangesShow()
    {
        Guild guild;
        // Handing over makes Olaf leader and Lumen an officer in a single step, so the guild is
        // not left without a leader.
        guild.act(u"Lumen"_s, "POST", u"/v1/me/guild/members/{Olaf}/leader"_s);
        QJsonObject view = guild.view();
        QCOMPARE(view.value(u"myRank"_s).toString(), u"officer"_s);
        QCOMPARE(rankOf(view, u"Olaf"_s), u"leader"_s);
        // Works only after the handover: Olaf needs the leader's rank to demote Lumen, who by now
        // is an officer.
        guild.act(u"Olaf"_s, "POST", u"/v1/me/guild/members/{Lumen}/rank"_s,
                  QJsonObject{{u"rank"_s, u"member"_s}});
        guild.act(u"Olaf"_s, "DELETE", u"/v1/me/guild/members/{Nils}"_s);
        view = guild.view();
        QCOMPARE(view.value(u"myRank"_s).toString(), u"member"_s);
        // Five at the start, less Nils.
        QCOMPARE(view.value(u"members"_s).toArray().size(), 4);
        // A missing key would be undefined, for which isNull is false, so the server has to send
        // guild with an explicit null.
        QVERIFY(guild.server.get(u"/v1/me/guild"_s, guild.tokens.value(u"Nils"_s))
                    .json.value(u"guild"_s)
                    .isNull());
    }

    void leavingAndDissolving()
    {
        Guild guild;
        // A leader cannot walk out while others are still in the guild; leadership has to be
        // handed over first.
        const Answer refused = guild.act(u"Lumen"_s, "POST", u"/v1/me/guild/leave"_s);
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.error(), u"use_transfer_leadership"_s);

        // Mara donates before leaving, because donating needs a guild. The entry is then read as
        // Lumen, who is still in it.
        guild.server.setBalances(u"Mara#EUW"_s, {{u"fokus"_s, 5}});
        guild.act(u"Mara"_s, "POST", u"/v1/me/guild/donate"_s,
                  QJsonObject{{u"essence"_s, u"fokus"_s}, {u"amount"_s, 5}});
        guild.act(u"Mara"_s, "POST", u"/v1/me/guild/leave"_s);
        const QJsonObject booking = guild.view()[u"ledger"_s][0].toObject();
        QCOMPARE(booking.value(u"amount"_s).toInt(), 5);
        // The booking outlives the membership: amount and key stay, and only the name is gone.
        QVERIFY(booking.contains(u"player"_s));
        QVERIFY(booking.value(u"player"_s).isNull()); // a former member

        // Mara has already left, so after these three Lumen is alone. For the last member, leaving
        // dissolves the guild instead of being refused.
        for (const QString &name : {u"Olaf"_s, u"Ines"_s, u"Nils"_s})
            guild.act(name, "POST", u"/v1/me/guild/leave"_s);
        const Answer last = guild.act(u"Lumen"_s, "POST", u"/v1/me/guild/leave"_s);
        QCOMPARE(last.json.value(u"status"_s).toString(), u"dissolved"_s);
        QCOMPARE(guild.act(u"Lumen"_s, "POST", u"/v1/me/guild/leave"_s).error(), u"not_in_guild"_s);
        // The dissolved guild's id no longer leads anywhere, even for someone who used to be a
        // member.
        QCOMPARE(guild.act(u"Mara"_s, "POST", u"/v1/guilds/%1/join"_s.arg(guild.id)).error(),
                 u"guild_not_found"_s);
    }

    void donationsAreChecked_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        // Takes JSON values instead of a string and a number, so that rows can pass values of the
        // wrong type.
        auto donation = [](const QJsonValue &essence, const QJsonValue &amount) {
            return QJsonObject{{u"essence"_s, essence}, {u"amount"_s, amount}};
        };
        QTest::newRow("unknown essence") << donation(u"gold"_s, 5) << u"unknown_essence"_s;
        QTest::newRow("zero") << donation(u"eisen"_s, 0) << u"invalid_amount"_s;
        // 1.5 is a number and fails as an amount, while "5" as text below fails earlier as a
        // malformed request.
        QTest::newRow("fraction") << donation(u"eisen"_s, 1.5) << u"invalid_amount"_s;
        // One more than the 10 eisen the test gives the player.
        QTest::newRow("more than owned") << donation(u"eisen"_s, 11) << u"insufficient_essence"_s;
        QTest::newRow("amount as text") << donation(u"eisen"_s, u"5"_s) << u"invalid_request"_s;
    }

    void donationsAreChecked()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        server.setBalances(u"Lumen#EUW"_s, {{u"eisen"_s, 10}});
        // Sent once without a guild to pin the order of the checks: the types in the body come
        // first, then membership, then essence and amount. An amount of 0 therefore answers
        // not_in_guild here and invalid_amount after the founding.
        QCOMPARE(server.post(u"/v1/me/guild/donate"_s, body, token).error(),
                 error == u"invalid_request"_s ? error : u"not_in_guild"_s);
        server.post(u"/v1/guilds"_s, founding(u"Nachtwache"_s), token);
        QCOMPARE(server.post(u"/v1/me/guild/donate"_s, body, token).error(), error);
    }

    void treasuryGrowsByDonationsAndMatchShares()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        server.post(u"/v1/guilds"_s, founding(u"Nachtwache"_s), token);
        server.setBalances(u"Lumen#EUW"_s, {{u"eisen"_s, 10}});
        QCOMPARE(server
                     .post(u"/v1/me/guild/donate"_s,
                           {{u"essence"_s, u"eisen"_s}, {u"amount"_s, 10}}, token)
                     .status,
                 200);
        // A grant only waits for the player at first; the claim that follows pays it out and books
        // the guild's share.
        server.post(
            u"/dev/grants"_s,
            {{u"player"_s, u"Lumen#EUW"_s}, {u"essence"_s, u"arkan"_s}, {u"amount"_s, 100}});
        server.post(u"/v1/me/grants/claim"_s, QJsonObject(), token);

        const QJsonObject guild = guildOf(server, token);
        QCOMPARE(guild[u"treasury"_s][u"eisen"_s].toInt(), 10);
        // 10 percent of the 100 arkan claimed. The 10 eisen above are the whole donation.
        QCOMPARE(guild[u"treasury"_s][u"arkan"_s].toInt(), 10);
        const QJsonArray ledger = guild.value(u"ledger"_s).toArray();
        QCOMPARE(ledger.size(), 2);
        QCOMPARE(ledger[0][u"reason"_s].toString(), u"match"_s); // newest first
        QCOMPARE(ledger[1][u"reason"_s].toString(), u"donation"_s);
        QCOMPARE(ledger[1][u"player"_s].toString(), u"Lumen"_s);
        // The share comes on top: the member keeps the whole reward.
        const QJsonObject essences = server.get(u"/v1/me"_s, token).json[u"essences"_s].toObject();
        // The fallback of -1 makes a missing essence fail, where a plain toInt would pass it off
        // as the expected 0.
        QCOMPARE(essences.value(u"eisen"_s).toInt(-1), 0);
        QCOMPARE(essences.value(u"arkan"_s).toInt(), 100);
    }

    void aNewGuildSoonFindsAFirstMember()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        server.post(u"/v1/guilds"_s, founding(u"Nachtwache"_s), token);
        server.advance(60);
        // The founder and one newcomer who joined on their own within the minute.
        QCOMPARE(guildOf(server, token).value(u"members"_s).toArray().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestGuilds)
#include "tst_devserver_guilds.moc"
