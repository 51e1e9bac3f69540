/*
 * Checks the development server from the outside: refusals for bad tokens, bad bodies, unknown
 * paths and excess requests, then the state file, export, deletion and command line. The two
 * table-driven request tests share one server and one linked player, set up before the first test.
 * Tests that change configuration, time or players build their own harness, so they cannot disturb
 * each other. Time moves only when a test advances the harness clock, so the minute limit is
 * tested without waiting.
 */
#include "DevServerHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Route {
    const char *method;
    const char *path;
};

// Every path that needs a token.
constexpr Route GuardedRoutes[] = {
    {"GET", "/v1/me"},
    {"GET", "/v1/me/export"},
    {"DELETE", "/v1/me"},
    {"POST", "/v1/me/logout"},
    {"PUT", "/v1/me/class"},
    {"POST", "/v1/me/sync"},
    {"GET", "/v1/me/grants"},
    {"POST", "/v1/me/grants/claim"},
    {"GET", "/v1/me/character"},
    {"GET", "/v1/me/forge"},
    {"POST", "/v1/me/forge/craft"},
    {"POST", "/v1/me/items/i1/upgrade"},
    {"POST", "/v1/me/items/i1/equip"},
    {"POST", "/v1/me/items/i1/unequip"},
    {"POST", "/v1/me/items/i1/salvage"},
    {"GET", "/v1/me/friends"},
    {"POST", "/v1/me/friends"},
    {"POST", "/v1/me/friends/p1/accept"},
    {"DELETE", "/v1/me/friends/p1"},
    {"GET", "/v1/guilds?query="},
    {"POST", "/v1/guilds"},
    {"POST", "/v1/guilds/g1/join"},
    {"GET", "/v1/me/guild"},
    {"PATCH", "/v1/me/guild"},
    {"POST", "/v1/me/guild/leave"},
    {"POST", "/v1/me/guild/invites"},
    {"POST", "/v1/me/guild/requests/p1/accept"},
    {"DELETE", "/v1/me/guild/requests/p1"},
    {"POST", "/v1/me/guild/members/p1/rank"},
    {"POST", "/v1/me/guild/members/p1/leader"},
    {"DELETE", "/v1/me/guild/members/p1"},
    {"POST", "/v1/me/guild/donate"},
    {"GET", "/v1/me/guild-invites"},
    {"DELETE", "/v1/me/guild-invites/g1"},
    {"POST", "/v1/me/essences/trade"},
};

// The brackets balance, so this is 200000 bytes of well-formed nesting with an array at the root.
// The server must answer it with a plain 400 and still be running afterwards.
QByteArray deeplyNested()
{
    return QByteArray(100000, '[') + QByteArray(100000, ']');
}

