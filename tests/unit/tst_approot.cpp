/*
 * Drives AppRoot through its screens (loading, setup, class choice, main) against a scripted HTTP
 * server and a fake host that holds the settings files and the credential. A test prepares server
 * and host first, builds the root on that host, then runs start(), onLinked(), onLogout() or
 * endRun() to its end with TaskWaiter. What counts afterwards is the screen and error of the root,
 * what the host still stores, and which requests the server recorded. Tests that need a running
 * session get it from openSession(), and those about a lost one often start a second root on the
 * same host.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "ClosedPort.h"
#include "CredentialMessages.h"
#include "FakeHostBridge.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Screen = AppRoot::Screen;
using Operation = FakeHostBridge::Operation;
using Kind = CredentialError::Kind;

namespace {

// The two players differ only in classId: with an id the root goes to the main screen, with null
// to the class choice.
const QByteArray PlayerWithClass
    = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW","classId":"warden"})";
const QByteArray PlayerWithoutClass
    = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW","classId":null})";
// One class here and two essence kinds below; opensTheSavedSession() compares these counts, so a
// new entry means changing the numbers there.
const QByteArray Catalogue
    = R"({"archetypes":[{"id":"tank","name":"Tank"}],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray EssenceKinds
    = R"({"essences":[{"id":"eisen","name":"Eisen"},{"id":"wild","name":"Wild"}]})";

// The expected texts are spelled out instead of being asked from the code under test, so a changed
// wording fails here.
const QString Unauthorized = u"Anmeldung abgelaufen. Bitte neu verbinden."_s;
const QString ServerFault = u"Fehler auf dem Server. Logs prüfen: docker compose logs api"_s;
const QString Unreachable
    = u"Server nicht erreichbar. Läuft er, und ist API_BIND in der .env gesetzt?"_s;
// Serves both as the text of the fake failure and as input for the expected message, so the two
// sides cannot drift apart.
const QString NoServiceText
    = u"The name org.freedesktop.secrets was not provided by any .service files"_s;

// A host whose desktop has no credential store at all.
void withoutStore(FakeHostBridge &host)
{
    // Reading matters at start, writing when linking, deleting when a token is dropped. The
    // settings operations are left out and keep working, which is why an address can still be
    // saved.
    for (Operation operation :
         {Operation::ReadCredential, Operation::WriteCredential, Operation::DeleteCredential})
        host.failWith(operation, Kind::NoStore, NoServiceText);
}

// The requests that logged a token out.
QList<QByteArray> logoutsOf(const ScriptedHttpServer &server)
{
    // Holds the whole header value, such as "Bearer t", so a comparison also shows which token was
    // logged out and how often.
    QList<QByteArray> tokens;
    for (const RecordedRequest &request : server.requests()) {
        if (request.method == "POST" && request.target == "/v1/me/logout"_L1)
            tokens.append(request.header("authorization"));
    }
    return tokens;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once for each of its rows. Tests share no fields; each
// builds its own host and servers, so their order does not matter.
class TestAppRoot : public QObject
{
    Q_OBJECT

private:
    // A host with the given saved settings; the address may point at `server`.
    static void save(FakeHostBridge &host, std::optional<QString> serverUrl,
                     std::optional<QString> token)
    {
        // Replaces the whole settings file. A missing address leaves the key out instead of
        // storing an empty string, and the token goes to the credential, not into the file.
        QJsonObject file;
        if (serverUrl)
            file.insert(u"serverUrl"_s, *serverUrl);
        host.files.insert(u"settings.json"_s, file);
        // No value means that no credential exists, which is a different state from a stored empty
        // string.
        host.credential = std::move(token);
    }

    // The three answers of a session; `failing` replaces the one of its path.
    static void scriptSession(ScriptedHttpServer &server, const QByteArray &player,
                              const QHash<QString, ScriptedAnswer> &failing = {})
    {
        const QList<QPair<QString, ScriptedAnswer>> answers{
            {u"/v1/me"_s, ScriptedAnswer::json(200, player)},
            {u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue)},
            {u"/v1/content/essences"_s, ScriptedAnswer::json(200, EssenceKinds)},
        };
        // A path found in `failing` gets that answer, the others keep the good one: {"/v1/me":
        // 401} spoils the player and leaves both lists intact. A key that is none of the three
        // paths is never looked up and so has no effect.
        for (const auto &[path, answer] : answers)
            server.script("GET", path, failing.value(path, answer));
    }

    // A root on the main screen of a saved session, with the server and host it uses.
    struct OpenSession {
        // Members are destroyed in reverse order, so the root goes first, while the host and the
        // server it uses still exist. Keep it last.
        ScriptedHttpServer server;
        FakeHostBridge host;
        std::unique_ptr<AppRoot> root;
    };
    // Gives null when the main screen was not reached. Callers must check that with QVERIFY,
    // because only a check in the test itself can end the test.
    static std::unique_ptr<OpenSession> openSession()
    {
        // Allocated on the heap because the root is built on the host inside it: handing over the
        // pointer leaves the host where it is.
        auto session = std::make_unique<OpenSession>();
        scriptSession(session->server, PlayerWithClass);
        save(session->host, session->server.baseUrl(), u"t"_s);
        session->root = std::make_unique<AppRoot>(session->host);
        TaskWaiter::wait(session->root->start());
        return session->root->screen() == Screen::Main ? std::move(session) : nullptr;
    }

    // A missing file or key yields an empty string, so a comparison with a real address fails
    // instead of crashing.
    static QString savedUrl(const FakeHostBridge &host)
    {
        return host.files.value(u"settings.json"_s).value(u"serverUrl"_s).toString();
    }

private Q_SLOTS:
    void startsOnSetupWithoutACompleteSession_data();
    void startsOnSetupWithoutACompleteSession();
    void opensTheSavedSession_data();
    void opensTheSavedSession();
    void sessionRequestsAreInFlightTogether();
    void failedLoadEndsOnSetup_data();
    void failedLoadEndsOnSetup();
    void firstFailureDecidesWithoutWaitingForTheRest();
    void requestLeftRunningFollowsItsRedirect();
    void unreadableSettingsEndOnSetup();
    void unreadableCredentialStorageKeepsTheAddress_data();
    void unreadableCredentialStorageKeepsTheAddress();
    void rejectedTokenThatCannotBeDeletedStillEndsOnSetup();
    void redirectElsewhereKeepsTheToken();
    void linkingSavesThenLoads();
    void failedLoadAfterLinkingTellsTheShownSetupScreen();
    void failedSaveWhileLinkingReachesTheSetupScreen_data();
    void failedSaveWhileLinkingReachesTheSetupScreen();
    void linkingWithoutAStoreKeepsTheSessionForTheRun();
    void clearTextTokenWithoutAStoreOpensAMemorySession();
    void classChangeAndChoice();
    void logoutKeepsTheAddressAndForgetsTheToken();
    void logoutEndsOnSetupEvenWhenTheTokenCannotBeDeleted();
};

// Each row lacks a usable half of the session. An empty token counts as none, even though the
// credential exists.
void TestAppRoot::startsOnSetupWithoutACompleteSession_data()
{
    QTest::addColumn<std::optional<QString>>("serverUrl");
    QTest::addColumn<std::optional<QString>>("token");

    QTest::newRow("nothing saved") << std::optional<QString>() << std::optional<QString>();
    QTest::newRow("address only") << std::optional(u"http://a:3000"_s) << std::optional<QString>();
    QTest::newRow("token only") << std::optional<QString>() << std::optional(u"t"_s);
    QTest::newRow("empty token") << std::optional(u"http://a:3000"_s) << std::optional(u""_s);
}

void TestAppRoot::startsOnSetupWithoutACompleteSession()
{
    QFETCH(std::optional<QString>, serverUrl);
    QFETCH(std::optional<QString>, token);
    FakeHostBridge host;
    save(host, serverUrl, token);
    AppRoot root(host);
    // Building the root decides nothing yet; the screen leaves loading only through start().
    QCOMPARE(root.screen(), Screen::Loading);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    // An address without a token is still offered on the setup screen. The error stays empty,
    // since a session that was never complete is not a failure.
    QCOMPARE(root.serverUrl(), serverUrl.value_or(QString()));
    QCOMPARE(root.error(), QString());
    QVERIFY(!root.hasSession());
}

// The last row covers an id that is present but empty: it leads to the class choice just like
// null.
void TestAppRoot::opensTheSavedSession_data()
{
    QTest::addColumn<QByteArray>("player");
    QTest::addColumn<Screen>("screen");

    QTest::newRow("player with a class") << PlayerWithClass << Screen::Main;
    QTest::newRow("player without a class") << PlayerWithoutClass << Screen::Class;
    QTest::newRow("empty class id")
        << QByteArray(R"({"id":"p1","displayName":"Ayla","classId":""})") << Screen::Class;
}

void TestAppRoot::opensTheSavedSession()
{
    QFETCH(QByteArray, player);
    ScriptedHttpServer server;
    scriptSession(server, player);
    FakeHostBridge host;
    save(host, server.baseUrl(), u"secret-token"_s);
    AppRoot root(host);
    QSignalSpy screenChanges(&root, &AppRoot::screenChanged);

    TaskWaiter::wait(root.start());
    // Compares with the "screen" column of the current row.
    QTEST(root.screen(), "screen");
    QCOMPARE(screenChanges.size(), 1); // straight from loading, nothing in between
    QVERIFY(root.hasSession());
    QCOMPARE(root.api()->baseUrl(), server.baseUrl());
    QCOMPARE(root.me()->displayName, u"Ayla"_s);
    QCOMPARE(root.classes()->classes.size(), 1);
    QCOMPARE(root.essences().size(), 2);
    // One request for the player, one for the classes, one for the essence kinds; a repeated or
    // extra request would break the count.
    QCOMPARE(server.requests().size(), 3);
    for (const RecordedRequest &request : server.requests())
        QCOMPARE(request.header("authorization"), "Bearer secret-token");
}

void TestAppRoot::sessionRequestsAreInFlightTogether()
{
    // None of the three ever answers: all of them can only arrive when none waits for another.
    ScriptedHttpServer server;
    // No path is scripted here, so the default applies to whatever the root asks for.
    server.setDefaultAnswer(ScriptedAnswer::neverAnswer());
    FakeHostBridge host;
    save(host, server.baseUrl(), u"t"_s);
    // The long limit keeps the requests from timing out while the test polls for them.
    AppRoot root(host, 60s);

    // Not waited for, because with a silent server the load would not end in time. QTRY_COMPARE
    // keeps the event loop running instead, so the requests can go out.
    root.start();
    QTRY_COMPARE(server.requests().size(), 3);
    QStringList targets;
    for (const RecordedRequest &request : server.requests())
        targets.append(request.target);
    // Requests sent together may arrive in any order, so they are sorted before the comparison.
    targets.sort();
    QCOMPARE(targets,
             (QStringList{u"/v1/content/classes"_s, u"/v1/content/essences"_s, u"/v1/me"_s}));
    QCOMPARE(root.screen(), Screen::Loading);
}

// The status alone decides about the token: a 401 deletes it whichever of the paths it comes from
// and whatever code it carries, while a 500, a dropped connection or a spoilt body keeps it. The
// code only shapes the message, so "forbidden_thing" with 401 reads "Unerwarteter Fehler
// (forbidden_thing, Status 401)".
void TestAppRoot::failedLoadEndsOnSetup_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tokenKept");

    QTest::newRow("rejected token")
        << u"/v1/me"_s << ScriptedAnswer::json(401, R"({"error":"unauthorized"})") << Unauthorized
        << false;
    QTest::newRow("401 with another code deletes too")
        << u"/v1/content/classes"_s << ScriptedAnswer::json(401, R"({"error":"forbidden_thing"})")
        << u"Unerwarteter Fehler (forbidden_thing, Status 401)"_s << false;
    // One failed request is enough to lose the session, even though the player and the classes
    // load.
    QTest::newRow("only the essence list fails")
        << u"/v1/content/essences"_s << ScriptedAnswer::json(500, R"({"error":"internal"})")
        << u"Unerwarteter Fehler (internal, Status 500)"_s << true;
    QTest::newRow("connection dropped")
        << u"/v1/me"_s << ScriptedAnswer::closeConnection() << Unreachable << true;
    // Answers of 200 that a broken server or proxy spoilt: the session cannot be used.
    QTest::newRow("unreadable player")
        << u"/v1/me"_s << ScriptedAnswer::json(200, "{\"id\":\"p1\",\"displayN") << ServerFault
        << true;
    QTest::newRow("catalogue without classes")
        << u"/v1/content/classes"_s << ScriptedAnswer::json(200, "") << ServerFault << true;
    // The name is present but is an array instead of a string; one bad entry spoils the whole
    // catalogue.
    QTest::newRow("a class without its name")
        << u"/v1/content/classes"_s
        << ScriptedAnswer::json(200, R"({"classes":[{"id":"warden","name":["Wächter"]}]})")
        << ServerFault << true;
    QTest::newRow("no essence kinds")
        << u"/v1/content/essences"_s << ScriptedAnswer::json(200, R"({"essences":"eisen"})")
        << ServerFault << true;
}

void TestAppRoot::failedLoadEndsOnSetup()
{
    QFETCH(QString, path);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(bool, tokenKept);
    ScriptedHttpServer server;
    scriptSession(server, PlayerWithClass, {{path, answer}});
    FakeHostBridge host;
    save(host, server.baseUrl(), u"t"_s);
    AppRoot root(host);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    QTEST(root.error(), "message");
    QVERIFY(!root.hasSession());
    // Holds also in the rows where the essence request itself succeeds: a failed load publishes no
    // part of its results.
    QVERIFY(root.essences().isEmpty());
    QCOMPARE(host.credential.has_value(), tokenKept);
    // Whatever happens to the token, the address survives both in the file and in the root, so the
    // player need not type it again.
    QCOMPARE(savedUrl(host), server.baseUrl());
    QCOMPARE(root.serverUrl(), server.baseUrl());
}

void TestAppRoot::firstFailureDecidesWithoutWaitingForTheRest()
{
    ScriptedHttpServer server;
    // Arrives 300 ms after its request, well after the immediate 503. Had it been the first
    // failure, it would have deleted the token.
    ScriptedAnswer late = ScriptedAnswer::json(401, R"({"error":"unauthorized"})");
    late.delay = 300ms;
    scriptSession(server, PlayerWithClass,
                  {{u"/v1/me"_s, ScriptedAnswer::neverAnswer()},
                   {u"/v1/content/classes"_s, late},
                   {u"/v1/content/essences"_s, ScriptedAnswer::json(503, "{}")}});
    FakeHostBridge host;
    save(host, server.baseUrl(), u"t"_s);
    // A limit far beyond the wait below: the root must not wait for the silent request.
    AppRoot root(host, 60s);

    root.start();
    QTRY_COMPARE(root.screen(), Screen::Setup);
    // The body "{}" carries no error code, so the status stands in for it and 503 appears twice.
    QCOMPARE(root.error(), u"Unerwarteter Fehler (503, Status 503)"_s);
    // The later 401 is disregarded: the token stays.
    QTest::qWait(500);
    // The 500 ms wait outlasts the 300 ms delay, so the 401 had time to arrive and could have
    // changed the message or the credential.
    QCOMPARE(root.error(), u"Unerwarteter Fehler (503, Status 503)"_s);
    QVERIFY(host.credential);
}

// The load settles at its first failure and its client goes; a request still running then
// follows its redirect on what it took of the client when it started.
void TestAppRoot::requestLeftRunningFollowsItsRedirect()
{
    ScriptedHttpServer server;
    // The delay puts the redirect behind the essence failure: the 500 ends the load at once, the
    // 307 comes 300 ms later, when the load is already settled.
    ScriptedAnswer moved = ScriptedAnswer::json(307, {});
    // A relative target stays on the same server, so the redirect may be followed. The trailing
    // slash makes it a path of its own, which needs its own script below.
    moved.headers = {{"Location", "/v1/me/"}};
    moved.delay = 300ms;
    scriptSession(
        server, PlayerWithClass,
        {{u"/v1/me"_s, moved},
         {u"/v1/content/essences"_s, ScriptedAnswer::json(500, R"({"error":"internal_error"})")}});
    server.script("GET", u"/v1/me/"_s, ScriptedAnswer::json(200, PlayerWithClass));
    FakeHostBridge host;
    save(host, server.baseUrl(), u"t"_s);
    AppRoot root(host, 5s);

    root.start();
    QTRY_COMPARE(root.screen(), Screen::Setup);
    QCOMPARE(root.error(), ApiError(u"internal_error"_s, 500).message());
    // The screen has already settled, so only the server's record can show that the redirect was
    // followed; the test polls until it appears.
    QTRY_VERIFY(std::any_of(server.requests().cbegin(), server.requests().cend(),
                            [](const RecordedRequest &r) { return r.target == u"/v1/me/"_s; }));
    // The redirected request still carries the token, although the client that started it is gone.
    QCOMPARE(server.lastRequest().header("Authorization"), "Bearer t"_ba);
    // Its good answer comes too late to reopen the session.
    QCOMPARE(root.screen(), Screen::Setup);
}

void TestAppRoot::unreadableSettingsEndOnSetup()
{
    FakeHostBridge host;
    // Opening the settings fails before an address or token can be read, so the host's own text is
    // all there is to show.
    host.failWith(Operation::OpenStore, u"Permission denied"_s);
    AppRoot root(host);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    QCOMPARE(root.error(), u"Permission denied"_s);
}

void TestAppRoot::unreadableCredentialStorageKeepsTheAddress_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("serverUrl");
    QTest::addColumn<QString>("error");

    const QString address = u"http://game.example:3000"_s;
    // Three failures times two addresses make six rows; "no store" gives "no store, address saved"
    // and "no store, first start". The second kind expects an empty error.
    for (const auto &[name, kind, text] :
         {std::tuple{"no store", Kind::NoStore, NoServiceText},
          std::tuple{"unlock cancelled", Kind::Refused, u"The operation was cancelled"_s},
          std::tuple{"other", Kind::Other, u"Unknown error"_s}}) {
        const QString why = CredentialMessages::text(CredentialError(kind, text));
        QTest::addRow("%s, address saved", name) << kind << text << address << why;
        // A first start has nothing to explain yet: linking will tell.
        QTest::addRow("%s, first start", name) << kind << text << QString() << QString();
    }
}

void TestAppRoot::unreadableCredentialStorageKeepsTheAddress()
{
    QFETCH(Kind, kind);
    QFETCH(QString, systemText);
    QFETCH(QString, serverUrl);
    FakeHostBridge host;
    // The table writes a missing address as an empty string; it is turned back into no value so
    // that the key is absent from the file.
    save(host, serverUrl.isEmpty() ? std::nullopt : std::optional(serverUrl), std::nullopt);
    host.failWith(Operation::ReadCredential, kind, systemText);
    AppRoot root(host);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    QCOMPARE(root.serverUrl(), serverUrl);
    QTEST(root.error(), "error");
}

void TestAppRoot::rejectedTokenThatCannotBeDeletedStillEndsOnSetup()
{
    ScriptedHttpServer server;
    scriptSession(server, PlayerWithClass,
                  {{u"/v1/me"_s, ScriptedAnswer::json(401, R"({"error":"unauthorized"})")}});
    FakeHostBridge host;
    save(host, server.baseUrl(), u"t"_s);
    // The 401 makes the root delete the token, and this makes the deletion fail.
    host.failWith(Operation::DeleteCredential, u"keyring locked"_s);
    AppRoot root(host);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    // The rejected login is what the player reads, not "keyring locked". After a logout it is the
    // other way round, because there the failed deletion is the only thing to report.
    QCOMPARE(root.error(), Unauthorized);
}

// The server sends the player's own request to another server, which would reject the
// token: the redirect is refused before the token leaves, and a request without an answer
// is no reason to forget the token.
void TestAppRoot::redirectElsewhereKeepsTheToken()
{
    ScriptedHttpServer server;
    ScriptedHttpServer elsewhere;
    // Would reject whatever reaches it, so following the redirect would show up as a deleted
    // token.
    elsewhere.setDefaultAnswer(ScriptedAnswer::json(401, R"({"error":"unauthorized"})"));
    ScriptedAnswer moved = ScriptedAnswer::json(302, {});
    // An absolute address, because a relative one would lead back to the first server.
    moved.headers = {{"Location", (elsewhere.baseUrl() + u"/v1/me"_s).toUtf8()}};
    scriptSession(server, PlayerWithClass, {{u"/v1/me"_s, moved}});
    FakeHostBridge host;
    save(host, server.baseUrl(), u"t"_s);
    AppRoot root(host);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    // A refused redirect counts as no answer at all, hence the same text as for a dead server.
    QCOMPARE(root.error(), Unreachable);
    QCOMPARE(host.credential, std::optional<QString>(u"t"_s));
    QVERIFY(elsewhere.requests().isEmpty());
}

void TestAppRoot::linkingSavesThenLoads()
{
    ScriptedHttpServer server;
    scriptSession(server, PlayerWithoutClass);
    FakeHostBridge host;
    AppRoot root(host);
    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Setup);
    // Drops the calls made by start(), so that the list below begins with those of the linking.
    host.calls.clear();

    TaskWaiter::wait(root.onLinked(server.baseUrl(), u"fresh"_s));
    // The address is set, then the credential written, and only then the settings saved, so a
    // refused credential comes up before the file is written. Calls after these three are left
    // open.
    QCOMPARE(host.calls.mid(0, 3),
             (QStringList{u"storeSet serverUrl"_s, u"writeCredential"_s, u"storeSave"_s}));
    QCOMPARE(savedUrl(host), server.baseUrl());
    QCOMPARE(host.credential, std::optional(u"fresh"_s));
    QCOMPARE(root.serverUrl(), server.baseUrl());
    QCOMPARE(root.error(), QString());
    QCOMPARE(root.screen(), Screen::Class);
    // The load already uses the token just linked.
    QCOMPARE(server.lastRequest().header("authorization"), "Bearer fresh");
}

void TestAppRoot::failedLoadAfterLinkingTellsTheShownSetupScreen()
{
    // Nothing listens at this address, so every load fails without an answer.
    const QString dead = closedServerUrl();
    FakeHostBridge host;
    save(host, dead, u"old"_s);
    AppRoot root(host);
    TaskWaiter::wait(root.start());
    QCOMPARE(root.error(), Unreachable);
    // Created after the first start, so it counts only what the linking reports.
    QSignalSpy messages(&root, &AppRoot::setupMessage);

    // The same failure again: the shown setup screen must still hear of it.
    TaskWaiter::wait(root.onLinked(dead, u"new"_s));
    QCOMPARE(root.screen(), Screen::Setup);
    QCOMPARE(root.error(), Unreachable);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), Unreachable);
    // The new token replaced the old one before the load, and a server that cannot be reached is
    // no reason to delete it.
    QCOMPARE(host.credential, std::optional(u"new"_s));
}

// A row without a kind stands for a failure outside the credential storage. A missing store is not
// among the rows, since linking goes on without one.
void TestAppRoot::failedSaveWhileLinkingReachesTheSetupScreen_data()
{
    QTest::addColumn<Operation>("failing");
    QTest::addColumn<std::optional<Kind>>("kind");

    QTest::newRow("unlock cancelled") << Operation::WriteCredential << std::optional(Kind::Refused);
    QTest::newRow("credential storage fails")
        << Operation::WriteCredential << std::optional(Kind::Other);
    QTest::newRow("settings file cannot be written")
        << Operation::StoreSave << std::optional<Kind>();
}

void TestAppRoot::failedSaveWhileLinkingReachesTheSetupScreen()
{
    QFETCH(Operation, failing);
    QFETCH(std::optional<Kind>, kind);
    ScriptedHttpServer server;
    server.script("POST", u"/v1/me/logout"_s, ScriptedAnswer::json(200, "{}"));
    FakeHostBridge host;
    AppRoot root(host);
    TaskWaiter::wait(root.start());
    // A credential failure needs its kind, which later picks the handler; the settings failure has
    // only a text.
    if (kind)
        host.failWith(failing, *kind, u"The operation was cancelled"_s);
    else
        host.failWith(failing, u"No space left on device"_s);

    // onLinked() must end in an exception. A credential failure has to arrive as CredentialError
    // with its kind intact; a plain HostError is accepted only in the row without a kind. If
    // nothing is thrown, QFAIL ends the test.
    try {
        TaskWaiter::wait(root.onLinked(server.baseUrl(), u"t"_s));
        QFAIL("the failure must reach the setup screen");
    } catch (const CredentialError &failure) {
        QCOMPARE(std::optional(failure.kind()), kind);
    } catch (const HostError &) {
        QVERIFY(!kind);
    }
    QCOMPARE(root.screen(), Screen::Setup);
    // The failed linking leaves no trace in the root: neither its address nor a session held in
    // memory.
    QCOMPARE(root.serverUrl(), QString());
    QVERIFY(!root.sessionOnlyInMemory());
    // The token is no use to anyone now: the server forgets it before the player hears why.
    QCOMPARE(logoutsOf(server), QList<QByteArray>{"Bearer t"});
    // The logout is the only request, so no load was tried with a token that could not be saved.
    QCOMPARE(server.requests().size(), 1);
}

void TestAppRoot::linkingWithoutAStoreKeepsTheSessionForTheRun()
{
    ScriptedHttpServer server;
    scriptSession(server, PlayerWithoutClass);
    server.script("POST", u"/v1/me/logout"_s, ScriptedAnswer::json(200, "{}"));
    FakeHostBridge host;
    withoutStore(host);
    AppRoot root(host);
    TaskWaiter::wait(root.start());
    QCOMPARE(root.error(), QString()); // nothing to explain before the first link

    // Unlike a refused or otherwise failing storage, a missing store does not make linking throw:
    // the session opens and lives in memory.
    TaskWaiter::wait(root.onLinked(server.baseUrl(), u"secret-3"_s));
    QCOMPARE(root.screen(), Screen::Class);
    QVERIFY(root.sessionOnlyInMemory());
    QCOMPARE(root.api()->token(), u"secret-3"_s);
    QCOMPARE(root.error(), QString());
    // The screen that follows says it once.
    QCOMPARE(root.takeNote(), CredentialMessages::memorySessionNote());
    QCOMPARE(root.takeNote(), QString());
    QVERIFY(!host.credential);
    // The file holds the address and nothing else; the token is not written there as a substitute
    // for the store.
    QCOMPARE(host.files.value(u"settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, server.baseUrl()}}));
    // While the program runs the token is in use and must not be logged out.
    QVERIFY(logoutsOf(server).isEmpty());

    // The program ends: nobody can use the token again, so the server forgets it.
    TaskWaiter::wait(root.endRun(2s));
    QCOMPARE(logoutsOf(server), QList<QByteArray>{"Bearer secret-3"});

    // The next start shows the saved address and why the player must link again.
    AppRoot restarted(host);
    TaskWaiter::wait(restarted.start());
    QCOMPARE(restarted.screen(), Screen::Setup);
    QCOMPARE(restarted.serverUrl(), server.baseUrl());
    // The same read failure gave no error at the first start. Now an address is saved, so a
    // session is missing and the reason is shown.
    QCOMPARE(restarted.error(),
             CredentialMessages::text(CredentialError(Kind::NoStore, NoServiceText)));
}

void TestAppRoot::clearTextTokenWithoutAStoreOpensAMemorySession()
{
    ScriptedHttpServer server;
    scriptSession(server, PlayerWithClass);
    FakeHostBridge host;
    withoutStore(host);
    // The token lies in the settings file itself, next to the address, while the host has no store
    // to move it to.
    host.files.insert(u"settings.json"_s,
                      QJsonObject{{u"serverUrl"_s, server.baseUrl()}, {u"token"_s, u"clear"_s}});
    AppRoot root(host);

    TaskWaiter::wait(root.start());
    QCOMPARE(root.screen(), Screen::Main);
    QVERIFY(root.sessionOnlyInMemory());
    QCOMPARE(root.takeNote(), CredentialMessages::memorySessionNote());
    // The token leaves the file even though the store could not take it; from here on it exists
    // only in memory.
    QCOMPARE(host.files.value(u"settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, server.baseUrl()}}));

    // A session in the credential storage is left alone at the end.
    const auto stored = openSession();
    QVERIFY(stored);
    QVERIFY(!stored->root->sessionOnlyInMemory());
    QCOMPARE(stored->root->takeNote(), QString());
    TaskWaiter::wait(stored->root->endRun(2s));
    QVERIFY(logoutsOf(stored->server).isEmpty());
}

void TestAppRoot::classChangeAndChoice()
{
    const auto session = openSession();
    QVERIFY(session);
    AppRoot &root = *session->root;

    root.onChangeClass();
    QCOMPARE(root.screen(), Screen::Class);
    // A changed copy stands in for the record the class choice hands back; the root's own record
    // changes only through onChosen().
    Me chosen = *root.me();
    chosen.classId = u"ranger"_s;
    root.onChosen(chosen);
    QCOMPARE(root.screen(), Screen::Main);
    // classId is a JSON value, since it can also be null, so the expected text is wrapped to
    // match.
    QCOMPARE(root.me()->classId, QJsonValue(u"ranger"_s));

    Me refreshed = *root.me();
    // Changes a field other than the class, to show that replaceMe() swaps the record and that
    // opening the class choice again does not bring back an older one.
    refreshed.restedMatches = 3;
    root.replaceMe(refreshed);
    root.onChangeClass();
    QCOMPARE(root.me()->restedMatches, 3); // the picker starts from the current record
}

void TestAppRoot::logoutKeepsTheAddressAndForgetsTheToken()
{
    const auto session = openSession();
    QVERIFY(session);
    AppRoot &root = *session->root;
    FakeHostBridge &host = session->host;

    TaskWaiter::wait(root.onLogout());
    // A logout asked for by the player is no failure, so the setup screen opens with the address
    // filled in and without an error.
    QCOMPARE(root.screen(), Screen::Setup);
    QVERIFY(!root.hasSession());
    QVERIFY(!host.credential);
    QCOMPARE(savedUrl(host), session->server.baseUrl());
    QCOMPARE(root.serverUrl(), session->server.baseUrl());
    QCOMPARE(root.error(), QString());
    QCOMPARE(root.essences().size(), 2); // kept until the next load replaces them
    QVERIFY(root.classes());

    // Nothing is left that a new start could log in with.
    AppRoot restarted(host);
    TaskWaiter::wait(restarted.start());
    QCOMPARE(restarted.screen(), Screen::Setup);
    QCOMPARE(restarted.serverUrl(), session->server.baseUrl());
}

void TestAppRoot::logoutEndsOnSetupEvenWhenTheTokenCannotBeDeleted()
{
    const auto session = openSession();
    QVERIFY(session);
    AppRoot &root = *session->root;
    FakeHostBridge &host = session->host;
    // Set only after the session is open, so that nothing but the logout meets it.
    host.failWith(Operation::DeleteCredential, u"keyring locked"_s);

    TaskWaiter::wait(root.onLogout());
    QCOMPARE(root.screen(), Screen::Setup);
    QVERIFY(!root.hasSession());
    // A failure given without a kind is worded as Kind::Other. The session is closed all the same,
    // but the player learns that the token is still stored.
    QCOMPARE(root.error(),
             CredentialMessages::text(CredentialError(Kind::Other, u"keyring locked"_s)));
}

// Runs the tests with an event loop but without a GUI. The class is declared in a .cpp file, so
// its generated meta-object code has to be included at the end.
QTEST_GUILESS_MAIN(TestAppRoot)
#include "tst_approot.moc"
