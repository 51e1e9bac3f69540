/*
 * Drives ApiClient against a scripted HTTP server and checks both the requests that arrive there
 * and the record or ApiError the caller gets back. A test scripts an answer for a method and path,
 * starts an operation on a client, and blocks in TaskWaiter until its coroutine ends; failureOf
 * turns a thrown ApiError into a value that can be compared. Request shapes are table driven: each
 * row carries a type-erased operation and the method, target and body expected of it. The server
 * is the state shared by the test methods, and it is rebuilt around every row, so request counts
 * start from zero. The remaining tests cover tokens, id encoding, failures, lenient reading, time
 * limits, threads, redirects and client lifetime.
 */
#include "ApiClient.h"
#include "ApiError.h"
#include "ClosedPort.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"
#include "TestCertificate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drops the result so that operations with different result types fit the one Call signature. The
// task is taken by value and so lives in this coroutine's frame until it ends; an exception it
// throws passes through co_await to the waiter.
template<typename T> QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

using Call = std::function<QCoro::Task<void>(const ApiClient &)>;

// Adapts a generic lambda to Call. Its `auto &` parameter deduces `const ApiClient &`, so a row
// can only use const operations of the client.
template<typename Operation> Call call(Operation operation)
{
    return [operation](const ApiClient &client) { return discard(operation(client)); };
}

// Runs the task to its end and hands back its ApiError, if it failed with one.
template<typename T> std::optional<ApiError> failureOf(QCoro::Task<T> task)
{
    // Only ApiError is turned into a value; any other exception passes on to the test. Success
    // gives nullopt, which is why callers check the optional before reading it.
    try {
        TaskWaiter::wait(std::move(task));
    } catch (const ApiError &error) {
        return error;
    }
    return std::nullopt;
}

// Default-constructed and therefore null, which is not the same as empty: requestShape() branches
// on isNull() to tell "send no body" from a body that must be compared.
const QByteArray NoBody = QByteArray();
// Compared word for word with the message of ApiError, so a change to the wording there has to be
// made here as well.
const QString NetworkMessage
    = u"Server nicht erreichbar. Läuft er, und ist API_BIND in der .env gesetzt?"_s;

} // namespace

// Lets QTest keep a Call in a data column. The macro specialises a Qt template and must stand at
// global scope, hence the break between the two anonymous namespaces.
Q_DECLARE_METATYPE(Call)