// Kept outside the test class: moc loses a class whose body holds a raw string with a hash.
void addBadBodyRows()
{
    // Columns have to exist before the first row, and their order and types must match what each
    // row streams in. The names are the ones the test fetches.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // QTest compares the type of each streamed value with its column, so the C strings are
    // converted here first.
    auto row = [](const char *name, const char *method, const char *path, const QByteArray &body) {
        QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path) << body;
    };
    // The text stops right after the colon, so parsing itself fails; the following rows parse but
    // have the wrong shape.
    row("link: broken JSON", "POST", "/v1/players/link", R"({"gameName":)");
    row("link: an array", "POST", "/v1/players/link", "[]");
    row("link: a string", "POST", "/v1/players/link", R"("Lumen#EUW")");
    row("link: no fields", "POST", "/v1/players/link", "{}");
    row("link: deeply nested", "POST", "/v1/players/link", deeplyNested());
    // An ordinary literal, because a raw string would not turn the escapes into bytes. The bytes
    // 0xFF and 0xFE never occur in valid UTF-8.
    row("link: not UTF-8", "POST", "/v1/players/link", "{\"gameName\":\"\xff\xfe\"}");
    row("class: number", "PUT", "/v1/me/class", R"({"classId":true})");
    row("claim: not an object", "POST", "/v1/me/grants/claim", "[1]");
    row("craft: no rarity", "POST", "/v1/me/forge/craft", R"({"baseId":"wachhelm"})");
    // The key is present but null, which must not pass as an amount of 0.
    row("trade: null amount", "POST", "/v1/me/essences/trade",
        R"({"from":"eisen","to":"wild","amount":null})");
    row("friend: target a list", "POST", "/v1/me/friends", R"({"target":["Lumo"]})");
    row("guild: no policy", "POST", "/v1/guilds", R"({"name":"Nachtwache"})");
    row("guild settings: policy a number", "PATCH", "/v1/me/guild", R"({"joinPolicy":1})");
    row("invite: no target", "POST", "/v1/me/guild/invites", "{}");
    row("rank: no rank", "POST", "/v1/me/guild/members/p1/rank", "{}");
    row("donate: essence a number", "POST", "/v1/me/guild/donate", R"({"essence":1,"amount":1})");
    // This row needs the shared server to listen on loopback; with the development endpoints off,
    // the answer would be 404 instead of 400. The text "1" must not be converted to a number.
    row("dev grant: amount text", "POST", "/dev/grants", R"({"player":"Lumo","amount":"1"})");
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without that ending.
class TestProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One server for the table-driven tests that only read or get refused.
    void initTestCase()
    {
        m_shared = std::make_unique<DevServerHarness>();
        // The bad-body rows need a valid token, otherwise guarded paths would answer 401 before
        // looking at the body.
        m_sharedToken = m_shared->link(u"Lumen"_s);
    }
    void cleanupTestCase() { m_shared.reset(); }

    void everyGuardedPathNeedsAKnownToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        for (const Route &route : GuardedRoutes) {
            // The method is part of the row name because some paths, such as /v1/me, appear under
            // more than one method.
            QTest::addRow("%s %s", route.method, route.path)
                << QByteArray(route.method) << QString::fromLatin1(route.path);
        }
    }

    void everyGuardedPathNeedsAKnownToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        for (const QString &token : {QString(), u"not-a-token"_s}) {
            // The token has to be checked before the body. For example, an empty object posted to
            // /v1/me/guild/invites gives 400 with a valid token, but must give 401 here.
            const Answer answer = m_shared->send(method, path, "{}"_ba, token);
            QCOMPARE(answer.status, 401);
            QCOMPARE(answer.error(), u"unauthorized"_s);
        }
    }

    void badBodiesAreInvalidRequests_data() { addBadBodyRows(); }

    void badBodiesAreInvalidRequests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // The shared player is linked but never joins a guild, so rows such as the donation also
        // show that the body is checked before membership.
        const Answer answer = m_shared->send(method, path, body, m_sharedToken);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.error(), u"invalid_request"_s);
        // Asked after every row, so a body that brings the server down fails under its own name
        // and not in the row after it.
        QCOMPARE(m_shared->get(u"/health"_s).status, 200);
    }

    void unknownPathsAreNotFound()
    {
        DevServerHarness server;
        const Answer answer = server.get(u"/v1/nothing/here"_s);
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.error(), u"not_found"_s);
        // GET on this path answers 200, so a known path with the wrong method counts as not found;
        // there is no separate 405.
        QCOMPARE(server.send("PUT", u"/health"_s).status, 404);
    }

    void rateLimitIsPerTokenAndPerMinute()
    {
        ServerConfig config;
        config.requestsPerMinute = 5;
        DevServerHarness server(config);
        // Linking does not use up the new token's budget: all five requests below must still pass
        // after it.
        const QString first = server.link(u"Lumen"_s);
        const QString second = server.link(u"Mira"_s);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(server.get(u"/v1/me"_s, first).status, 200);
        // The sixth request within the same minute, as the clock has not moved since the first.
        const Answer limited = server.get(u"/v1/me"_s, first);
        QCOMPARE(limited.status, 429);
        // This is HTTP's reason phrase for 429, not a snake_case code like the other errors tested
        // here.
        QCOMPARE(limited.error(), u"Too Many Requests"_s);
        QCOMPARE(server.get(u"/v1/me"_s, second).status, 200);
        // Pins the edge of the window: at 59 seconds the token is still refused, at 60 it is
        // served again.
        server.advance(59);
        QCOMPARE(server.get(u"/v1/me"_s, first).status, 429);
        server.advance(1);
        QCOMPARE(server.get(u"/v1/me"_s, first).status, 200);
    }

    void devEndpointsExistOnlyOnLoopback()
    {
        DevServerHarness local;
        QVERIFY(local.server->devEndpointsEnabled());
        QCOMPARE(local.get(u"/dev/players"_s).status, 200);

        ServerConfig config;
        // Listening on all IPv4 interfaces turns the endpoints off. The bind address decides this,
        // not where a request comes from.
        config.bind = QHostAddress(QHostAddress::AnyIPv4);
        DevServerHarness open(config);
        QVERIFY(!open.server->devEndpointsEnabled());
        // Even asked from this very machine.
        const Answer answer = open.post(u"/dev/time"_s, {{u"seconds"_s, 60}});
        QCOMPARE(answer.status, 404);
        // The status alone would not show a side effect; had the request been carried out, the
        // clock would be 60 seconds ahead.
        QCOMPARE(open.clock.now(), DevServerHarness::start());
        // Shows that the server is reachable, so the 404 above concerns the path.
        QCOMPARE(open.get(u"/health"_s).status, 200);
    }

    void stateFileKeepsTheWorldAcrossRestarts()
    {
        // Declared before the servers so that it is destroyed after them; its destructor deletes
        // the folder with the state file.
        QTemporaryDir folder;
        ServerConfig config;
        config.statePath = folder.filePath(u"world.json"_s);
        // Outlives the first server because the restarted one must accept the same token without a
        // new link.
        QString token;
        {
            // The inner block destroys this server before the file is read. Its answers are not
            // checked here; a step that failed would show up in the comparisons after the restart.
            DevServerHarness server(config);
            token = server.link(u"Lumen"_s);
            server.put(u"/v1/me/class"_s, {{u"classId"_s, u"waechter"_s}}, token);
            server.post(u"/dev/grants"_s, {{u"player"_s, u"Lumen#EUW"_s}, {u"amount"_s, 30}});
            server.post(u"/v1/me/grants/claim"_s, QJsonObject(), token);
            server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Nebelkatze#1337"_s}}, token);
        }
        {
            // Closed before the restart: Windows replaces no file that is open.
            QFile file(config.statePath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The token must not stand in the file as plain text, although the restarted server
            // still has to recognise it.
            QVERIFY(!file.readAll().contains(token.toUtf8()));
#ifdef Q_OS_UNIX
            // Mode bits are Unix's: on Windows Qt sets only the read-only flag, and the
            // folder's access list decides who may read the file.
            QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
#endif
        }

        DevServerHarness restarted(config);
        const QJsonObject me = restarted.get(u"/v1/me"_s, token).json;
        QCOMPARE(me.value(u"classId"_s).toString(), u"waechter"_s);
        // The 30 granted and claimed before the restart.
        QCOMPARE(me[u"essences"_s][u"eisen"_s].toInt(), 30);
        QCOMPARE(restarted.get(u"/v1/me/friends"_s, token).json[u"outgoing"_s].toArray().size(), 1);
    }

    void unusableStateFileStopsTheStart()
    {
        QTemporaryDir folder;
        ServerConfig config;
        config.statePath = folder.filePath(u"world.json"_s);
        QFile file(config.statePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Valid JSON, but not a saved world, so the refusal cannot come from a parse error alone.
        file.write("{\"something\":\"else\"}");
        // Closing flushes the text, so the server finds the complete file.
        file.close();
        ManualServerClock clock(DevServerHarness::start());
        QString error;
        // Calls the factory directly, since the start is expected to fail and the error text is
        // needed.
        QVERIFY(!DevServer::create(config, clock, &error));
        QVERIFY(!error.isEmpty());
        QFile unchanged(config.statePath);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        // The file must be left byte for byte as it was, so a wrong state path does not cost
        // anyone their data.
        QCOMPARE(unchanged.readAll(), "{\"something\":\"else\"}"_ba);
    }

    void exportHoldsThePlayersDataAndDeletionRemovesIt()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        const QString helper = server.link(u"Mira"_s);
        server.post(
            u"/v1/guilds"_s,
            {{u"name"_s, u"Nachtwache"_s}, {u"description"_s, u""_s}, {u"joinPolicy"_s, u"open"_s}},
            token);
        // The server assigns the id, so it is read back for the join path.
        const QString guildId
            = server.get(u"/v1/me/guild"_s, token).json[u"guild"_s][u"id"_s].toString();
        // The helper has to join before the deletion; the guild then has a member left to take
        // over as leader.
        server.post(u"/v1/guilds/%1/join"_s.arg(guildId), helper);
        // Creates an entry on both sides: outgoing for Lumen, seen in the export, and incoming for
        // Mira, which the deletion must clear.
        server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Mira"_s}}, token);

        const Answer exported = server.get(u"/v1/me/export"_s, token);
        QCOMPARE(exported.status, 200);
        QCOMPARE(exported.json[u"account"_s][u"riotId"_s].toString(), u"Lumen#EUW"_s);
        QCOMPARE(exported.json[u"guild"_s][u"name"_s].toString(), u"Nachtwache"_s);
        QCOMPARE(exported.json[u"friends"_s][u"outgoing"_s].toArray().size(), 1);
        QVERIFY(exported.json.contains(u"character"_s));
        // Searches the raw answer, so the token is found wherever it might appear in the export.
        QVERIFY(!exported.raw.contains(token.toUtf8()));

        QCOMPARE(server.del(u"/v1/me"_s, token).status, 200);
        QCOMPARE(server.get(u"/v1/me"_s, token).status, 401);
        QVERIFY(server.get(u"/v1/me/friends"_s, helper).json[u"incoming"_s].toArray().isEmpty());
        // The guild lives on under the remaining member.
        QCOMPARE(server.get(u"/v1/me/guild"_s, helper).json[u"guild"_s][u"myRank"_s].toString(),
                 u"leader"_s);
        // The deleted player can no longer be found, even by the full Riot ID.
        QCOMPARE(server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Lumen#EUW"_s}}, helper).error(),
                 u"player_not_found"_s);
    }

    void commandLineIsRead_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("defaults") << QStringList() << true;
        QTest::newRow("everything")
            << QStringList{u"--port"_s,           u"0"_s,
                           u"--bind"_s,           u"::1"_s,
                           u"--link-mode"_s,      u"rso"_s,
                           u"--riot"_s,           u"tft"_s,
                           u"--public-url"_s,     u"https://spiel.example/"_s,
                           u"--seed"_s,           u"7"_s,
                           u"--state"_s,          u"/tmp/w.json"_s,
                           u"--rate-limit"_s,     u"30"_s,
                           u"--chaos"_s,          u"0.25"_s,
                           u"--chaos-stall-ms"_s, u"500"_s,
                           u"--chaos-kinds"_s,    u"stall,reset"_s,
                           u"--frozen-clock"_s}
            << true;
        // Ports end at 65535.
        QTest::newRow("port too big") << QStringList{u"--port"_s, u"70000"_s} << false;
        QTest::newRow("bind a host name") << QStringList{u"--bind"_s, u"example.org"_s} << false;
        QTest::newRow("unknown mode") << QStringList{u"--link-mode"_s, u"magic"_s} << false;
        QTest::newRow("unknown games") << QStringList{u"--riot"_s, u"dota"_s} << false;
        QTest::newRow("public URL without scheme")
            << QStringList{u"--public-url"_s, u"spiel.example"_s} << false;
        QTest::newRow("unknown option") << QStringList{u"--verbose"_s} << false;
        QTest::newRow("chaos above 1") << QStringList{u"--chaos"_s, u"1.5"_s} << false;
        QTest::newRow("chaos not a number") << QStringList{u"--chaos"_s, u"viel"_s} << false;
        // One unknown kind rejects the whole list, even though stall is valid.
        QTest::newRow("unknown chaos kind")
            << QStringList{u"--chaos-kinds"_s, u"stall,meteor"_s} << false;
    }

    void commandLineIsRead()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QString error;
        // The first entry stands for the program name, as in argv, and is not read as an option.
        const auto config
            = ServerConfig::fromArguments(QStringList{u"vantorel-devserver"_s} + arguments, &error);
        QCOMPARE(config.has_value(), accepted);
        // The error text is empty exactly when the arguments are accepted.
        QCOMPARE(error.isEmpty(), accepted);
        // Any accepted row with arguments is compared with the values of the row "everything". A
        // second such row would need its own expectations.
        if (config && !arguments.isEmpty()) {
            QCOMPARE(config->bind, QHostAddress(QHostAddress::LocalHostIPv6));
            QCOMPARE(config->linkMode, u"rso"_s);
            QVERIFY(!config->lol && config->tft);
            // The argument ended in a slash, which is dropped.
            QCOMPARE(config->publicUrl, u"https://spiel.example"_s);
            QCOMPARE(config->seed, 7u);
            QCOMPARE(config->requestsPerMinute, 30);
            QCOMPARE(config->chaosRate, 0.25);
            QCOMPARE(config->chaosStall, std::chrono::milliseconds(500));
            // The extra parentheses keep the macro from splitting the list at its comma.
            QCOMPARE(config->chaosKinds, (QStringList{u"stall"_s, u"reset"_s}));
            QVERIFY(config->frozenClock);
        } else if (config) {
            QVERIFY(!config->frozenClock);
            QCOMPARE(config->port, 3000);
            QCOMPARE(config->chaosRate, 0.0);
            QCOMPARE(config->bind, QHostAddress(QHostAddress::LocalHost));
            QCOMPARE(config->linkMode, u"open"_s);
        }
    }

private:
    // Exists only between initTestCase and cleanupTestCase. Tests using it must leave its player
    // and settings alone, because later rows rely on them.
    std::unique_ptr<DevServerHarness> m_shared;
    QString m_sharedToken;
};

// Provides an event loop without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_devserver_protocol.moc"
