/*
 * Checks the guild tab's model end to end, with scripted HTTP answers going in and requests,
 * texts, rows and flags read back out. Fixture starts a session against a local scripted server
 * and hangs a main screen and a guild tab on it. Tests then load, press buttons or move a manual
 * clock, and compare the outcome with the recorded requests. Answers have to be scripted before
 * the call that fetches them, and where one route has several, the tests count on their being
 * served in the order given. The JSON constants are shared by many tests, so changing an id, an
 * amount or a time in them changes expected texts further down.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "FakeHostBridge.h"
#include "GuildRanks.h"
#include "GuildTabModel.h"
#include "MainScreenModel.h"
#include "ManualClock.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The two balances drive the donation tests: 10 eisen can be given, while arkan at 0 shows up as
// an option that is disabled and cannot be chosen.
const QByteArray Player
    = R"({"id":"p1","displayName":"Ayla","classId":"warden","essences":{"eisen":10,"arkan":0}})";
// The same player after giving 4 eisen, so 10 - 4 = 6. The arkan balance rises from 0 to 2 as
// well, which lets a test see the second donation option become enabled by the refresh.
const QByteArray RicherPlayer
    = R"({"id":"p1","displayName":"Ayla","classId":"warden","essences":{"eisen":6,"arkan":2}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
// The order here is the order of the treasury rows and of the donation options, so index 0 means
// eisen and index 1 means arkan throughout the tests.
const QByteArray Kinds
    = R"({"essences":[{"id":"eisen","name":"Eisen"},{"id":"arkan","name":"Arkan"}]})";

// An explicit null stands for a player without a guild, and it sends a load on to the invitations
// and the guild search.
const QByteArray NoGuild = R"({"guild":null})";
// An invitation from an invite-only guild, and an open request at another.
const QByteArray Invites = R"({"invites":[{"guildId":"g2","name":"Eichenbund",
    "description":"Alte Wurzeln"}],"requests":[{"guildId":"g3","name":"Nebelwacht"}]})";
// One guild for each state a result row can have: g1 open, g2 invite-only although the player
// holds an invitation, g3 already asked, g4 full at 10 of 10, g5 free to ask. Tests that expect 5
// results count these rows.
const QByteArray Guilds = R"({"guilds":[
    {"id":"g1","name":"Offene Runde","description":"","members":3,"maxMembers":10,"joinPolicy":"open"},
    {"id":"g2","name":"Eichenbund","description":"Alte Wurzeln","members":5,"maxMembers":10,"joinPolicy":"invite"},
    {"id":"g3","name":"Nebelwacht","description":"","members":2,"maxMembers":10,"joinPolicy":"request"},
    {"id":"g4","name":"Voll","description":"","members":10,"maxMembers":10,"joinPolicy":"request"},
    {"id":"g5","name":"Morgenrot","description":"","members":1,"maxMembers":10,"joinPolicy":"request"}]})";
// A single hit, so that a count of 1 tells a newer search from the five rows of Guilds. It is g3
// because Invites lists an open request there, which has to mark the row in new results too.
const QByteArray OneGuild = R"({"guilds":[{"id":"g3","name":"Nebelwacht","description":"",
    "members":2,"maxMembers":10,"joinPolicy":"request"}]})";

// The player (p1) leads; an officer, a member without any presence, a request, two invitations,
// a donation and a booking of an unknown kind by a former member. The wall clock is 12:00 UTC.
const QByteArray InGuild = R"({"guild":{"name":"Sturmfeste","description":"","maxMembers":20,
    "joinPolicy":"request","myRank":"leader","treasury":{"eisen":40},"matchSharePercent":2.5,
    "members":[{"id":"p1","displayName":"Ayla","rank":"leader","lastActiveAt":"2026-12-01T11:55:00Z"},
               {"id":"p2","displayName":"Bren","rank":"officer","lastActiveAt":"2026-12-01T09:00:00Z"},
               {"id":"p3","displayName":"Cai","rank":"member"}],
    "requests":[{"playerId":"p9","displayName":"Dara"}],
    "invites":[{"displayName":"Eli"},{"displayName":"Fyn"}],
    "ledger":[{"id":1,"createdAt":"2026-12-01T11:00:00Z","player":"Ayla","reason":"donation",
               "essence":"eisen","amount":10},
              {"id":2,"createdAt":"2026-12-01T11:58:00Z","player":null,"reason":"refund",
               "essence":"arkan","amount":-3}]}})";
// The opposite of InGuild in what the panel shows: one member only, a description, a share without
// decimals, and empty treasury, requests, invitations and ledger.
const QByteArray SoloGuild = R"({"guild":{"name":"Einsiedler","description":"Nur ich",
    "maxMembers":20,"joinPolicy":"open","myRank":"leader","treasury":{},"matchSharePercent":5,
    "members":[{"id":"p1","displayName":"Ayla","rank":"leader"}],
    "requests":[],"invites":[],"ledger":[]}})";

// The text expected after a 500 answer with an empty body. It is built through ApiError, so these
// tests compare which error was shown and do not pin its wording.
const QString ServerError = ApiError(u"500"_s, 500).message();

// Changes only the player's own rank. The members list has the key "rank", not "myRank", so p1
// stays listed as leader there whatever is passed in.
QByteArray withRank(const QString &rank)
{
    // QByteArray::replace() works in place, so it needs a copy of the shared constant. If the text
    // "myRank":"leader" in InGuild were spaced differently, nothing would be replaced and each
    // case would silently run as leader.
    return QByteArray(InGuild).replace(R"("myRank":"leader")",
                                       "\"myRank\":\"" + rank.toUtf8() + '"');
}

// The tab of a main screen on a loaded session, on a manual clock (not yet started). Without a
// guild until a test says otherwise.
struct Fixture {
    // Members are destroyed in reverse order: tab, screen, root, clock, host, server. Each one is
    // handed something declared above it, such as the tab the screen and the screen the root and
    // the clock, so reordering these fields would leave pointers to dead objects during teardown.
    ScriptedHttpServer server;
    FakeHostBridge host;
    ManualClock clock;
    std::unique_ptr<AppRoot> root;
    MainScreenModel screen;
    GuildTabModel tab;

    // Scripts an answer for each route that the session and the tab ask for, then brings both up.
    // It ends with the session started but the guild not yet fetched, so a test can still rescript
    // a route before calling load().
    explicit Fixture(const QByteArray &guild = NoGuild, const QByteArray &kinds = Kinds)
    {
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, kinds));
        server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
        server.script("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guild));
        server.script("GET", u"/v1/me/guild-invites"_s, ScriptedAnswer::json(200, Invites));
        // Searches go to this path with a query string appended, and the tests rely on this one
        // answer serving them whatever the query is.
        server.script("GET", u"/v1/guilds"_s, ScriptedAnswer::json(200, Guilds));
        // The settings have to name the scripted server, and the credential has to be there,
        // before start() runs. That is why the root is created further down and not in the member
        // initialisers.
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
        host.credential = u"token"_s;
        root = std::make_unique<AppRoot>(host, 2s);
        // Waits until the session is up, so that the player, the classes and the essence kinds are
        // there when the screen and the tab are attached.
        TaskWaiter::wait(root->start());
        screen.setClock(clock);
        screen.setRoot(root.get());
        tab.setScreen(&screen);
    }

    // Runs one load to its end, including the invitations and the search when there is no guild,
    // so a test can compare directly on the next line without polling.
    void load() { TaskWaiter::wait(tab.loadGuild()); }

    // Matches the whole target, query string included. Counting "/v1/guilds" therefore leaves out
    // searches, and counting "/v1/me" leaves out the longer paths below it. The count covers
    // everything since the fixture was built or the requests were last cleared.
    int requestsTo(const QByteArray &method, const QString &target) const
    {
        // The cast to int is needed because QCOMPARE wants both sides to have the same type, and
        // count_if returns a wider one.
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&](const RecordedRequest &request) {
                                     return request.method == method && request.target == target;
                                 }));
    }
    int guildLoads() const { return requestsTo("GET", u"/v1/me/guild"_s); }
    // Adds up the invitation requests and the searches, so one complete load without a guild
    // counts as 2 and a search alone adds 1. It stays 0 as long as the tab only shows a guild.
    int browserLoads() const
    {
        return requestsTo("GET", u"/v1/me/guild-invites"_s)
            + int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                [](const RecordedRequest &request) {
                                    // The question mark keeps the founding of a guild, a POST to
                                    // the bare path, out of the count.
                                    return request.target.startsWith(u"/v1/guilds?"_s);
                                }));
    }
    // The body of the last request of that method to that target.
    QJsonObject bodyOf(const QByteArray &method, const QString &target) const
    {
        QJsonObject body;
        // Does not stop at the first match, so after a refused and a repeated attempt the body of
        // the later one is returned. With no match, or a body that is not a JSON object, the
        // result is empty.
        for (const RecordedRequest &request : server.requests()) {
            if (request.method == method && request.target == target)
                body = QJsonDocument::fromJson(request.body).object();
        }
        return body;
    }

    // The values of the row with that record id.
    static QVariantMap row(RecordListModel *model, const QString &id)
    {
        // Goes through the model's own key function, so the tests need not know how a JSON id is
        // turned into a row key.
        const QString key = RecordListModel::keyOf(QJsonValue(id));
        for (const RecordListModel::Row &row : model->rows()) {
            if (row.key == key)
                return row.values;
        }
        // An unknown id gives an empty map. text() then reads it as an empty string and toBool()
        // as false, so a check for "nothing shown" also passes when the row is absent.
        return {};
    }
    static QString text(RecordListModel *model, const QString &id, const QString &role)
    {
        return row(model, id).value(role).toString();
    }
};

// Turns a server id into the row key that the tab's row actions, such as kick() or joinResult(),
// take as their argument.
QString key(const QString &id)
{
    return RecordListModel::keyOf(QJsonValue(id));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. Tests that need a tab build their own Fixture, so no requests, answers or
// clock times carry over from one test or row to the next.
class TestGuildTabModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without a guild: the guild, then invitations and the guilds for an empty query.
    void browserLoad()
    {
        Fixture f;
        QVERIFY(!f.tab.loaded());
        f.load();
        QVERIFY(f.tab.loaded());
        QVERIFY(!f.tab.hasGuild());
        // The query parameter is sent even when the search text is empty, so the first load lists
        // guilds without any typing.
        QCOMPARE(f.requestsTo("GET", u"/v1/guilds?query="_s), 1);
        QCOMPARE(f.tab.invites()->count(), 1);
        QCOMPARE(Fixture::text(f.tab.invites(), u"g2"_s, u"name"_s), u"Eichenbund"_s);
        QCOMPARE(Fixture::text(f.tab.invites(), u"g2"_s, u"description"_s), u"Alte Wurzeln"_s);
        // The request list has no model of its own here: it appears as one line of names, and it
        // also marks the matching search result, g3, further down.
        QCOMPARE(f.tab.openRequestsText(), u"Deine offenen Anfragen: Nebelwacht"_s);

        const auto results = f.tab.results();
        QCOMPARE(results->count(), 5);
        QCOMPARE(Fixture::text(results, u"g1"_s, u"detailText"_s),
                 u"3/10 · Offen – jeder kann beitreten"_s);
        QCOMPARE(Fixture::text(results, u"g1"_s, u"statusText"_s), QString());
        QCOMPARE(Fixture::text(results, u"g1"_s, u"joinLabel"_s), u"Beitreten"_s);
        // Invite-only even with an invitation from it; requested; full but still a button.
        QCOMPARE(Fixture::text(results, u"g2"_s, u"statusText"_s), u"nur Einladung"_s);
        QCOMPARE(Fixture::text(results, u"g2"_s, u"joinLabel"_s), QString());
        QCOMPARE(Fixture::text(results, u"g3"_s, u"statusText"_s), u"Anfrage gesendet"_s);
        QCOMPARE(Fixture::text(results, u"g3"_s, u"joinLabel"_s), QString());
        // The policy decides the label and the number of members only the flag: g4 asks for a
        // request and so reads "Anfragen" at 10 of 10, while "full" is what disables its button.
        QCOMPARE(Fixture::text(results, u"g4"_s, u"joinLabel"_s), u"Anfragen"_s);
        QVERIFY(Fixture::row(results, u"g4"_s).value(u"full"_s).toBool());
        QVERIFY(!Fixture::row(results, u"g5"_s).value(u"full"_s).toBool());

        // Rows without an enabled button send nothing.
        for (const QString &id : {u"g2"_s, u"g3"_s, u"g4"_s})
            f.tab.joinResult(key(id));
        // A join would turn the tab busy within the call and send a POST, so an idle tab with a
        // GET as its last request shows that all three presses were dropped.
        QVERIFY(!f.tab.busy());
        QCOMPARE(f.server.requests().last().method, QByteArray("GET"));
    }

    // The search goes out while the invitations are still on their way.
    void invitationsAndGuildsAtOnce()
    {
        Fixture f;
        ScriptedAnswer slow = ScriptedAnswer::json(200, Invites);
        // The delay is twice the 500 ms allowed for the search below. If the search waited for the
        // invitations, it could not go out before the limit and the test would fail.
        slow.delay = 1s;
        f.server.rescript("GET", u"/v1/me/guild-invites"_s, slow);
        QCoro::Task<> load = f.tab.loadGuild();
        QVERIFY(QTest::qWaitFor([&f] { return f.requestsTo("GET", u"/v1/guilds?query="_s) == 1; },
                                500));
        // The search may be answered by now, but half a load does not count: the tab is loaded
        // only when the invitations have arrived too.
        QVERIFY(!f.tab.loaded());
        TaskWaiter::wait(std::move(load));
        QVERIFY(f.tab.loaded());
    }

    // A typed text counts at the next load, as typed, whether or not "Suchen" was pressed.
    void loadUsesTypedSearchText()
    {
        Fixture f;
        f.tab.setSearchText(u" Sturm & Co "_s);
        f.load();
        // The text is not trimmed, so the outer spaces arrive as %20. The ampersand has to become
        // %26, since a bare one would end the query value and start another parameter.
        QCOMPARE(f.requestsTo("GET", u"/v1/guilds?query=%20Sturm%20%26%20Co%20"_s), 1);
    }

    void panelLoad()
    {
        Fixture f(InGuild);
        f.load();
        QVERIFY(f.tab.loaded());
        QVERIFY(f.tab.hasGuild());
        // Membership decides which half is fetched: with a guild in the answer, neither
        // invitations nor guild lists are asked for.
        QCOMPARE(f.browserLoads(), 0);
        QCOMPARE(f.tab.guildName(), u"Sturmfeste"_s);
        QCOMPARE(f.tab.descriptionText(), u"Noch keine Beschreibung."_s);
        // The 3 is the length of the members list and the 20 is maxMembers. The server sends no
        // separate member count for the player's own guild.
        QCOMPARE(f.tab.standingText(), u"3/20 Mitglieder · Auf Anfrage · Dein Rang: Anführer"_s);
        QCOMPARE(f.tab.leaveLabel(), u"Gilde verlassen"_s);
        QCOMPARE(f.tab.matchShareText(),
                 u"Bei jedem Match eines Mitglieds fließen zusätzlich 2.5 % in die Kasse – ohne "
                 "Abzug vom eigenen Ertrag. Ausgaben für Gildenbuffs und Gildenbosse folgen."_s);
        QCOMPARE(f.tab.openInvitesText(), u"Offene Einladungen: Eli, Fyn"_s);
        QCOMPARE(Fixture::text(f.tab.joinRequests(), u"p9"_s, u"displayName"_s), u"Dara"_s);

        // Every essence kind in its order, a missing one as 0.
        QCOMPARE(f.tab.treasury()->count(), 2);
        QCOMPARE(f.tab.treasury()->rows().at(0).key, u"eisen"_s);
        const QVariantMap eisen = f.tab.treasury()->rows().at(0).values;
        QCOMPARE(eisen.value(u"essence"_s).toString(), u"eisen"_s);
        QCOMPARE(eisen.value(u"name"_s).toString(), u"Eisen"_s);
        QCOMPARE(eisen.value(u"amountText"_s).toString(), u"40"_s);
        // The guild's treasury lists eisen only. The row for arkan comes from the essence kinds,
        // which is why it exists at all and reads 0.
        QCOMPARE(f.tab.treasury()->rows().at(1).values.value(u"amountText"_s).toString(), u"0"_s);

        const auto members = f.tab.members();
        QCOMPARE(Fixture::text(members, u"p1"_s, u"rankLabel"_s), u"Anführer"_s);
        QVERIFY(Fixture::row(members, u"p1"_s).value(u"active"_s).toBool());
        // The last activity was at 11:55, five minutes before the clock's 12:00, and still counts
        // as active. Bren's 09:00 is three hours back and gives "vor 3 Std.", and Cai has no time
        // at all, which reads as never.
        QCOMPARE(Fixture::text(members, u"p1"_s, u"activityText"_s), u"im RPG aktiv"_s);
        QVERIFY(!Fixture::row(members, u"p2"_s).value(u"active"_s).toBool());
        QCOMPARE(Fixture::text(members, u"p2"_s, u"activityText"_s), u"zuletzt aktiv vor 3 Std."_s);
        QCOMPARE(Fixture::text(members, u"p3"_s, u"activityText"_s), u"zuletzt aktiv noch nie"_s);

        QVERIFY(!f.tab.ledgerEmpty());
        const auto ledger = f.tab.ledger();
        // The rows keep the order in which the server sent them: the booking from 11:00 comes
        // before the one from 11:58.
        const QVariantMap donation = ledger->rows().at(0).values;
        QCOMPARE(donation.value(u"timeText"_s).toString(), u"vor 1 Std."_s);
        QCOMPARE(donation.value(u"playerText"_s).toString(), u"Ayla"_s);
        QCOMPARE(donation.value(u"reasonText"_s).toString(), u"Spende"_s);
        QCOMPARE(donation.value(u"amountText"_s).toString(), u"+10 Eisen"_s);
        const QVariantMap unknown = ledger->rows().at(1).values;
        QCOMPARE(unknown.value(u"playerText"_s).toString(), u"ehemaliges Mitglied"_s);
        // A reason without a known label is shown as the server wrote it, so a new kind of booking
        // still gives a readable row.
        QCOMPARE(unknown.value(u"reasonText"_s).toString(), u"refund"_s);
        QCOMPARE(unknown.value(u"essence"_s).toString(), u"arkan"_s);
        // The sign is part of the text in both directions: 10 becomes "+10" and -3 keeps its
        // minus, each followed by the display name of the essence and not its id.
        QCOMPARE(unknown.value(u"amountText"_s).toString(), u"-3 Arkan"_s);
    }

    void soloGuild()
    {
        Fixture f(SoloGuild);
        f.load();
        // With a single member left, leaving means dissolving, and the button says so. InGuild
        // with its three members gets the other label.
        QCOMPARE(f.tab.leaveLabel(), u"Gilde auflösen"_s);
        QCOMPARE(f.tab.descriptionText(), u"Nur ich"_s);
        // The spaces around the number pin its format: 5 must not turn into "5.0", while 2.5 in
        // the panel test keeps its decimal.
        QVERIFY(f.tab.matchShareText().contains(u" zusätzlich 5 % "_s));
        QVERIFY(f.tab.ledgerEmpty());
        QCOMPARE(f.tab.ledger()->count(), 0);
        QCOMPARE(f.tab.openInvitesText(), QString());
        QCOMPARE(f.tab.joinRequests()->count(), 0);
    }

    // The player's rank decides the management, the members' ranks the row actions; the
    // player's own row never has any.
    void panelByRank_data()
    {
        QTest::addColumn<QString>("rank");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("leader");
        QTest::addColumn<QStringList>("rows"); // Bren (officer), Cai (member): label|leader|kick
        QTest::newRow("member") << u"member"_s << false << false
                                << QStringList{u"|0|0"_s, u"|0|0"_s};
        QTest::newRow("officer") << u"officer"_s << true << false
                                 << QStringList{u"|0|0"_s, u"|0|1"_s};
        QTest::newRow("leader") << u"leader"_s << true << true
                                << QStringList{u"Zum Mitglied|1|1"_s, u"Zum Offizier|1|1"_s};
    }
    void panelByRank()
    {
        QFETCH(QString, rank);
        QFETCH(bool, manager);
        QFETCH(bool, leader);
        QFETCH(QStringList, rows);
        Fixture f(withRank(rank));
        f.load();
        QCOMPARE(f.tab.manager(), manager);
        QCOMPARE(f.tab.leader(), leader);
        // Packs the three row actions into one string such as "Zum Offizier|1|1". It looks the row
        // up again on each call, so it can be used before and after the player changes.
        const auto actions = [&f](const QString &id) {
            const QVariantMap row = Fixture::row(f.tab.members(), id);
            return u"%1|%2|%3"_s.arg(row.value(u"rankActionLabel"_s).toString())
                .arg(int(row.value(u"canMakeLeader"_s).toBool()))
                .arg(int(row.value(u"canKick"_s).toBool()));
        };
        QCOMPARE(actions(u"p1"_s), u"|0|0"_s);
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // comma inside the braces.
        QCOMPARE((QStringList{actions(u"p2"_s), actions(u"p3"_s)}), rows);

        // A new player record moves "self" at once, without a reload.
        Me asCai = *f.root->me();
        asCai.id = QJsonValue(u"p3"_s);
        f.root->replaceMe(asCai);
        // For an officer or a leader Cai's row had actions a moment ago, so those two cases show
        // the change. For a plain member the text is the same before and after.
        QCOMPARE(actions(u"p3"_s), u"|0|0"_s);
    }

    void rankTable_data()
    {
        QTest::addColumn<QString>("myRank");
        QTest::addColumn<QString>("memberRank");
        QTest::addColumn<bool>("self");
        // The rank the member would get, or empty when no change is offered: a member can become
        // officer and an officer can go back to member.
        QTest::addColumn<QString>("rankAction");
        QTest::addColumn<bool>("makeLeader");
        QTest::addColumn<bool>("kick");
        const QString leader = u"leader"_s, officer = u"officer"_s, member = u"member"_s;
        QTest::newRow("leader on member") << leader << member << false << officer << true << true;
        QTest::newRow("leader on officer") << leader << officer << false << member << true << true;
        QTest::newRow("leader on leader")
            << leader << leader << false << QString() << false << false;
        QTest::newRow("leader on self") << leader << leader << true << QString() << false << false;
        QTest::newRow("officer on member")
            << officer << member << false << QString() << false << true;
        QTest::newRow("officer on officer")
            << officer << officer << false << QString() << false << false;
        QTest::newRow("officer on leader")
            << officer << leader << false << QString() << false << false;
        QTest::newRow("officer on self")
            << officer << officer << true << QString() << false << false;
        QTest::newRow("member on member")
            << member << member << false << QString() << false << false;
        QTest::newRow("member on officer")
            << member << officer << false << QString() << false << false;
        QTest::newRow("member on leader")
            << member << leader << false << QString() << false << false;
        QTest::newRow("member on self") << member << member << true << QString() << false << false;
        // Self wins over the ranks that would offer something.
        QTest::newRow("leader on self, read as member")
            << leader << member << true << QString() << false << false;
    }
    void rankTable()
    {
        QFETCH(QString, myRank);
        QFETCH(QString, memberRank);
        QFETCH(bool, self);
        QFETCH(QString, rankAction);
        QFETCH(bool, makeLeader);
        QFETCH(bool, kick);
        const GuildRanks::MemberActions expected{rankAction, makeLeader, kick};
        // The table covers the three ranks against each other plus the player's own row. Only a
        // leader changes ranks or hands over the lead, and an officer can remove plain members but
        // neither officers nor the leader.
        QCOMPARE(GuildRanks::memberActions(myRank, memberRank, self), expected);
        // Among the three ranks in the table, everyone but a plain member manages, so officer and
        // leader both have to give true.
        QCOMPARE(GuildRanks::isManager(myRank), myRank != u"member"_s);
        QCOMPARE(GuildRanks::isLeader(myRank), myRank == u"leader"_s);
    }

    // A failed request shows its message and keeps what was stored; only a load where all of it
    // arrived marks the tab loaded.
    void failedLoad_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("results"); // after a failed first load
        QTest::newRow("guild") << u"/v1/me/guild"_s << 0;
        // The invitations and the search are stored separately, so the five results arrive even
        // though the request beside them failed.
        QTest::newRow("invitations") << u"/v1/me/guild-invites"_s << 5;
        QTest::newRow("guilds") << u"/v1/guilds"_s << 0;
    }
    void failedLoad()
    {
        QFETCH(QString, route);
        QFETCH(int, results);
        Fixture f;
        // The answer that makes the failing route work again in the second step. It has to fit the
        // route, because the three bodies have different shapes.
        const QByteArray good = route == u"/v1/me/guild"_s ? NoGuild
            : route == u"/v1/guilds"_s                     ? Guilds
                                                           : Invites;
        f.server.rescript("GET", route, ScriptedAnswer::json(500, ""));
        f.load();
        QVERIFY(!f.tab.loaded());
        QCOMPARE(f.tab.error(), ServerError);
        QCOMPARE(f.tab.results()->count(), results);
        // Without an answer about the guild it is not known which half to show, so the load stops
        // there and asks for nothing more.
        if (route == u"/v1/me/guild"_s)
            QCOMPARE(f.browserLoads(), 0);

        f.server.rescript("GET", route, ScriptedAnswer::json(200, good));
        f.load();
        QVERIFY(f.tab.loaded());
        QCOMPARE(f.tab.error(), QString());

        // The same failure as in the first step, now after a good load. The tab stays loaded and
        // the old rows stay, so the only visible difference is the message.
        f.server.rescript("GET", route, ScriptedAnswer::json(500, ""));
        f.load();
        QVERIFY(f.tab.loaded());
        QCOMPARE(f.tab.error(), ServerError);
        QCOMPARE(f.tab.results()->count(), 5);
        QCOMPARE(f.tab.invites()->count(), 1);
    }

    // Failed panel load: the guild shown stays.
    void failedReloadKeepsTheGuild()
    {
        Fixture f(InGuild);
        f.load();
        f.server.rescript("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(500, ""));
        f.load();
        QVERIFY(f.tab.hasGuild());
        // The three members are the ones from the first load, since the failed answer had an empty
        // body and nothing to fill the list with.
        QCOMPARE(f.tab.members()->count(), 3);
        QCOMPARE(f.tab.error(), ServerError);
    }

    // The periodic load is held; meanwhile the player leaves and the reload says so at once.
    // The held answer, older than the reload's, brings the guild back neither with its data
    // nor with a failure.
    void heldLoadAfterLeaving_data()
    {
        QTest::addColumn<ScriptedAnswer>("held");
        QTest::newRow("answer") << ScriptedAnswer::json(200, InGuild);
        QTest::newRow("failure") << ScriptedAnswer::json(502, "");
    }

    void heldLoadAfterLeaving()
    {
        QFETCH(ScriptedAnswer, held);
        Fixture f(InGuild);
        f.load();
        held.delay = 500ms;
        // The held answer has to be first in line and the one without a guild second, since the
        // load launched below asks first and the reload after leaving asks next.
        f.server.rescript("GET", u"/v1/me/guild"_s, held);
        f.server.script("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, NoGuild));
        f.server.script("POST", u"/v1/me/guild/leave"_s, ScriptedAnswer::json(200, "{}"));

        const auto heldEnded = TaskWaiter::launch(f.tab.loadGuild());
        // Counts the fixture's first load and the held one. Waiting for the second request before
        // leaving makes sure that it is the older load that takes the delayed answer.
        QTRY_COMPARE(f.guildLoads(), 2);
        f.tab.leave();
        QTRY_VERIFY(!f.tab.busy());
        QVERIFY(!f.tab.hasGuild());
        // The reload after leaving finds no guild and so fetches the invitations and the guilds
        // too, all before busy ends.
        QCOMPARE(f.tab.results()->count(), 5);
        // Only once the held load has run out do the repeated checks below mean anything. Before
        // that, they would pass simply because its answer was still on the way.
        QTRY_VERIFY(*heldEnded);
        QVERIFY(!f.tab.hasGuild());
        QCOMPARE(f.tab.note(), u"Du hast die Gilde verlassen."_s);
        QCOMPARE(f.tab.error(), QString());
        QCOMPARE(f.tab.results()->count(), 5);
    }

    // A search answered after a newer one's results does not bring its own back.
    void olderSearchResultsAreDropped()
    {
        Fixture f;
        f.load();
        ScriptedAnswer older = ScriptedAnswer::json(200, Guilds);
        older.delay = 500ms;
        f.server.rescript("GET", u"/v1/guilds"_s, older);
        f.server.script("GET", u"/v1/guilds"_s, ScriptedAnswer::json(200, OneGuild));
        const int before = f.browserLoads();

        const auto olderEnded = TaskWaiter::launch(f.tab.searchGuilds());
        // The older search must have reached the server before the newer one starts, or the two
        // would swap their scripted answers. Only the search adds to this count here, as no
        // invitations are fetched.
        QTRY_COMPARE(f.browserLoads(), before + 1);
        TaskWaiter::wait(f.tab.searchGuilds());
        QCOMPARE(f.tab.results()->count(), 1);
        QTRY_VERIFY(*olderEnded);
        // Five rows here would mean that the late answer had replaced the newer result.
        QCOMPARE(f.tab.results()->count(), 1);
    }

    // Leaving the tab while a donation runs: the guild's reload has nowhere to go, but the
    // balances are refreshed all the same.
    void donationLeftBehindStillRefreshesTheBalances()
    {
        Fixture f(InGuild);
        // A tab of its own on the heap, because the fixture's tab lives as long as the session and
        // could not be destroyed in the middle of the test.
        auto tab = std::make_unique<GuildTabModel>();
        tab->setScreen(&f.screen);
        TaskWaiter::wait(tab->loadGuild());
        tab->chooseDonation(0);
        tab->setDonationAmount(4);
        ScriptedAnswer slow = ScriptedAnswer::json(200, "{}");
        slow.delay = 300ms;
        f.server.script("POST", u"/v1/me/guild/donate"_s, slow);
        f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, RicherPlayer));
        const int guildLoads = f.guildLoads();

        tab->donate();
        // The POST has to be on its way before the tab goes. The 300 ms delay then leaves its
        // answer outstanding while the tab is destroyed.
        QTRY_COMPARE(f.requestsTo("POST", u"/v1/me/guild/donate"_s), 1);
        tab.reset();
        // The balance falls from 10 to 6 in the session itself, which outlives the tab, so the
        // refresh cannot depend on the tab still being there.
        QTRY_COMPARE(f.root->me()->essences.value(u"eisen"_s), 6);
        QCOMPARE(f.guildLoads(), guildLoads);
    }

    // An essence's name is never read as a placeholder of the option's text.
    void donationOptionWithPlaceholderName()
    {
        // Filling "%1 (%2)" with chained arg() calls would break on these names: "Glut %2" would
        // become "Glut 10 (10)", and "%1" would end as "0 (%2)". Name and balance have to be put
        // in together in a single call.
        Fixture f(InGuild,
                  R"({"essences":[{"id":"eisen","name":"Glut %2"},{"id":"arkan","name":"%1"}]})");
        f.load();
        QCOMPARE(f.tab.donationOptions().at(0).toMap().value(u"text"_s).toString(),
                 u"Glut %2 (10)"_s);
        QCOMPARE(f.tab.donationOptions().at(1).toMap().value(u"text"_s).toString(), u"%1 (0)"_s);
    }

    void reloadWaitsWhileHidden()
    {
        Fixture f;
        f.tab.start();
        QTRY_VERIFY(f.tab.loaded());
        QCOMPARE(f.guildLoads(), 1);
        // The manual clock moves only here, so the interval passes without real waiting. The
        // limits of 300 ms below are real time, given to the event loop to show a reload that
        // should not happen.
        f.clock.advance(GuildTabModel::ReloadInterval);
        QTRY_COMPARE(f.guildLoads(), 2);

        // Hidden for a minute: nothing waits on the clock, and showing reloads at once.
        f.root->setWindowVisible(false);
        f.clock.advance(GuildTabModel::ReloadInterval);
        QVERIFY(!QTest::qWaitFor([&f] { return f.guildLoads() > 2; }, 300));
        // No sleeper means that the reload loop is waiting for the window and not for the next
        // interval. Otherwise the advance above would have woken it while hidden.
        QCOMPARE(f.clock.sleepers(), 0);
        f.root->setWindowVisible(true);
        QTRY_COMPARE(f.guildLoads(), 3);

        // Hidden for half a minute: the next reload comes when it is due, not on showing.
        f.root->setWindowVisible(false);
        f.clock.advance(GuildTabModel::ReloadInterval / 2);
        f.root->setWindowVisible(true);
        // The last load is only half an interval old when the window comes back. The second half
        // then makes it due, so time spent hidden counts towards the interval and does not restart
        // it.
        QVERIFY(!QTest::qWaitFor([&f] { return f.guildLoads() > 3; }, 300));
        f.clock.advance(GuildTabModel::ReloadInterval / 2);
        QTRY_COMPARE(f.guildLoads(), 4);
        // Started once.
        f.tab.start();
        // A second start() neither loads at once nor adds another loop beside the running one.
        QVERIFY(!QTest::qWaitFor([&f] { return f.guildLoads() > 4; }, 300));
    }

    // Each button: its request, its note taken at the press, and one reload after it.
    void actionNotes_data()
    {
        QTest::addColumn<QByteArray>("guild");
        QTest::addColumn<QVariantMap>("fields"); // properties set before the press
        QTest::addColumn<QString>("invoke");
        QTest::addColumn<QString>("id"); // row id; empty for buttons without a row
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QJsonObject>("body"); // empty: not checked
        QTest::addColumn<QString>("note");
        const QVariantMap none;
        const QByteArray ok = "{}";
        // Joining has two good outcomes, and the answer's status picks the note: "joined" welcomes
        // the player, while "requested" says that a request was sent. The guild's policy alone
        // does not settle it, as the second row shows for an invitation.
        const QByteArray joined = R"({"status":"joined"})";
        const QByteArray requested = R"({"status":"requested"})";
        QTest::newRow("join invitation") << NoGuild << none << u"joinInvite"_s << u"g2"_s
                                         << QByteArray("POST") << u"/v1/guilds/g2/join"_s << joined
                                         << QJsonObject() << u"Willkommen in „Eichenbund“!"_s;
        QTest::newRow("join invitation, request filed")
            << NoGuild << none << u"joinInvite"_s << u"g2"_s << QByteArray("POST")
            << u"/v1/guilds/g2/join"_s << requested << QJsonObject()
            << u"Anfrage an „Eichenbund“ gesendet."_s;
        QTest::newRow("decline invitation")
            << NoGuild << none << u"declineInvite"_s << u"g2"_s << QByteArray("DELETE")
            << u"/v1/me/guild-invites/g2"_s << ok << QJsonObject() << u"Einladung abgelehnt."_s;
        QTest::newRow("join open result") << NoGuild << none << u"joinResult"_s << u"g1"_s
                                          << QByteArray("POST") << u"/v1/guilds/g1/join"_s << joined
                                          << QJsonObject() << u"Willkommen in „Offene Runde“!"_s;
        QTest::newRow("ask a result") << NoGuild << none << u"joinResult"_s << u"g5"_s
                                      << QByteArray("POST") << u"/v1/guilds/g5/join"_s << requested
                                      << QJsonObject() << u"Anfrage an „Morgenrot“ gesendet."_s;
        QTest::newRow("found") << NoGuild
                               << QVariantMap{{u"foundName"_s, u"  Sturmfeste "_s},
                                              {u"foundDescription"_s, u" Zäh "_s},
                                              {u"foundPolicy"_s, u"open"_s}}
                               << u"found"_s << QString() << QByteArray("POST") << u"/v1/guilds"_s
                               << ok
                               << QJsonObject{{u"name"_s, u"Sturmfeste"_s},
                                              {u"description"_s, u"Zäh"_s},
                                              {u"joinPolicy"_s, u"open"_s}}
                               << u"Gilde „Sturmfeste“ gegründet."_s;
        QTest::newRow("leave") << InGuild << none << u"leave"_s << QString() << QByteArray("POST")
                               << u"/v1/me/guild/leave"_s << ok << QJsonObject()
                               << u"Du hast die Gilde verlassen."_s;
        QTest::newRow("invite") << InGuild << QVariantMap{{u"inviteText"_s, u" Eli#EUW "_s}}
                                << u"sendInvite"_s << QString() << QByteArray("POST")
                                << u"/v1/me/guild/invites"_s << ok
                                << QJsonObject{{u"target"_s, u"Eli#EUW"_s}}
                                << u"Einladung an Eli#EUW gesendet."_s;
        QTest::newRow("accept request")
            << InGuild << none << u"acceptRequest"_s << u"p9"_s << QByteArray("POST")
            << u"/v1/me/guild/requests/p9/accept"_s << ok << QJsonObject()
            << u"Dara ist jetzt Mitglied."_s;
        QTest::newRow("decline request")
            << InGuild << none << u"declineRequest"_s << u"p9"_s << QByteArray("DELETE")
            << u"/v1/me/guild/requests/p9"_s << ok << QJsonObject() << u"Anfrage abgelehnt."_s;
        // The button carries no rank. The new one follows from the member's current rank, so the
        // same action sends "officer" for Cai and "member" for Bren, and the note names the rank
        // just given.
        QTest::newRow("promote") << InGuild << none << u"changeRank"_s << u"p3"_s
                                 << QByteArray("POST") << u"/v1/me/guild/members/p3/rank"_s << ok
                                 << QJsonObject{{u"rank"_s, u"officer"_s}}
                                 << u"Cai ist jetzt Offizier."_s;
        QTest::newRow("demote") << InGuild << none << u"changeRank"_s << u"p2"_s
                                << QByteArray("POST") << u"/v1/me/guild/members/p2/rank"_s << ok
                                << QJsonObject{{u"rank"_s, u"member"_s}}
                                << u"Bren ist jetzt Mitglied."_s;
        QTest::newRow("make leader") << InGuild << none << u"makeLeader"_s << u"p2"_s
                                     << QByteArray("POST") << u"/v1/me/guild/members/p2/leader"_s
                                     << ok << QJsonObject() << u"Bren führt jetzt die Gilde."_s;
        QTest::newRow("kick") << InGuild << none << u"kick"_s << u"p3"_s << QByteArray("DELETE")
                              << u"/v1/me/guild/members/p3"_s << ok << QJsonObject()
                              << u"Cai wurde entfernt."_s;
    }
    void actionNotes()
    {
        QFETCH(QByteArray, guild);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, invoke);
        QFETCH(QString, id);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, answer);
        QFETCH(QJsonObject, body);
        QFETCH(QString, note);
        Fixture f(guild);
        f.load();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            QVERIFY(f.tab.setProperty(it.key().toLatin1().constData(), it.value()));
        // Scripted after the first load, under the method as well as the path, so the POST that
        // founds a guild does not disturb the GET answers for the guild list.
        f.server.script(method, target, ScriptedAnswer::json(200, answer));
        const int loadsBefore = f.guildLoads();
        const int meBefore = f.requestsTo("GET", u"/v1/me"_s);

        // Kept in a variable because invokeMethod() takes a bare pointer into these bytes.
        const QByteArray name = invoke.toLatin1();
        if (id.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(&f.tab, name.constData()));
        else
            QVERIFY(QMetaObject::invokeMethod(&f.tab, name.constData(), Q_ARG(QString, key(id))));
        // Busy has to be set within the call itself, before any answer can arrive. That is what
        // lets a second press be dropped.
        QVERIFY(f.tab.busy());
        QTRY_VERIFY(!f.tab.busy());
        QCOMPARE(f.tab.error(), QString());
        QCOMPARE(f.tab.note(), note);
        QCOMPARE(f.requestsTo(method, target), 1);
        if (!body.isEmpty())
            QCOMPARE(f.bodyOf(method, target), body);
        // Exactly one more guild load, and no new player record: these actions do not change the
        // balances, so only a donation pays for that refresh.
        QCOMPARE(f.guildLoads(), loadsBefore + 1);
        QCOMPARE(f.requestsTo("GET", u"/v1/me"_s), meBefore);
    }

    // Refused: the message, no note, nothing reloaded; a second press while busy is dropped.
    void refusedActionReloadsNothing()
    {
        Fixture f(InGuild);
        f.load();
        ScriptedAnswer refusal = ScriptedAnswer::json(403, R"({"error":"rank_too_low"})");
        // Keeps the first action running long enough for the second press to fall into its busy
        // time.
        refusal.delay = 50ms;
        f.server.script("DELETE", u"/v1/me/guild/members/p3"_s, refusal);
        const qsizetype before = f.server.requests().size();
        f.tab.kick(key(u"p3"_s));
        f.tab.leave();
        QTRY_VERIFY(!f.tab.busy());
        QCOMPARE(f.tab.error(), ApiError(u"rank_too_low"_s, 403).message());
        QCOMPARE(f.tab.note(), QString());
        // One request more is the refused DELETE. A leave that got through, or a reload after the
        // refusal, would raise the number further.
        QCOMPARE(f.server.requests().size(), before + 1);
    }

    // "Suchen" never touches busy, error or note; a failure keeps the results.
    void silentSearch()
    {
        Fixture f;
        f.load();
        // The spies start after the first load, so they count only what the searches cause.
        QSignalSpy busy(&f.tab, &GuildTabModel::busyChanged);
        QSignalSpy error(&f.tab, &GuildTabModel::errorChanged);
        QSignalSpy note(&f.tab, &GuildTabModel::noteChanged);
        f.server.rescript("GET", u"/v1/guilds"_s, ScriptedAnswer::json(200, OneGuild));
        f.tab.setSearchText(u"Nebel "_s);
        TaskWaiter::wait(f.tab.searchGuilds());
        QCOMPARE(f.requestsTo("GET", u"/v1/guilds?query=Nebel%20"_s), 1);
        QCOMPARE(f.tab.results()->count(), 1);
        // Requested guilds stay marked in new results.
        QCOMPARE(Fixture::text(f.tab.results(), u"g3"_s, u"statusText"_s), u"Anfrage gesendet"_s);

        f.server.rescript("GET", u"/v1/guilds"_s, ScriptedAnswer::json(500, ""));
        f.tab.search();
        QTRY_COMPARE(f.requestsTo("GET", u"/v1/guilds?query=Nebel%20"_s), 2);
        // Waits for a failing search to run to its end before the rows and signals are checked, as
        // the button's call above gives nothing to wait on here.
        TaskWaiter::wait(f.tab.searchGuilds());
        QCOMPARE(f.tab.results()->count(), 1);
        QCOMPARE(busy.count(), 0);
        QCOMPARE(error.count(), 0);
        QCOMPARE(note.count(), 0);
    }

    void donationValidity_data()
    {
        QTest::addColumn<int>("choose"); // -1: nothing chosen
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none chosen") << -1 << 10 << -1 << 0 << false;
        QTest::newRow("zero") << 0 << 0 << 0 << 10 << false;
        QTest::newRow("above balance") << 0 << 11 << 0 << 10 << false;
        QTest::newRow("equal to balance") << 0 << 10 << 0 << 10 << true;
        // A disabled option is ignored like an index beyond the list: the choice stays at -1 and
        // the maximum at 0, so no amount can be valid.
        QTest::newRow("balance 0 cannot be chosen") << 1 << 10 << -1 << 0 << false;
        QTest::newRow("out of range") << 2 << 10 << -1 << 0 << false;
    }
    void donationValidity()
    {
        QFETCH(int, choose);
        QFETCH(int, amount);
        QFETCH(int, index);
        QFETCH(int, maximum);
        QFETCH(bool, valid);
        Fixture f(InGuild);
        f.load();
        const QVariantList options = f.tab.donationOptions();
        QCOMPARE(options.size(), 2);
        QCOMPARE(options.at(0).toMap().value(u"text"_s).toString(), u"Eisen (10)"_s);
        QVERIFY(options.at(0).toMap().value(u"enabled"_s).toBool());
        QCOMPARE(options.at(1).toMap().value(u"text"_s).toString(), u"Arkan (0)"_s);
        QVERIFY(!options.at(1).toMap().value(u"enabled"_s).toBool());
        // The amount starts at 10 even before an essence is chosen, independent of the balance.
        QCOMPARE(f.tab.donationAmount(), 10);

        if (choose >= 0)
            f.tab.chooseDonation(choose);
        f.tab.setDonationAmount(amount);
        QCOMPARE(f.tab.donationIndex(), index);
        QCOMPARE(f.tab.donationMaximum(), maximum);
        QCOMPARE(f.tab.canDonate(), valid);
        const qsizetype before = f.server.requests().size();
        f.tab.donate();
        // A valid donation turns the tab busy at once, an invalid one leaves it idle and sends
        // nothing. The valid row ends here without waiting for an answer.
        QCOMPARE(f.tab.busy(), valid);
        if (!valid)
            QCOMPARE(f.server.requests().size(), before);
    }

    // After the guild's reload the balances follow; the choice and the amount stay.
    void donatingRefreshesBalances()
    {
        Fixture f(InGuild);
        f.load();
        f.tab.chooseDonation(0);
        f.tab.setDonationAmount(4);
        f.server.script("POST", u"/v1/me/guild/donate"_s, ScriptedAnswer::json(200, "{}"));
        // The server's next answers fit the donation: the treasury goes from 40 to 44, and the
        // player's balance from 10 to 6.
        f.server.rescript(
            "GET", u"/v1/me/guild"_s,
            ScriptedAnswer::json(
                200, QByteArray(InGuild).replace(R"({"eisen":40})", R"({"eisen":44})")));
        f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, RicherPlayer));
        QSignalSpy validity(&f.tab, &GuildTabModel::validityChanged);
        // Drops what the start and the first load had sent, so the order collected below holds
        // only the donation's own requests.
        f.server.clearRequests();

        f.tab.donate();
        // The balances below are read without further waiting, so busy has to last until the
        // player's refresh is done too, not just the guild's reload.
        QTRY_VERIFY(!f.tab.busy());
        QCOMPARE(f.tab.note(), u"4 Eisen gespendet."_s);
        QCOMPARE(f.bodyOf("POST", u"/v1/me/guild/donate"_s),
                 (QJsonObject{{u"essence"_s, u"eisen"_s}, {u"amount"_s, 4}}));
        // The guild first, then the player.
        QStringList order;
        for (const RecordedRequest &request : f.server.requests()) {
            if (request.target == u"/v1/me/guild"_s || request.target == u"/v1/me"_s)
                order.append(request.target);
        }
        QCOMPARE(order, (QStringList{u"/v1/me/guild"_s, u"/v1/me"_s}));
        QCOMPARE(f.tab.treasury()->rows().at(0).values.value(u"amountText"_s).toString(), u"44"_s);
        QCOMPARE(f.tab.donationOptions().at(0).toMap().value(u"text"_s).toString(), u"Eisen (6)"_s);
        QVERIFY(f.tab.donationOptions().at(1).toMap().value(u"enabled"_s).toBool());
        QCOMPARE(f.tab.donationIndex(), 0);
        QCOMPARE(f.tab.donationAmount(), 4);
        // The maximum follows the new balance of 6. The amount of 4 still fits, so the same
        // donation could be sent again straight away.
        QCOMPARE(f.tab.donationMaximum(), 6);
        QVERIFY(f.tab.canDonate());
        QVERIFY(validity.count() > 0);
    }

    // A donation whose balance refresh fails: the failure is the main screen's to show; the
    // tab keeps its note, shows no error and is no longer busy.
    void failedRefreshAfterADonationIsTheMainScreens()
    {
        Fixture f(InGuild);
        f.load();
        f.tab.chooseDonation(0);
        f.tab.setDonationAmount(4);
        f.server.script("POST", u"/v1/me/guild/donate"_s, ScriptedAnswer::json(200, "{}"));
        f.server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(500, ""));

        f.tab.donate();
        QTRY_VERIFY(!f.tab.busy());
        // One request in the whole test: neither the start nor the guild load asks for the grants,
        // only the refresh after the donation does.
        QCOMPARE(f.requestsTo("GET", u"/v1/me/grants"_s), 1);
        QCOMPARE(f.tab.note(), u"4 Eisen gespendet."_s);
        QCOMPARE(f.tab.error(), QString());
        QCOMPARE(f.screen.error(), ServerError);
    }

    // Opening copies the guild; reloads leave the fields alone; a refusal keeps it open.
    void settingsForm()
    {
        Fixture f(InGuild);
        f.load();
        QVERIFY(!f.tab.editing());
        f.tab.openSettings();
        QVERIFY(f.tab.editing());
        // The form gets the raw empty description and not the placeholder sentence the panel shows
        // for it. Otherwise saving would store that sentence as the guild's text.
        QCOMPARE(f.tab.editDescription(), QString());
        QCOMPARE(f.tab.editPolicy(), u"request"_s);

        f.tab.setEditDescription(u"Wir halten Stand "_s);
        f.tab.setEditPolicy(u"invite"_s);
        f.server.rescript(
            "GET", u"/v1/me/guild"_s,
            ScriptedAnswer::json(200,
                                 QByteArray(InGuild).replace(R"("description":"")",
                                                             R"("description":"Vom Server")")));
        f.load();
        QCOMPARE(f.tab.descriptionText(), u"Vom Server"_s);
        QCOMPARE(f.tab.editDescription(), u"Wir halten Stand "_s);
        QCOMPARE(f.tab.editPolicy(), u"invite"_s);

        // Two answers for the same request, taken in turn: the first save is refused, the second
        // goes through with the fields as they were left.
        f.server.script("PATCH", u"/v1/me/guild"_s,
                        ScriptedAnswer::json(403, R"({"error":"forbidden"})"));
        f.server.script("PATCH", u"/v1/me/guild"_s, ScriptedAnswer::json(200, "{}"));
        f.tab.saveSettings();
        QTRY_VERIFY(!f.tab.busy());
        QCOMPARE(f.tab.error(), ApiError(u"forbidden"_s, 403).message());
        QVERIFY(f.tab.editing());
        QCOMPARE(f.tab.editDescription(), u"Wir halten Stand "_s);

        f.tab.saveSettings();
        QTRY_VERIFY(!f.tab.busy());
        QVERIFY(!f.tab.editing());
        QCOMPARE(f.tab.note(), u"Gilde aktualisiert."_s);
        // Both fields go out together, and the description keeps its trailing space, unlike the
        // one given when founding a guild.
        QCOMPARE(f.bodyOf("PATCH", u"/v1/me/guild"_s),
                 (QJsonObject{{u"description"_s, u"Wir halten Stand "_s},
                              {u"joinPolicy"_s, u"invite"_s}}));

        // Cancelling sends nothing; the next opening copies the guild again.
        f.tab.openSettings();
        // The reload after saving still brought the scripted server text, so the form shows that
        // and not what was typed before.
        QCOMPARE(f.tab.editDescription(), u"Vom Server"_s);
        const qsizetype before = f.server.requests().size();
        f.tab.cancelSettings();
        QVERIFY(!f.tab.editing());
        QCOMPARE(f.server.requests().size(), before);
    }

    void inviteFieldEmptiedOnlyOnSuccess()
    {
        Fixture f(InGuild);
        f.load();
        f.tab.setInviteText(u"   "_s);
        // Spaces alone do not count as a name, in line with the trimming done when the invitation
        // is sent.
        QVERIFY(!f.tab.canInvite());
        f.tab.setInviteText(u"Gil#EUW"_s);
        QVERIFY(f.tab.canInvite());
        f.server.script("POST", u"/v1/me/guild/invites"_s,
                        ScriptedAnswer::json(404, R"({"error":"player_not_found"})"));
        f.server.script("POST", u"/v1/me/guild/invites"_s, ScriptedAnswer::json(200, "{}"));
        f.tab.sendInvite();
        QTRY_VERIFY(!f.tab.busy());
        QCOMPARE(f.tab.error(), ApiError(u"player_not_found"_s, 404).message());
        // A mistyped name can be corrected and sent again, so the refused text has to survive the
        // failure.
        QCOMPARE(f.tab.inviteText(), u"Gil#EUW"_s);
        f.tab.sendInvite();
        QTRY_VERIFY(!f.tab.busy());
        QCOMPARE(f.tab.inviteText(), QString());
        QVERIFY(!f.tab.canInvite());
    }

    void canFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << false;
        // Eight characters as typed but only two after trimming. The minimum of three applies to
        // the trimmed name, the same one that is sent.
        QTest::newRow("two letters in spaces") << u"   ab   "_s << false;
        QTest::newRow("three letters") << u"abc"_s << true;
    }
    void canFound()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // Nothing is loaded here: the founding form and its preset policy work without any guild
        // data.
        Fixture f;
        QCOMPARE(f.tab.foundPolicy(), u"request"_s);
        f.tab.setFoundName(name);
        QCOMPARE(f.tab.canFound(), valid);
    }

    void joinPolicyOptions()
    {
        Fixture f;
        QStringList options;
        for (const QVariant &option : f.tab.joinPolicyOptions()) {
            const QVariantMap map = option.toMap();
            options.append(map.value(u"value"_s).toString() + u'='
                           + map.value(u"text"_s).toString());
        }
        // The order is part of the check, as is the pairing: the values are the words the server
        // uses for joinPolicy, the texts are what the player reads.
        QCOMPARE(options,
                 (QStringList{u"open=Offen – jeder kann beitreten"_s, u"request=Auf Anfrage"_s,
                              u"invite=Nur per Einladung"_s}));
    }

    // Leaving while the settings form is open: the next guild starts with it closed.
    void leavingClosesTheSettingsForm()
    {
        Fixture f(InGuild);
        f.load();
        f.tab.openSettings();
        // The guild vanishes through an ordinary load here, not through the leave button, so the
        // form has to close on the loaded state and not on the action.
        f.server.rescript("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, NoGuild));
        f.load();
        QVERIFY(!f.tab.hasGuild());
        QVERIFY(!f.tab.editing());
    }
};

// Supplies main() with a Qt application. The class with Q_OBJECT is defined in a .cpp file, so its
// moc output has to be included after it, or its meta-object code would be missing when linking.
QTEST_MAIN(TestGuildTabModel)
#include "tst_guildtabmodel.moc"