namespace {

// One row per endpoint operation: what it must send.
void addRequestShapeRows()
{
    // Every row must stream its values in this column order and with exactly these types, since
    // QFETCH looks them up by name and type.
    QTest::addColumn<Call>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("body"); // null: no body and no content type

    // One string id and one numeric id, so that both JSON kinds are seen in paths. The string has
    // only characters that need no escaping; idsStayInsideTheirSegment() covers the others.
    const QJsonValue id(u"it-7_x"_s);
    const QJsonValue number(42);
    // A string literal passed as body becomes a non-null QByteArray, so even "{}" counts as a body
    // to be sent.
    auto row = [](const char *name, Call operation, const char *method, const QString &target,
                  const QByteArray &body) {
        QTest::newRow(name) << operation << QByteArray(method) << target << body;
    };

    // The health row is held to the same checks as the rest, so a client that has a token sends it
    // here too.
    row("health", call([](auto &c) { return c.health(); }), "GET", u"/health"_s, NoBody);
    row("classes", call([](auto &c) { return c.classes(); }), "GET", u"/v1/content/classes"_s,
        NoBody);
    row("essences", call([](auto &c) { return c.essences(); }), "GET", u"/v1/content/essences"_s,
        NoBody);
    row("link", call([](auto &c) { return c.link(u"Name"_s, u"EUW"_s, u"Held"_s); }), "POST",
        u"/v1/players/link"_s, R"({"displayName":"Held","gameName":"Name","tagLine":"EUW"})");
    // A null display name must leave the key out altogether rather than send an empty string or
    // null. The linkStart row expects the same for a name that is empty but not null.
    row("link without display name",
        call([](auto &c) { return c.link(u"Name"_s, u"EUW"_s, QString()); }), "POST",
        u"/v1/players/link"_s, R"({"gameName":"Name","tagLine":"EUW"})");
    row("linkStart", call([](auto &c) { return c.linkStart(u"Name"_s, u"EUW"_s, u""_s); }), "POST",
        u"/v1/players/link/start"_s, R"({"gameName":"Name","tagLine":"EUW"})");
    // The id keeps its JSON kind on the way out: the string "007" stays quoted with its zeros,
    // while the number 7 in the next row goes out without quotes.
    row("linkConfirm string id", call([](auto &c) { return c.linkConfirm(QJsonValue(u"007"_s)); }),
        "POST", u"/v1/players/link/confirm"_s, R"({"challengeId":"007"})");
    row("linkConfirm number id", call([](auto &c) { return c.linkConfirm(QJsonValue(7)); }), "POST",
        u"/v1/players/link/confirm"_s, R"({"challengeId":7})");
    row("rsoStart", call([](auto &c) { return c.rsoStart(); }), "POST", u"/v1/auth/rso/start"_s,
        NoBody);
    // The state is one query value, so its separators are escaped: blank to %20, & to %26, / to
    // %2F, = to %3D, and é to its two UTF-8 bytes %C3%A9. An unescaped & would begin a second
    // parameter.
    row("rsoPoll", call([](auto &c) { return c.rsoPoll(u"a b&c/d=é"_s); }), "GET",
        u"/v1/auth/rso/poll?state=a%20b%26c%2Fd%3D%C3%A9"_s, NoBody);
    row("me", call([](auto &c) { return c.me(); }), "GET", u"/v1/me"_s, NoBody);
    row("exportData", call([](auto &c) { return c.exportData(); }), "GET", u"/v1/me/export"_s,
        NoBody);
    row("deleteAccount", call([](auto &c) { return c.deleteAccount(); }), "DELETE", u"/v1/me"_s,
        NoBody);
    row("logout", call([](auto &c) { return c.logout(); }), "POST", u"/v1/me/logout"_s, NoBody);
    row("setClass", call([](auto &c) { return c.setClass(QJsonValue(u"mage"_s)); }), "PUT",
        u"/v1/me/class"_s, R"({"classId":"mage"})");
    row("sync", call([](auto &c) { return c.sync(); }), "POST", u"/v1/me/sync"_s, NoBody);
    row("grants", call([](auto &c) { return c.grants(); }), "GET", u"/v1/me/grants"_s, NoBody);
    // An empty object is not the same as no body: this row also demands the JSON content type,
    // unlike the POST rows with NoBody.
    row("claimAll", call([](auto &c) { return c.claimAll(); }), "POST", u"/v1/me/grants/claim"_s,
        "{}");
    row("equipment", call([](auto &c) { return c.equipment(); }), "GET", u"/v1/content/equipment"_s,
        NoBody);
    row("character", call([](auto &c) { return c.character(); }), "GET", u"/v1/me/character"_s,
        NoBody);
    row("recipes", call([](auto &c) { return c.recipes(); }), "GET", u"/v1/me/forge"_s, NoBody);
    row("craft", call([](auto &c) { return c.craft(QJsonValue(3), u"epic"_s); }), "POST",
        u"/v1/me/forge/craft"_s, R"({"baseId":3,"rarity":"epic"})");
    // The id is captured by copy because the rows are executed after this function has returned.
    row("upgradeItem", call([id](auto &c) { return c.upgradeItem(id); }), "POST",
        u"/v1/me/items/it-7_x/upgrade"_s, NoBody);
    row("equip", call([id](auto &c) { return c.equip(id); }), "POST",
        u"/v1/me/items/it-7_x/equip"_s, NoBody);
    row("unequip", call([number](auto &c) { return c.unequip(number); }), "POST",
        u"/v1/me/items/42/unequip"_s, NoBody);
    row("salvage", call([id](auto &c) { return c.salvage(id); }), "POST",
        u"/v1/me/items/it-7_x/salvage"_s, NoBody);
    row("friends", call([](auto &c) { return c.friends(); }), "GET", u"/v1/me/friends"_s, NoBody);
    row("addFriend", call([](auto &c) { return c.addFriend(u"Held#EUW"_s); }), "POST",
        u"/v1/me/friends"_s, R"({"target":"Held#EUW"})");
    row("acceptFriend", call([id](auto &c) { return c.acceptFriend(id); }), "POST",
        u"/v1/me/friends/it-7_x/accept"_s, NoBody);
    row("removeFriend", call([number](auto &c) { return c.removeFriend(number); }), "DELETE",
        u"/v1/me/friends/42"_s, NoBody);
    row("guilds", call([](auto &c) { return c.guilds(u"Drachen & Co"_s); }), "GET",
        u"/v1/guilds?query=Drachen%20%26%20Co"_s, NoBody);
    // These marks must pass through unescaped, the same set that JavaScript's encodeURIComponent
    // leaves alone.
    row("guilds keeps unreserved marks", call([](auto &c) { return c.guilds(u"a-_.!~*'()b"_s); }),
        "GET", u"/v1/guilds?query=a-_.!~*'()b"_s, NoBody);
    // Without an argument the parameter is still sent, with an empty value, rather than dropped
    // from the address.
    row("guilds without query", call([](auto &c) { return c.guilds(); }), "GET",
        u"/v1/guilds?query="_s, NoBody);
    row("createGuild",
        call([](auto &c) { return c.createGuild(u"Drachen"_s, u"Wir"_s, u"open"_s); }), "POST",
        u"/v1/guilds"_s, R"({"description":"Wir","joinPolicy":"open","name":"Drachen"})");
    row("joinGuild", call([number](auto &c) { return c.joinGuild(number); }), "POST",
        u"/v1/guilds/42/join"_s, NoBody);
    row("myGuild", call([](auto &c) { return c.myGuild(); }), "GET", u"/v1/me/guild"_s, NoBody);
    row("updateGuild", call([](auto &c) {
            return c.updateGuild({.description = u"Neu"_s, .joinPolicy = u"invite"_s});
        }),
        "PATCH", u"/v1/me/guild"_s, R"({"description":"Neu","joinPolicy":"invite"})");
    row("leaveGuild", call([](auto &c) { return c.leaveGuild(); }), "POST", u"/v1/me/guild/leave"_s,
        NoBody);
    row("invite", call([](auto &c) { return c.invite(u"Held#EUW"_s); }), "POST",
        u"/v1/me/guild/invites"_s, R"({"target":"Held#EUW"})");
    row("acceptRequest", call([id](auto &c) { return c.acceptRequest(id); }), "POST",
        u"/v1/me/guild/requests/it-7_x/accept"_s, NoBody);
    row("declineRequest", call([id](auto &c) { return c.declineRequest(id); }), "DELETE",
        u"/v1/me/guild/requests/it-7_x"_s, NoBody);
    row("setRank", call([id](auto &c) { return c.setRank(id, u"officer"_s); }), "POST",
        u"/v1/me/guild/members/it-7_x/rank"_s, R"({"rank":"officer"})");
    row("makeLeader", call([id](auto &c) { return c.makeLeader(id); }), "POST",
        u"/v1/me/guild/members/it-7_x/leader"_s, NoBody);
    row("kick", call([id](auto &c) { return c.kick(id); }), "DELETE",
        u"/v1/me/guild/members/it-7_x"_s, NoBody);
    row("donate", call([](auto &c) { return c.donate(u"arkan"_s, 12); }), "POST",
        u"/v1/me/guild/donate"_s, R"({"amount":12,"essence":"arkan"})");
    row("myInvites", call([](auto &c) { return c.myInvites(); }), "GET", u"/v1/me/guild-invites"_s,
        NoBody);
    row("declineInvite", call([number](auto &c) { return c.declineInvite(number); }), "DELETE",
        u"/v1/me/guild-invites/42"_s, NoBody);
    row("trade", call([](auto &c) { return c.trade(u"eisen"_s, u"wild"_s, 10); }), "POST",
        u"/v1/me/essences/trade"_s, R"({"amount":10,"from":"eisen","to":"wild"})");
}

} // namespace

// QtTest calls a `_data` slot once, before init() has run for any of its rows. Those slots must
// therefore not touch m_server; whatever depends on the server's address is built in the test
// itself.
class TestApiClient : public QObject
{
    Q_OBJECT

private:
    // Set only between init() and cleanup(); null outside of a running test.
    std::unique_ptr<ScriptedHttpServer> m_server;

    // Builds a new client on each call, always with the token "tok" that the header checks expect.
    // Tests that wait for the limit to expire pass a short one to stay quick.
    ApiClient client(std::chrono::milliseconds limit = ApiClient::DefaultTimeLimit) const
    {
        return ApiClient(m_server->baseUrl(), u"tok"_s, limit);
    }

private Q_SLOTS:
    // Runs before every data row, not just every test method, so scripts and recorded requests of
    // one row are gone in the next.
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        // The forge's answer must hold its list; every other operation ignores it.
        m_server->setDefaultAnswer(ScriptedAnswer::json(200, R"({"recipes":[]})"));
    }

    void cleanup() { m_server.reset(); }

    void requestShape_data() { addRequestShapeRows(); }

    void requestShape()
    {
        QFETCH(Call, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);

        // The temporary client lives until the end of this full expression and so outlasts the
        // wait. An ApiError is not caught here, because each operation is expected to succeed on
        // the default answer.
        TaskWaiter::wait(operation(client()));

        // Exactly one request, so an operation that sends a second one fails even if the last
        // request looks right.
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest sent = m_server->lastRequest();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.target, target);
        QCOMPARE(sent.header("Authorization"), "Bearer tok"_ba);
        // A null body also demands that the content type is absent; checking the body alone would
        // let a stray header through.
        if (body.isNull()) {
            QVERIFY(sent.body.isEmpty());
            QVERIFY(!sent.hasHeader("Content-Type"));
        } else {
            // A sent body that is not valid JSON parses to a null document and so differs from the
            // expected one.
            QCOMPARE(sent.header("Content-Type"), "application/json"_ba);
            // Compare as documents: key order on the wire is not part of the contract.
            QCOMPARE(QJsonDocument::fromJson(sent.body), QJsonDocument::fromJson(body));
        }
    }

    void authorization_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("header"); // null: none sent

        QTest::newRow("no token") << QString() << QByteArray();
        QTest::newRow("empty token") << u""_s << QByteArray();
        QTest::newRow("token") << u"abc.def"_s << "Bearer abc.def"_ba;
    }

    void authorization()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, header);

        TaskWaiter::wait(ApiClient(m_server->baseUrl(), token).me());
        // Presence is checked apart from the value, because a null and an empty QByteArray compare
        // equal: the value check alone would accept an empty Authorization header.
        QCOMPARE(m_server->lastRequest().hasHeader("Authorization"), !header.isNull());
        QCOMPARE(m_server->lastRequest().header("Authorization"), header);
    }

    // withToken() must hand back another client and leave the one it was called on without a
    // token.
    void withTokenKeepsAddress()
    {
        const ApiClient bare(m_server->baseUrl());
        const ApiClient authorised = bare.withToken(u"neu"_s);
        QCOMPARE(authorised.baseUrl(), bare.baseUrl());
        QCOMPARE(authorised.token(), u"neu"_s);
        QVERIFY(bare.token().isEmpty());
    }

    // Ids go into the path as one segment whatever they contain.
    void idsStayInsideTheirSegment_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("target");

        // Every slash in the id is escaped, giving a%2F..%2Fb. Left as they are, they would split
        // the id into three segments, and the ".." would cancel the "a".
        QTest::newRow("slash") << QJsonValue(u"a/../b"_s) << u"/v1/me/items/a%2F..%2Fb/equip"_s;
        QTest::newRow("query and fragment")
            << QJsonValue(u"x?y=1#z"_s) << u"/v1/me/items/x%3Fy%3D1%23z/equip"_s;
        QTest::newRow("percent and blank")
            << QJsonValue(u"5% off"_s) << u"/v1/me/items/5%25%20off/equip"_s;
        // Two dots are only special when they are the whole segment, so this id is accepted and
        // sent unchanged.
        QTest::newRow("dots inside") << QJsonValue(u"a..b"_s) << u"/v1/me/items/a..b/equip"_s;
        // A string of digits must not pass through a number on the way, or 007 would arrive as 7.
        QTest::newRow("leading zeros") << QJsonValue(u"007"_s) << u"/v1/me/items/007/equip"_s;
        // This is 2^53 + 1, the first whole number a double cannot hold. An id converted through
        // double would arrive as 9007199254740992 and name another item.
        QTest::newRow("large number")
            << QJsonValue(qint64(9007199254740993)) << u"/v1/me/items/9007199254740993/equip"_s;
    }

    void idsStayInsideTheirSegment()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, target);

        TaskWaiter::wait(client().equip(id));
        QCOMPARE(m_server->lastRequest().target, target);
    }

    // Dot segments are resolved away by URL handling, and an empty one is merged away by
    // proxies that fold "//": each would reach another endpoint.
    void idsThatCannotBeASegmentAreRefused()
    {
        // The null QString stands for the empty id, as QJsonValue turns it into an empty string.
        for (const QString &id : {u"."_s, u".."_s, QString()}) {
            const auto failure = failureOf(client().salvage(QJsonValue(id)));
            QVERIFY(failure);
            QCOMPARE(failure->code(), u"invalid_request"_s);
        }
        // Checked after all three ids: the refusal has to come before sending, not as an answer
        // from the server.
        QVERIFY(m_server->requests().isEmpty());
    }

    void failures_data()
    {
        // In all rows the status is that of the HTTP answer, or 0 if none came in time.
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QTest::newRow("code from body")
            << ScriptedAnswer::json(429, R"({"error":"Too Many Requests"})")
            << u"Too Many Requests"_s << 429 << u"Zu viele Anfragen. Bitte eine Minute warten."_s;
        // Further fields beside "error" must not disturb the reading of the code.
        QTest::newRow("server fault")
            << ScriptedAnswer::json(500, R"({"error":"internal_error","detail":1})")
            << u"internal_error"_s << 500
            << u"Fehler auf dem Server. Logs prüfen: docker compose logs api"_s;
        // Built with the JSON helper for its status and body; the content type is replaced
        // afterwards. With no code to read, the status itself becomes the code, so 404 appears
        // twice in the message.
        ScriptedAnswer html = ScriptedAnswer::json(404, "<html><body>Not Found</body></html>");
        html.contentType = "text/html";
        QTest::newRow("html body")
            << html << u"404"_s << 404 << u"Unerwarteter Fehler (404, Status 404)"_s;
        QTest::newRow("object without code")
            << ScriptedAnswer::json(502, R"({"message":"bad"})") << u"502"_s << 502
            << u"Unerwarteter Fehler (502, Status 502)"_s;
        // A null code counts as none, so the status 400 takes its place.
        QTest::newRow("null code") << ScriptedAnswer::json(400, R"({"error":null})") << u"400"_s
                                   << 400 << u"Unerwarteter Fehler (400, Status 400)"_s;
        // A numeric code is kept as text. As code and status differ here, the message shows which
        // is which: 17 first, then 409.
        QTest::newRow("numeric code") << ScriptedAnswer::json(409, R"({"error":17})") << u"17"_s
                                      << 409 << u"Unerwarteter Fehler (17, Status 409)"_s;
        // The text sits in an array and not under "error", so it must not be taken for the code.
        QTest::newRow("array body") << ScriptedAnswer::json(403, R"(["forbidden"])") << u"403"_s
                                    << 403 << u"Unerwarteter Fehler (403, Status 403)"_s;
        QTest::newRow("rejected token")
            << ScriptedAnswer::json(401, R"({"error":"unauthorized"})") << u"unauthorized"_s << 401
            << u"Anmeldung abgelaufen. Bitte neu verbinden."_s;
        QTest::newRow("connection closed")
            << ScriptedAnswer::closeConnection() << u"network"_s << 0 << NetworkMessage;
        // Ends only because failures() gives its client a limit of 300 ms.
        QTest::newRow("never answers")
            << ScriptedAnswer::neverAnswer() << u"network"_s << 0 << NetworkMessage;
        // The delay of 2 s is well past the 300 ms limit in failures(), so even a good answer with
        // status 200 must be reported as a network failure.
        ScriptedAnswer late = ScriptedAnswer::json(200, "{}");
        late.delay = 2s;
        QTest::newRow("answer after the limit") << late << u"network"_s << 0 << NetworkMessage;
    }

    void failures()
    {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, message);

        // Each row answers the same operation, me(), so what differs between rows comes from the
        // answer alone.
        m_server->script("GET", u"/v1/me"_s, answer);
        const auto failure = failureOf(client(300ms).me());
        QVERIFY(failure);
        QCOMPARE(failure->code(), code);
        QCOMPARE(failure->status(), status);
        QCOMPARE(failure->message(), message);
    }

    // A dropped connection must not make a reward claim or a trade happen twice.
    void droppedActionsAreNotResent()
    {
        m_server->script("POST", u"/v1/me/grants/claim"_s, ScriptedAnswer::closeConnection());
        const auto failure = failureOf(client().claimAll());
        QVERIFY(failure);
        QCOMPARE(failure->code(), u"network"_s);
        // The request did reach the server once before the connection closed, so the client cannot
        // know whether it took effect and must leave a retry to the caller.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void unreachableServers_data()
    {
        QTest::addColumn<QString>("baseUrl");

        // The address comes from a helper and not from m_server, which does not exist while rows
        // are being built.
        QTest::newRow("refused") << closedServerUrl();
        QTest::newRow("no host") << u"http://"_s;
        QTest::newRow("not a url") << u"http://exa mple:port"_s;
        // A well-formed URL that Qt's network access can open by itself, so it has to be turned
        // down for its scheme and not for being unreadable.
        QTest::newRow("local file") << u"file:///etc"_s;
    }

    void unreachableServers()
    {
        QFETCH(QString, baseUrl);

        // The limit keeps a row from hanging should an address be tried and stay silent.
        const auto failure = failureOf(ApiClient(baseUrl, {}, 2000ms).health());
        QVERIFY(failure);
        QCOMPARE(failure->code(), u"network"_s);
        QCOMPARE(failure->status(), 0);
    }

    // A 2xx answer never fails for its body; fields that are not there read as absent.
    void lenientSuccess_data()
    {
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << "<html>ok</html>"_ba;
        // Cut off in the middle of a string, so the document as a whole cannot be parsed and the
        // started guild must not show up.
        QTest::newRow("truncated") << "{\"guild\":{\"name\":\"Dra"_ba;
        QTest::newRow("null field") << R"({"guild":null,"grants":null})"_ba;
        QTest::newRow("wrong types") << R"({"guild":"none","grants":{"a":1}})"_ba;
    }

    void lenientSuccess()
    {
        QFETCH(QByteArray, body);

        // The default answer is replaced, so the raw request and both typed operations below all
        // receive this same body.
        m_server->setDefaultAnswer(ScriptedAnswer::json(200, body));
        const JsonNode whole = TaskWaiter::wait(client().request("GET", u"/v1/me/guild"_s));
        // Holds even for the empty and the HTML body: what cannot be read as JSON becomes an empty
        // object instead of an error.
        QVERIFY(whole.isObject());
        // A field may be absent or of another kind, such as the string "none", but must not look
        // like an object.
        QVERIFY(whole[u"guild"_s].isMissing() || !whole[u"guild"_s].isObject());
        QVERIFY(!TaskWaiter::wait(client().myGuild()).has_value());
        // An object where a list is expected, as in {"a":1}, reads as an empty list and not as one
        // entry.
        QVERIFY(TaskWaiter::wait(client().grants()).isEmpty());
    }

    // The limit also covers the body: a body cut short reads as an empty object.
    void limitExpiresWhileTheBodyIsRead()
    {
        m_server->script(
            "GET", u"/v1/me"_s,
            ScriptedAnswer::stallBody(200, R"({"displayName":"Held","riotId":"Held"})"));
        // The status 200 had already arrived, so the expired limit is not a network failure here:
        // the call succeeds with its fields empty.
        QVERIFY(TaskWaiter::wait(client(300ms).me()).displayName.isEmpty());

        m_server->script("GET", u"/v1/me/guild"_s,
                         ScriptedAnswer::stallBody(503, R"({"error":"internal_error","x":1})"));
        // With an error status the call still fails, but the code "internal_error" is lost with
        // the body, so the status 503 stands in for it.
        const auto failure = failureOf(client(300ms).myGuild());
        QVERIFY(failure);
        QCOMPARE(failure->code(), u"503"_s);
        QCOMPARE(failure->status(), 503);
    }

    // Long answers are read and converted off the interface thread, short ones at once: either
    // way the awaiting coroutine goes on where it awaited, with the same records, and what the
    // conversion finds wrong fails the operation as before.
    void answersAreConvertedAndDeliveredHere_data()
    {
        // The number of grants sets the length of the answer; the two sizes are meant to fall on
        // either side of the point where conversion moves to another thread.
        QTest::addColumn<int>("grants");
        QTest::newRow("short") << 2;
        QTest::newRow("long") << 2000;
    }

    void answersAreConvertedAndDeliveredHere()
    {
        QFETCH(int, grants);
        QJsonArray list;
        // Ids alternate between kinds: even entries get strings, odd ones numbers. Entry 0 has id
        // "g0" and amount 0, entry 1 has id 1 and amount 1, and the last amount is grants - 1, so
        // 1999 in the long row.
        for (int i = 0; i < grants; ++i)
            list.append(QJsonObject{{u"id"_s, i % 2 ? QJsonValue(i) : QJsonValue(u"g%1"_s.arg(i))},
                                    {u"essence"_s, u"wild"_s},
                                    {u"amount"_s, i}});
        m_server->script(
            "GET", u"/v1/me/grants"_s,
            ScriptedAnswer::json(
                200,
                QJsonDocument(QJsonObject{{u"grants"_s, list}}).toJson(QJsonDocument::Compact)));
        // Without its list the forge's answer could not be read, however long it is.
        m_server->script(
            "GET", u"/v1/me/forge"_s,
            ScriptedAnswer::json(200,
                                 QJsonDocument(QJsonObject{{u"recipes"_s, 7}, {u"rest"_s, list}})
                                     .toJson(QJsonDocument::Compact)));
        // Taken before anything is awaited, as the thread on which the coroutine has to continue.
        QThread *const here = QThread::currentThread();
        // The captures live in the lambda object and not in the coroutine frame, so the lambda
        // must outlast the task; as a named local it does. It returns a bool because the QTest
        // macros contain a plain return, which a coroutine does not allow.
        const auto awaitHere = [here, grants](QCoro::Task<QList<Grant>> task) -> QCoro::Task<bool> {
            const QList<Grant> read = co_await std::move(task);
            // The order matters: the size is compared before at() and last() are used, so a short
            // list gives false instead of an out-of-range access.
            co_return QThread::currentThread() == here &&read.size() == grants &&read.at(0).id
                    == QJsonValue(u"g0"_s)
                && read.at(1).id == QJsonValue(1) && read.last().amount == grants - 1
                && read.last().essence == u"wild"_s;
        };
        QVERIFY(TaskWaiter::wait(awaitHere(client().grants())));

        // "recipes" is the number 7, while "rest" only adds length. The error arises while
        // converting a good answer, so the code is internal_error but the status stays 200.
        const auto failure = failureOf(client().recipes());
        QVERIFY(failure);
        QCOMPARE(failure->code(), u"internal_error"_s);
        QCOMPARE(failure->status(), 200);
    }

    void resultFieldIsRead()
    {
        m_server->script(
            "GET", u"/v1/me/guild"_s,
            ScriptedAnswer::json(200, R"({"guild":{"name":"Drachen","myRank":"leader"}})"));
        const auto guild = TaskWaiter::wait(client().myGuild());
        // Stops the test here if no guild was read, before the optional is dereferenced below.
        QVERIFY(guild);
        QCOMPARE(guild->name, u"Drachen"_s);
        QCOMPARE(guild->myRank, u"leader"_s);
    }

    // Within the server's own origin a redirect is followed, and the new address receives
    // the token and the body exactly once.
    void redirectsWithinTheOriginAreFollowed_data()
    {
        // 307 and 308 oblige the client to repeat the method and body, so they are tried with
        // POST; 302 is tried with GET, where there is no body to keep.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("GET 302") << 302 << false;
        QTest::newRow("GET 302, absolute address") << 302 << true;
        QTest::newRow("POST 307") << 307 << false;
        QTest::newRow("POST 308, absolute address") << 308 << true;
    }

    void redirectsWithinTheOriginAreFollowed()
    {
        QFETCH(int, status);
        QFETCH(bool, absolute);
        const bool post = status != 302;
        const QByteArray method = post ? "POST" : "GET";
        const QString from = post ? u"/v1/me/essences/trade"_s : u"/v1/me"_s;
        const QString to = u"/v2/moved"_s;
        // The relative form sends just "/v2/moved"; the absolute one puts the server's own base
        // address in front, which leaves the origin the same.
        ScriptedAnswer moved = ScriptedAnswer::json(status, {});
        moved.headers
            = {{"Location", ((absolute ? m_server->baseUrl() : QString()) + to).toUtf8()}};
        m_server->script(method, from, moved);
        m_server->script(method, to, ScriptedAnswer::json(200, R"({"displayName":"Held"})"));

        if (post)
            TaskWaiter::wait(client().trade(u"feuer"_s, u"wasser"_s, 4));
        else
            QCOMPARE(TaskWaiter::wait(client().me()).displayName, u"Held"_s);

        QList<RecordedRequest> arrived;
        // The server also records the first request, the one answered with the redirect, so only
        // those for the new address are counted.
        for (const RecordedRequest &request : m_server->requests()) {
            if (request.target == to)
                arrived.append(request);
        }
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.first().method, method);
        QCOMPARE(arrived.first().header("Authorization"), "Bearer tok"_ba);
        // Compared byte for byte, unlike in requestShape(), so key order matters here: QJsonObject
        // writes its keys sorted, which gives amount, from, to.
        QCOMPARE(arrived.first().body,
                 post ? R"({"amount":4,"from":"feuer","to":"wasser"})"_ba : QByteArray());
    }

    // A redirect to another origin would carry the token there: it is refused before
    // anything is sent, as "no answer" (never as a rejected token).
    void redirectsElsewhereAreRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("where"); // "port": another server; "host": another name
        QTest::newRow("GET 302 to another port") << 302 << u"port"_s;
        QTest::newRow("POST 307 to another port") << 307 << u"port"_s;
        QTest::newRow("GET 301 to another host name") << 301 << u"host"_s;
        QTest::newRow("POST 308 to another host name") << 308 << u"host"_s;
    }

    void redirectsElsewhereAreRefused()
    {
        QFETCH(int, status);
        QFETCH(QString, where);
        // Answers 401 to everything, so a redirect that was followed would show up as
        // "unauthorized" with status 401 instead of "network" with 0.
        ScriptedHttpServer elsewhere;
        elsewhere.setDefaultAnswer(ScriptedAnswer::json(401, R"({"error":"unauthorized"})"));
        // In the host rows the target is this same server under another name, so a followed
        // redirect would land on this default answer.
        m_server->setDefaultAnswer(ScriptedAnswer::json(401, R"({"error":"unauthorized"})"));
        QUrl target(where == "port"_L1 ? elsewhere.baseUrl() : m_server->baseUrl());
        // Only the host name changes while the port stays, which shows that the name alone is
        // enough to make another origin.
        if (where == "host"_L1)
            target.setHost(u"localhost"_s);
        target.setPath(u"/v1/stolen"_s);
        const bool post = status == 307 || status == 308;
        const QString from = post ? u"/v1/me/logout"_s : u"/v1/me"_s;
        ScriptedAnswer moved = ScriptedAnswer::json(status, {});
        moved.headers = {{"Location", target.toEncoded()}};
        m_server->script(post ? "POST" : "GET", from, moved);

        // The two operations may yield different types; failureOf() gives both branches the same
        // optional, which the conditional needs.
        const auto failure = post ? failureOf(client().logout()) : failureOf(client().me());
        QVERIFY(failure);
        QCOMPARE(failure->code(), u"network"_s);
        QCOMPARE(failure->status(), 0);
        QCOMPARE(failure->message(), NetworkMessage);
        // Covers the port rows. The loop below covers the host rows, where a followed redirect
        // would reach m_server with the target /v1/stolen.
        QVERIFY(elsewhere.requests().isEmpty());
        for (const RecordedRequest &request : m_server->requests())
            QCOMPARE(request.target, from);
    }

    // Behind a TLS proxy a plain address answers with a redirect to https. Only the server
    // check, which sends no token, follows it there; a request with a token never leaves its
    // origin, nor does the check when it has one.
    void onlyTheServerCheckGoesUpToHttps_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("check"); // the server check, else health
        QTest::addColumn<bool>("followed");
        // The only row that is followed: it needs both the server check and the lack of a token,
        // and each of the others misses at least one of them.
        QTest::newRow("server check") << false << true << true;
        QTest::newRow("server check with a token") << true << true << false;
        QTest::newRow("health") << false << false << false;
        QTest::newRow("health with a token") << true << false << false;
    }

    void onlyTheServerCheckGoesUpToHttps()
    {
#ifdef Q_OS_WIN
        QSKIP("The test's TLS server needs OpenSSL, which the Windows build does not bring.");
#endif
        QFETCH(bool, withToken);
        QFETCH(bool, check);
        QFETCH(bool, followed);
        // The default ports are needed because the redirect goes from a plain address to an https
        // one that names no port.
        ScriptedHttpServer plain(80, false);
        ScriptedHttpServer secure(443, true);
        // Low ports often need special rights, so failing to get them skips the row instead of
        // failing it.
        if (!plain.isListening() || !secure.isListening())
            QSKIP("Ports 80 and 443 of 127.0.0.1 are taken or not ours to bind.");
        trustTestCertificate();
        ScriptedAnswer moved = ScriptedAnswer::json(301, {});
        moved.headers = {{"Location", "https://127.0.0.1/health"}};
        plain.script("GET", u"/health"_s, moved);
        secure.script("GET", u"/health"_s, ScriptedAnswer::json(200, R"({"lol":true})"));

        const ApiClient api(plain.baseUrl(), withToken ? u"tok"_s : QString(), 2000ms);
        if (followed) {
            const ApiClient::CheckedServer checked = TaskWaiter::wait(api.checkServer());
            // The check reports the origin it ended up at, without the /health path, so the result
            // can serve as a base address.
            QCOMPARE(checked.baseUrl, u"https://127.0.0.1"_s);
            QVERIFY(checked.health.lol);
            QCOMPARE(secure.requests().size(), 1);
        } else {
            const auto failure = check ? failureOf(api.checkServer()) : failureOf(api.health());
            QVERIFY(failure);
            QCOMPARE(failure->code(), u"network"_s);
            // Shows that the redirect was refused before a request went out, not that its answer
            // was thrown away.
            QVERIFY(secure.requests().isEmpty());
        }
        // Holds whether or not the redirect is followed: the plain address is asked exactly once.
        QCOMPARE(plain.requests().size(), 1);
    }

    // Without a redirect the server check answers for the address it was given.
    void serverCheckKeepsItsAddress()
    {
        m_server->script("GET", u"/health"_s, ScriptedAnswer::json(200, R"({"tft":true})"));
        const ApiClient::CheckedServer checked
            = TaskWaiter::wait(ApiClient(m_server->baseUrl()).checkServer());
        // The address must come back unchanged, so a caller can store the result whether or not
        // there was a redirect.
        QCOMPARE(checked.baseUrl, m_server->baseUrl());
        QVERIFY(checked.health.tft);
        QVERIFY(!m_server->lastRequest().hasHeader("Authorization"));
    }

    // Requests of one client may overlap, and a client may go away while they run, also
    // while a request follows a redirect that arrives after the client has gone.
    void overlappingRequestsOutliveTheirClient_data()
    {
        QTest::addColumn<bool>("redirected");
        QTest::newRow("answered") << false;
        QTest::newRow("redirected") << true;
    }

    void overlappingRequestsOutliveTheirClient()
    {
        QFETCH(bool, redirected);
        ScriptedAnswer slow = ScriptedAnswer::json(200, R"({"displayName":"Held"})");
        // The final answer moves to /v1/me/ and a redirect takes over /v1/me. The delay set below
        // then holds back the redirect, so it arrives after the client has gone.
        if (redirected) {
            m_server->script("GET", u"/v1/me/"_s, slow);
            slow = ScriptedAnswer::json(307, {});
            slow.headers = {{"Location", "/v1/me/"}};
        }
        slow.delay = 100ms;
        m_server->script("GET", u"/v1/me"_s, slow);
        m_server->script("GET", u"/v1/content/classes"_s,
                         ScriptedAnswer::json(200, R"({"classes":[{"id":"mage"}]})"));

        // On the heap so that it can be destroyed at a chosen moment while its requests are still
        // running.
        auto dying = std::make_unique<ApiClient>(client());
        // QCoro tasks start as soon as they are called, so both requests are under way before the
        // client is reset.
        auto me = dying->me();
        auto classes = dying->classes();
        dying.reset();

        // Awaited first although started second: its answer has no delay, so it need not wait for
        // the slower me().
        QCOMPARE(TaskWaiter::wait(std::move(classes)).classes.size(), 1);
        QCOMPARE(TaskWaiter::wait(std::move(me)).displayName, u"Held"_s);
        // The token went along on the redirect, copied before the client went.
        for (const RecordedRequest &request : m_server->requests())
            QCOMPARE(request.header("Authorization"), "Bearer tok"_ba);
    }
};

// Provides main() with a QCoreApplication, whose event loop the network code needs, and no
// display. The moc file is included after it because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same file.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_apiclient.moc"
