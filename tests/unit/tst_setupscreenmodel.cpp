/*
 * Drives the setup screen's model from the server check through consent and account to a linked
 * session, by Riot ID, profile icon or browser sign-on. A Fixture joins the model to a scripted
 * HTTP server, a fake host that records opened addresses and the saved credential, an application
 * root and a hand-moved clock. Tests script the answers, start an action, wait for its task and
 * then compare the model, the root, the host and the requests received. Sign-on polling outlives
 * its task: tests wait until the clock has a sleeper before they move it, since a sleep counts
 * from the moment it begins.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "ClosedPort.h"
#include "CredentialMessages.h"
#include "FakeHostBridge.h"
#include "ManualClock.h"
#include "ScriptedHttpServer.h"
#include "SetupScreenModel.h"
#include "TaskWaiter.h"
#include "TestCertificate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Step = SetupScreenModel::Step;
using Kind = CredentialError::Kind;

namespace {

// No linkMode is sent here, and the model then reports "open".
const QByteArray OpenHealth = R"({"lol":true,"tft":true})";
const QByteArray IconHealth = R"({"lol":true,"tft":false,"linkMode":"icon"})";
const QByteArray SignOnHealth = R"({"lol":false,"tft":true,"linkMode":"rso"})";
// The icon number 7 and the 10 minutes come back in the texts that iconCheck compares.
const QByteArray Challenge
    = R"({"challengeId":"c-1","iconId":7,"iconUrl":"https://ddragon.leagueoflegends.com/cdn/img/profileicon/7.png","expiresInMinutes":10})";
const QByteArray Linked = R"({"token":"fresh-token"})";
// With classId null a loaded session ends on Screen::Class, which the tests take as the sign that
// linking went all the way through.
const QByteArray Player = R"({"id":"p1","displayName":"Lumo","classId":null})";
// The least a session opens with: one class, one essence kind.
const QByteArray Classes = R"({"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";

// What the player had started when "Zurück" was pressed.
enum class Started { LinkStart, OpenLink, FailingOpenLink, SignOnStart, IconConfirm };

// Expected texts come from the program's own ApiError, so a test names a code and a status instead
// of copying the wording. Status 0 stands for a request that got no HTTP answer.
QString messageFor(const char *code, int status)
{
    return ApiError(QString::fromLatin1(code), status).message();
}

// A body that is no JSON object reads as an empty object, so a comparison with expected fields
// fails instead of crashing.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A screen on a server that answers health with `health`, its root and its host.
struct Fixture {
    // The order of the members matters: the root is built from the host, and destruction runs from
    // the last member up, so the model goes while the clock, root, host and server it works with
    // still exist.
    ScriptedHttpServer server;
    FakeHostBridge host;
    AppRoot root{host, 2s};
    ManualClock clock;
    SetupScreenModel model;

    // `port` and `tls` as for ScriptedHttpServer.
    explicit Fixture(const QByteArray &health,
                     ScriptedAnswer player = ScriptedAnswer::json(200, Player), quint16 port = 0,
                     bool tls = false)
        : server(port, tls)
    {
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, health));
        server.script("GET", u"/v1/me"_s, player);
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Classes));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        // Clock and limit are set before a test can start an action, so the model does not wait on
        // real time between its polls.
        model.setClock(clock);
        model.setRequestLimit(2s);
        model.setRoot(&root);
        model.setAddressText(server.baseUrl());
    }

    // Through the server check, with consent given.
    bool reachAccount()
    {
        // Returns the outcome instead of verifying it here, because a failed QVERIFY leaves just
        // the function it stands in; the caller's own QVERIFY then ends the test. A server that
        // offers no game keeps the step on Server and gives false.
        TaskWaiter::wait(model.checkServer());
        model.setConsent(true);
        return model.step() == Step::Account;
    }

    // Matches by prefix, so a query string does not hide a request, and "/v1/players/link" also
    // finds its "/start" and "/confirm" routes. A count of 1 under that prefix therefore rules the
    // others out; tests that need one exact route compare the target themselves.
    QList<RecordedRequest> requestsTo(const QString &pathStart) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.target.startsWith(pathStart))
                found.append(request);
        }
        return found;
    }
};

} // namespace

// Needed for the "started" column; it stands outside the unnamed namespace because it specialises
// a Qt template.
Q_DECLARE_METATYPE(Started)

class TestSetupScreenModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheRoot();
    void checkingTheServer_data();
    void checkingTheServer();
    void unreachableServerStaysOnServer();
    void plainAddressOfAServerBehindHttps();
    void readingTheRiotId_data();
    void readingTheRiotId();
    void openModeLinksAtOnce();
    void linkNeedsConsentAndAValidRiotId();
    void linkFailureStaysOnAccount();
    void linkAnswerWithoutTokenSavesNothing_data();
    void linkAnswerWithoutTokenSavesNothing();
    void iconCheck();
    void expiredChallengeGoesBackToAccount();
    void signOnPollsUntilDone();
    void signOnFailures_data();
    void signOnFailures();
    void cancelledSignOnIgnoresTheLateAnswer();
    void noQueryAfterTheDeadline();
    void lateAnswersAfterBackChangeNothing_data();
    void lateAnswersAfterBackChangeNothing();
    void legalPages_data();
    void legalPages();
    void failedLoadAfterLinkingIsShownInTheCurrentStep_data();
    void failedLoadAfterLinkingIsShownInTheCurrentStep();
    void cancelledUnlockStaysOnTheStepForAnotherTry_data();
    void cancelledUnlockStaysOnTheStepForAnotherTry();
    void backKeepsWhatWasTyped();
    void unknownLinkModeStartsTheIconCheck();
    void secondLinkWhileOneRunsSendsNothing_data();
    void secondLinkWhileOneRunsSendsNothing();
    void signOnThatCannotStartStaysOnAccount_data();
    void signOnThatCannotStartStaysOnAccount();
    void signOnWhoseTokenCannotBeSavedGoesBackToAccount();
    void screenGoneWhileTheSignOnWaits();
};

// The default address is there before a root is set. With a root that was not started, the model
// rests on the first step, silent and idle.
void TestSetupScreenModel::startsFromTheRoot()
{
    FakeHostBridge host;
    AppRoot root(host);
    SetupScreenModel model;
    QCOMPARE(model.addressText(), u"http://localhost:3000"_s); // the public server
    model.setRoot(&root);
    QCOMPARE(model.step(), Step::Server);
    QCOMPARE(model.message(), QString());
    QVERIFY(!model.busy());
}

void TestSetupScreenModel::checkingTheServer_data()
{
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("linkMode");

    QTest::newRow("both games") << OpenHealth << Step::Account << QString() << u"open"_s;
    QTest::newRow("lol only") << IconHealth << Step::Account << QString() << u"icon"_s;
    QTest::newRow("tft only") << SignOnHealth << Step::Account << QString() << u"rso"_s;
    // A game that is missing from the answer counts as not offered: "lol" is false and "tft"
    // absent, so the check succeeds as a request and still does not leave the server step.
    QTest::newRow("no riot key") << QByteArray(R"({"lol":false})") << Step::Server
                                 << u"Server erreichbar, aber dort ist kein Riot-Key eingetragen."_s
                                 << u"open"_s;
    // The unknown word is kept as the server sent it; what linking then does is the matter of
    // unknownLinkModeStartsTheIconCheck.
    QTest::newRow("unknown mode links by riot id")
        << QByteArray(R"({"lol":true,"linkMode":"magic"})") << Step::Account << QString()
        << u"magic"_s;
}

void TestSetupScreenModel::checkingTheServer()
{
    QFETCH(QByteArray, health);
    Fixture f(health);
    // Typed without a scheme: the check uses, and then shows, the normalised address.
    const QString typed = f.server.baseUrl().mid(int(qstrlen("http://")));
    // Blanks in front and a slash behind, so the address cannot be used just as it was typed.
    f.model.setAddressText(u"  "_s + typed + u"/"_s);

    TaskWaiter::wait(f.model.checkServer());
    QTEST(f.model.step(), "step");
    QTEST(f.model.message(), "message");
    QTEST(f.model.linkMode(), "linkMode");
    QVERIFY(!f.model.busy());
    QCOMPARE(f.server.lastRequest().target, u"/health"_s);
    // There is no account yet at this point, so the check must not carry a token.
    QVERIFY(!f.server.lastRequest().hasHeader("authorization"));
    // The row that stays on Server makes no demand on the address shown afterwards.
    if (f.model.step() == Step::Account)
        QCOMPARE(f.model.addressText(), f.server.baseUrl());
}

void TestSetupScreenModel::unreachableServerStaysOnServer()
{
    Fixture f(OpenHealth);
    // Replaces the address the fixture has set; its own server keeps running but is not the one
    // asked.
    f.model.setAddressText(closedServerUrl());

    TaskWaiter::wait(f.model.checkServer());
    QCOMPARE(f.model.step(), Step::Server);
    QCOMPARE(f.model.message(), messageFor("network", 0));
    QVERIFY(!f.model.busy());
}

// A server behind a TLS proxy, typed without a scheme: its plain address answers the check
// with a redirect to https, and the setup goes on there, where the link is sent and whose
// address is saved. The token never goes to the plain address.
void TestSetupScreenModel::plainAddressOfAServerBehindHttps()
{
#ifdef Q_OS_WIN
    QSKIP("The test's TLS server needs OpenSSL, which the Windows build does not bring.");
#endif
    // The ports cannot be chosen freely: an address typed without one means port 80, and a step up
    // to https counts as such just between the default ports 80 and 443.
    ScriptedHttpServer plain(80, false);
    Fixture f(OpenHealth, ScriptedAnswer::json(200, Player), 443, true);
    // Tested before the first request, so a machine that keeps these ports to itself skips the
    // test rather than failing it.
    if (!plain.isListening() || !f.server.isListening())
        QSKIP("Ports 80 and 443 of 127.0.0.1 are taken or not ours to bind.");
    // Has to come before the first TLS connection, or the redirected check would end at an unknown
    // certificate.
    trustTestCertificate();
    ScriptedAnswer moved = ScriptedAnswer::json(301, {});
    moved.headers = {{"Location", "https://127.0.0.1/health"}};
    plain.script("GET", u"/health"_s, moved);
    // The plain server would hand out a token as well, so a link sent there by mistake would seem
    // to succeed. The count of its requests at the end brings that to light.
    plain.setDefaultAnswer(ScriptedAnswer::json(200, Linked));
    f.server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, Linked));
    f.model.setAddressText(u"127.0.0.1"_s);

    QVERIFY(f.reachAccount());
    QCOMPARE(f.model.addressText(), u"https://127.0.0.1"_s);
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    TaskWaiter::wait(f.model.link());
    QCOMPARE(f.root.serverUrl(), u"https://127.0.0.1"_s);
    QCOMPARE(f.root.screen(), AppRoot::Screen::Class);
    QCOMPARE(f.requestsTo(u"/v1/players/link"_s).size(), 1);
    // One request in all: the check that was redirected. Neither the link nor the loading of the
    // session came here.
    QCOMPARE(plain.requests().size(), 1);
    QCOMPARE(plain.requests().first().target, u"/health"_s);
}

void TestSetupScreenModel::readingTheRiotId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gameName"); // empty: refused
    QTest::addColumn<QString>("tagLine");

    QTest::newRow("plain") << u"Lumo#EUW"_s << u"Lumo"_s << u"EUW"_s;
    // Each half is trimmed by itself, while the blank inside the name stays.
    QTest::newRow("spaces around") << u"  Lumo Star # EUW  "_s << u"Lumo Star"_s << u"EUW"_s;
    // The text is cut at each "#" and the first two pieces count: "a#b#c" gives "a" and "b", and
    // "c" is dropped.
    QTest::newRow("more pieces ignored") << u"a#b#c"_s << u"a"_s << u"b"_s;
    QTest::newRow("no hash") << u"Lumo"_s << QString() << QString();
    // The half after the hash is a blank, which trims to nothing and is refused like a missing
    // one.
    QTest::newRow("nothing after hash") << u"Lumo# "_s << QString() << QString();
    QTest::newRow("nothing before hash") << u"#EUW"_s << QString() << QString();
}

void TestSetupScreenModel::readingTheRiotId()
{
    QFETCH(QString, text);
    QFETCH(QString, gameName);
    const auto read = SetupScreenModel::readRiotId(text);
    // An empty expected name stands for a refusal, so one column serves both outcomes.
    QCOMPARE(read.has_value(), !gameName.isEmpty());
    // Keeps a refused text from being read through an empty optional.
    if (read) {
        QCOMPARE(read->gameName, gameName);
        QTEST(read->tagLine, "tagLine");
    }
}

void TestSetupScreenModel::openModeLinksAtOnce()
{
    Fixture f(OpenHealth);
    f.server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, Linked));
    QVERIFY(f.reachAccount());
    QCOMPARE(f.model.accountButtonLabel(), u"Verbinden"_s);
    // Typed with blanks around the hash; the body compared below has both halves without them.
    f.model.setRiotIdText(u"Lumo # EUW"_s);
    f.model.setDisplayNameText(u"   "_s);

    TaskWaiter::wait(f.model.link());
    const QList<RecordedRequest> links = f.requestsTo(u"/v1/players/link"_s);
    // Counted by prefix, so this also shows that no icon check was started.
    QCOMPARE(links.size(), 1);
    // Consent is not sent, and a blank display name is left out.
    QCOMPARE(bodyOf(links.first()),
             (QJsonObject{{u"gameName"_s, u"Lumo"_s}, {u"tagLine"_s, u"EUW"_s}}));
    QCOMPARE(f.host.credential, std::optional(u"fresh-token"_s));
    // The root learns the server's address through linking, as the fixture gave it to the model
    // alone.
    QCOMPARE(f.root.serverUrl(), f.server.baseUrl());
    QCOMPARE(f.root.screen(), AppRoot::Screen::Class);
    QVERIFY(!f.model.busy());
}

void TestSetupScreenModel::linkNeedsConsentAndAValidRiotId()
{
    Fixture f(OpenHealth);
    QVERIFY(f.reachAccount());
    // Takes back the consent that reachAccount gave, leaving a valid Riot ID as the one thing in
    // order.
    f.model.setConsent(false);
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    QVERIFY(!f.model.canLink());
    // Called although canLink is false: the model itself has to refuse, and not rely on a disabled
    // button.
    TaskWaiter::wait(f.model.link());
    QVERIFY(f.requestsTo(u"/v1/players"_s).isEmpty());

    f.model.setConsent(true);
    // Now the other way round: consent is there but the text has no hash. This refusal is
    // explained to the player.
    f.model.setRiotIdText(u"Lumo"_s);
    TaskWaiter::wait(f.model.link());
    QCOMPARE(f.model.message(), u"Riot-ID bitte als Name#Tag eingeben, z. B. Lumo#EUW."_s);
    QVERIFY(f.requestsTo(u"/v1/players"_s).isEmpty());
}

void TestSetupScreenModel::linkFailureStaysOnAccount()
{
    Fixture f(OpenHealth);
    f.server.script("POST", u"/v1/players/link"_s,
                    ScriptedAnswer::json(404, R"({"error":"riot_id_not_found"})"));
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Nobody#000"_s);
    // The blanks around the name are typed on purpose; the body checked below carries "Nobody"
    // without them.
    f.model.setDisplayNameText(u" Nobody "_s);

    TaskWaiter::wait(f.model.link());
    QCOMPARE(f.model.step(), Step::Account);
    QCOMPARE(f.model.message(), messageFor("riot_id_not_found", 404));
    // The link is still the last request, since a refused one is not followed by the loading of a
    // session.
    QCOMPARE(bodyOf(f.server.lastRequest()).value(u"displayName"_s), u"Nobody"_s);
    QVERIFY(!f.model.busy());
    QVERIFY(!f.host.credential);
}

void TestSetupScreenModel::linkAnswerWithoutTokenSavesNothing_data()
{
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<QByteArray>("answer");
    // Three ways to have no usable token: no body, a number and null. The first two meet the
    // direct link, the third the icon confirmation.
    QTest::newRow("open, empty body") << OpenHealth << QByteArray();
    QTest::newRow("open, token of the wrong type") << OpenHealth << QByteArray(R"({"token":7})");
    QTest::newRow("icon, token null") << IconHealth << QByteArray(R"({"token":null})");
}

// A 200 without a token (a broken server or proxy) links nothing: a token saved from before
// stays, and the message is the server's fault, not an expired login.
void TestSetupScreenModel::linkAnswerWithoutTokenSavesNothing()
{
    QFETCH(QByteArray, health);
    QFETCH(QByteArray, answer);
    Fixture f(health);
    // Stands for a login saved earlier, which a broken answer must not overwrite or remove.
    f.host.credential = u"kept-token"_s;
    // The row's answer is set on both routes that can bring a token, so the same body serves open
    // and icon mode.
    f.server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, answer));
    f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
    f.server.script("POST", u"/v1/players/link/confirm"_s, ScriptedAnswer::json(200, answer));
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    TaskWaiter::wait(f.model.link());
    // Read from the model after the first request: in icon mode link() ends on the Icon step, and
    // the token is due with the confirmation that follows.
    const bool icon = f.model.step() == Step::Icon;
    if (icon)
        TaskWaiter::wait(f.model.confirmIcon());

    // The status is 200, yet the message is that of an internal error: the model makes the failure
    // itself when the token is missing.
    QCOMPARE(f.model.message(), messageFor("internal_error", 200));
    QCOMPARE(f.model.step(), icon ? Step::Icon : Step::Account);
    QVERIFY(!f.model.busy());
    QCOMPARE(f.host.credential, std::optional(u"kept-token"_s));
    // The comparison above would also pass if the token had been replaced and put back; the list
    // of calls shows that no write was tried.
    QVERIFY(!f.host.calls.contains(u"writeCredential"_s));
    QVERIFY(f.requestsTo(u"/v1/me"_s).isEmpty());
    // The root was not started in this test, so Loading means that linking did not move it.
    QCOMPARE(f.root.screen(), AppRoot::Screen::Loading);
}

void TestSetupScreenModel::iconCheck()
{
    Fixture f(IconHealth);
    f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
    // Answers scripted for one route are given in turn: the first confirmation meets the mismatch,
    // the second gets the token.
    f.server.script("POST", u"/v1/players/link/confirm"_s,
                    ScriptedAnswer::json(400, R"({"error":"icon_mismatch"})"));
    f.server.script("POST", u"/v1/players/link/confirm"_s, ScriptedAnswer::json(200, Linked));
    QVERIFY(f.reachAccount());
    QCOMPARE(f.model.accountButtonLabel(), u"Weiter"_s);
    f.model.setRiotIdText(u"Lumo#EUW"_s);

    TaskWaiter::wait(f.model.link());
    QCOMPARE(f.model.step(), Step::Icon);
    QCOMPARE(f.model.iconAltText(), u"Profil-Icon 7"_s);
    QCOMPARE(f.model.iconNumberText(), u" (Nr. 7, eines der Standard-Icons) und speichere."_s);
    QCOMPARE(f.model.validityText(),
             u"Danach kannst du dein Icon sofort zurückstellen. Gültig für 10 Minuten."_s);

    TaskWaiter::wait(f.model.confirmIcon());
    // A mismatch keeps the step and the challenge, so the player can change the icon and confirm
    // again without a new start.
    QCOMPARE(f.model.step(), Step::Icon);
    QCOMPARE(f.model.message(), messageFor("icon_mismatch", 400));

    TaskWaiter::wait(f.model.confirmIcon());
    const QList<RecordedRequest> confirms = f.requestsTo(u"/v1/players/link/confirm"_s);
    QCOMPARE(confirms.size(), 2);
    // Both tries name the challenge from the start, so the failed one did not use it up on this
    // side.
    for (const RecordedRequest &confirm : confirms)
        QCOMPARE(bodyOf(confirm), (QJsonObject{{u"challengeId"_s, u"c-1"_s}}));
    QCOMPARE(f.root.screen(), AppRoot::Screen::Class);
}

void TestSetupScreenModel::expiredChallengeGoesBackToAccount()
{
    Fixture f(IconHealth);
    // The id is a number here and the other fields are missing, to see that the id is handed back
    // with its type and that the texts cope with gaps.
    f.server.script("POST", u"/v1/players/link/start"_s,
                    ScriptedAnswer::json(200, R"({"challengeId":5})"));
    f.server.script("POST", u"/v1/players/link/confirm"_s,
                    ScriptedAnswer::json(410, R"({"error":"challenge_expired"})"));
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    TaskWaiter::wait(f.model.link());
    // Without icon, number or validity the texts keep their places empty.
    QCOMPARE(f.model.iconUrl(), QUrl());
    QCOMPARE(f.model.iconAltText(), u"Profil-Icon "_s);
    QCOMPARE(f.model.iconNumberText(), u" (Nr. , eines der Standard-Icons) und speichere."_s);
    QCOMPARE(f.model.validityText(),
             u"Danach kannst du dein Icon sofort zurückstellen. Gültig für  Minuten."_s);

    TaskWaiter::wait(f.model.confirmIcon());
    // Still the number 5 and not the string "5": the id goes back just as it came.
    QCOMPARE(bodyOf(f.server.lastRequest()), (QJsonObject{{u"challengeId"_s, 5}}));
    // Unlike a mismatch, an expired challenge cannot be confirmed again, so the player returns to
    // the step where a new one is started, with the Riot ID still filled in.
    QCOMPARE(f.model.step(), Step::Account);
    QCOMPARE(f.model.message(), messageFor("challenge_expired", 410));
    QCOMPARE(f.model.riotIdText(), u"Lumo#EUW"_s);
}

void TestSetupScreenModel::signOnPollsUntilDone()
{
    Fixture f(SignOnHealth);
    // The blank in the state tests the encoding of the query, where it must turn into "%20". The
    // scheme in capitals must still pass as a web address.
    f.server.script(
        "POST", u"/v1/auth/rso/start"_s,
        ScriptedAnswer::json(200, R"({"state":"s 1","url":"HTTPS://riot.example/sign-in"})"));
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"pending"})"));
    // "done" without a token does not end the sign-in: the model asks again, and the third answer
    // brings the token.
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"done"})"));
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"done","token":"fresh-token"})"));
    QVERIFY(f.reachAccount());

    // The task ends once the browser is open and the polling has begun, so the model is still busy
    // after the wait.
    TaskWaiter::wait(f.model.signOn());
    QCOMPARE(f.model.step(), Step::Rso);
    QVERIFY(f.model.busy());
    QCOMPARE(f.host.openedAddresses, QList<QUrl>{QUrl(u"HTTPS://riot.example/sign-in"_s)});

    // No query before 2000 ms; then one per interval, each after the previous answer.
    QTRY_COMPARE(f.clock.sleepers(), 1);
    f.clock.advance(1999ms);
    // Real time for the event loop, in which a query sent too early would reach the server.
    QTest::qWait(50);
    QVERIFY(f.requestsTo(u"/v1/auth/rso/poll"_s).isEmpty());
    for (int query = 1; query <= 3; ++query) {
        // The first round adds the 1 ms missing from 1999, which makes 2000. The later rounds move
        // 1 + 1999 = 2000 ms, one full interval after the answer before.
        f.clock.advance(1ms + (query > 1 ? 1999ms : 0ms));
        QTRY_COMPARE(f.requestsTo(u"/v1/auth/rso/poll"_s).size(), query);
        // The next sleep starts when the answer has been read. Moving the clock before that would
        // not count towards it, and the next query would not come. After the third answer there is
        // no sleep to wait for.
        if (query < 3)
            QTRY_COMPARE(f.clock.sleepers(), 1);
    }
    QCOMPARE(f.requestsTo(u"/v1/auth/rso/poll"_s).first().target,
             u"/v1/auth/rso/poll?state=s%201"_s);
    // Waited for, because the session is saved and loaded after the last answer, in the
    // background.
    QTRY_COMPARE(f.root.screen(), AppRoot::Screen::Class);
    QCOMPARE(f.host.credential, std::optional(u"fresh-token"_s));
}

void TestSetupScreenModel::signOnFailures_data()
{
    QTest::addColumn<QByteArray>("pollAnswer");
    QTest::addColumn<int>("pollStatus");
    QTest::addColumn<QString>("message");

    // The query itself succeeds with 200 while the sign-in failed, so the message is built from
    // the code in the body with status 400.
    QTest::newRow("failed with a code") << QByteArray(R"({"status":"failed","error":"rso_denied"})")
                                        << 200 << messageFor("rso_denied", 400);
    // Without a code in the body, "rso_failed" takes its place.
    QTest::newRow("failed without a code")
        << QByteArray(R"({"status":"failed"})") << 200 << messageFor("rso_failed", 400);
    // Here the query fails as a request, and its own code and status give the message.
    QTest::newRow("query fails") << QByteArray(R"({"error":"internal"})") << 500
                                 << messageFor("internal", 500);
}

void TestSetupScreenModel::signOnFailures()
{
    QFETCH(QByteArray, pollAnswer);
    QFETCH(int, pollStatus);
    Fixture f(SignOnHealth);
    f.server.script("POST", u"/v1/auth/rso/start"_s,
                    ScriptedAnswer::json(200, R"({"state":"s","url":"file:///etc/passwd"})"));
    f.server.script("GET", u"/v1/auth/rso/poll"_s, ScriptedAnswer::json(pollStatus, pollAnswer));
    QVERIFY(f.reachAccount());

    TaskWaiter::wait(f.model.signOn());
    QVERIFY(f.host.openedAddresses.isEmpty()); // not a web address: nothing opened, still polling
    QCOMPARE(f.model.step(), Step::Rso);
    // The refused address does not stop the sign-in, so the wait for the first query has begun.
    QTRY_COMPARE(f.clock.sleepers(), 1);
    f.clock.advance(2000ms);
    QTRY_COMPARE(f.model.step(), Step::Account);
    // QTRY_COMPARE above has waited for the step; message and busy flag must be settled by the
    // time it changes.
    QTEST(f.model.message(), "message");
    QVERIFY(!f.model.busy());
}

void TestSetupScreenModel::cancelledSignOnIgnoresTheLateAnswer()
{
    Fixture f(SignOnHealth);
    f.server.script("POST", u"/v1/auth/rso/start"_s,
                    ScriptedAnswer::json(200, R"({"state":"s","url":"https://riot.example/"})"));
    ScriptedAnswer late = ScriptedAnswer::json(200, R"({"status":"done","token":"late"})");
    // Holds the answer long enough for goBack to fall between the query and its answer.
    late.delay = 300ms;
    f.server.script("GET", u"/v1/auth/rso/poll"_s, late);
    QVERIFY(f.reachAccount());
    TaskWaiter::wait(f.model.signOn());
    QTRY_COMPARE(f.clock.sleepers(), 1);
    f.clock.advance(2000ms);
    // Makes sure that the server has the query before the player leaves; otherwise the test could
    // pass without a late answer.
    QTRY_COMPARE(f.requestsTo(u"/v1/auth/rso/poll"_s).size(), 1);

    f.model.goBack(); // "Abbrechen" while the query is under way
    QCOMPARE(f.model.step(), Step::Account);
    QVERIFY(!f.model.busy());
    // Longer than the 300 ms the answer is held, so it has arrived when the checks run.
    QTest::qWait(500);
    // Time for five more intervals of 2000 ms, in which a poll that was still alive would ask
    // again.
    f.clock.advance(10000ms);
    QTest::qWait(100);
    // The late answer carried a valid token, and it must not be saved after the player has
    // cancelled.
    QVERIFY(!f.host.credential);
    QCOMPARE(f.model.step(), Step::Account);
    QCOMPARE(f.requestsTo(u"/v1/auth/rso/poll"_s).size(), 1);
}

// The wait before a query may itself run past the deadline: then no query is sent.
void TestSetupScreenModel::noQueryAfterTheDeadline()
{
    Fixture f(SignOnHealth);
    f.server.script("POST", u"/v1/auth/rso/start"_s,
                    ScriptedAnswer::json(200, R"({"state":"s","url":"https://riot.example/"})"));
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"pending"})"));
    QVERIFY(f.reachAccount());
    TaskWaiter::wait(f.model.signOn());
    QTRY_COMPARE(f.clock.sleepers(), 1);

    // One jump from the first wait to the limit. The sleeper wakes once, finds the time used up
    // and ends the sign-in; reaching the limit exactly already counts as over.
    f.clock.advance(SetupScreenModel::SignOnLimit);
    QTRY_COMPARE(f.model.step(), Step::Account);
    // The model gives this reason itself, as the server was not asked.
    QCOMPARE(f.model.message(), messageFor("rso_expired", 404));
    QVERIFY(!f.model.busy());
    QVERIFY(f.requestsTo(u"/v1/auth/rso/poll"_s).isEmpty());
}

void TestSetupScreenModel::lateAnswersAfterBackChangeNothing_data()
{
    QTest::addColumn<Started>("started");
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<QString>("route"); // the request whose answer is held
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<Step>("backTo");
    QTest::addColumn<bool>("sessionEnded"); // the late token is logged out at once

    // The challenge that comes late holds no token, so there is nothing to log out.
    QTest::newRow("link start, icon mode")
        << Started::LinkStart << IconHealth << u"/v1/players/link/start"_s
        << ScriptedAnswer::json(200, Challenge) << Step::Server << false;
    // The late answer has a token, so the server has a session that nobody will use; it must be
    // ended.
    QTest::newRow("link, open mode") << Started::OpenLink << OpenHealth << u"/v1/players/link"_s
                                     << ScriptedAnswer::json(200, Linked) << Step::Server << true;
    // The late answer is an error, whose message would otherwise appear on a step it has nothing
    // to do with.
    QTest::newRow("failing link, open mode")
        << Started::FailingOpenLink << OpenHealth << u"/v1/players/link"_s
        << ScriptedAnswer::json(503, R"({"error":"riot_unavailable"})") << Step::Server << false;
    // The late answer brings an address and a state; neither a browser nor a poll may start from
    // them.
    QTest::newRow("sign-on start")
        << Started::SignOnStart << SignOnHealth << u"/v1/auth/rso/start"_s
        << ScriptedAnswer::json(200, R"({"state":"s","url":"https://riot.example/"})")
        << Step::Server << false;
    // This row goes back from the Icon step, so it lands on Account, where the others land on
    // Server.
    QTest::newRow("icon confirm") << Started::IconConfirm << IconHealth
                                  << u"/v1/players/link/confirm"_s
                                  << ScriptedAnswer::json(200, Linked) << Step::Account << true;
}

// "Zurück" while a request of the step is under way: its late answer moves no step, opens no
// browser, shows no message and clears no busy flag of the action that the player started
// next; a token that arrives late is handed back to the server.
void TestSetupScreenModel::lateAnswersAfterBackChangeNothing()
{
    QFETCH(Started, started);
    QFETCH(QByteArray, health);
    QFETCH(QString, route);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(Step, backTo);
    QFETCH(bool, sessionEnded);
    Fixture f(health);
    // Set here for all rows: long enough for going back and starting the next action while the
    // answer is still held.
    answer.delay = 400ms;
    f.server.script("POST", route, answer);
    // Gives the late token's logout an answer, so that the old action can finish.
    f.server.script("POST", u"/v1/me/logout"_s, ScriptedAnswer::json(200, "{}"));
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    // Confirming needs a challenge, so this row first goes through the start with an answer that
    // is not held.
    if (started == Started::IconConfirm) {
        f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
        TaskWaiter::wait(f.model.link());
        QCOMPARE(f.model.step(), Step::Icon);
    }

    // The request goes out as soon as the coroutine is called; the task is kept and waited for
    // later, after the player has left the step.
    QCoro::Task<> action = started == Started::SignOnStart ? f.model.signOn()
        : started == Started::IconConfirm                  ? f.model.confirmIcon()
                                                           : f.model.link();
    // Once the server has the request, its answer is sure to arrive after goBack and not to be cut
    // off before it was sent.
    QTRY_COMPARE(f.requestsTo(route).size(), 1);
    f.model.goBack();
    QCOMPARE(f.model.step(), backTo);
    // Going back frees the screen at once, without waiting for the request still under way.
    QVERIFY(!f.model.busy());

    // The next action of the step now shown, still waiting for its own answer.
    ScriptedAnswer slow = ScriptedAnswer::json(200, backTo == Step::Server ? health : Challenge);
    slow.delay = 3000ms; // well after the late answer, even on a loaded machine
    // Run in place, so that just the route of the chosen action changes. It uses rescript because
    // that route already has a quick answer from earlier, which would end the action too soon.
    QCoro::Task<> next = [&] {
        if (backTo == Step::Server) {
            f.server.rescript("GET", u"/health"_s, slow);
            return f.model.checkServer();
        }
        f.server.rescript("POST", u"/v1/players/link/start"_s, slow);
        return f.model.link();
    }();
    QVERIFY(f.model.busy());

    // Waits for the old action to its very end, the logout of a late token included. From here on
    // its effects would be visible.
    TaskWaiter::wait(std::move(action));
    QCOMPARE(f.model.step(), backTo);
    QCOMPARE(f.model.message(), QString());
    // The flag now belongs to the second action; the first must not have cleared it on its way
    // out.
    QVERIFY(f.model.busy());
    QVERIFY(f.host.openedAddresses.isEmpty());
    // A sleeper would mean that the late sign-on start had begun to poll.
    QCOMPARE(f.clock.sleepers(), 0);
    QVERIFY(!f.host.credential);
    for (const RecordedRequest &request : f.server.requests())
        QVERIFY(request.target != u"/v1/me"_s); // no session was loaded
    const QList<RecordedRequest> logouts = f.requestsTo(u"/v1/me/logout"_s);
    QCOMPARE(logouts.size(), sessionEnded ? 1 : 0);
    // Logged out with the token that came late itself, since no other was saved.
    if (sessionEnded)
        QCOMPARE(logouts.first().header("Authorization"), "Bearer fresh-token"_ba);

    // However the second action ends, its own flag has to fall with it.
    TaskWaiter::wait(std::move(next));
    QVERIFY(!f.model.busy());
}

void TestSetupScreenModel::legalPages_data()
{
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<QString>("privacy"); // empty: no links

    // Both slashes go before the page name is joined with one of its own.
    QTest::newRow("trailing slashes")
        << QByteArray(R"({"lol":true,"publicUrl":"https://game.example//"})")
        << u"https://game.example/datenschutz.html"_s;
    // Without a public address there is no link to build, and the empty column also stands for
    // that.
    QTest::newRow("no public pages") << OpenHealth << QString();
}

void TestSetupScreenModel::legalPages()
{
    QFETCH(QByteArray, health);
    QFETCH(QString, privacy);
    Fixture f(health);
    QVERIFY(f.reachAccount());
    QCOMPARE(f.model.hasLegalLinks(), !privacy.isEmpty());
    QCOMPARE(f.model.pageLink(u"datenschutz.html"_s), privacy);

    // Called in both rows: without a public address it must finish quietly and open nothing.
    TaskWaiter::wait(f.model.openPage(u"datenschutz.html"_s));
    QCOMPARE(f.host.openedAddresses.size(), privacy.isEmpty() ? 0 : 1);
}

void TestSetupScreenModel::failedLoadAfterLinkingIsShownInTheCurrentStep_data()
{
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<Step>("step");

    QTest::newRow("by riot id") << OpenHealth << Step::Account;
    QTest::newRow("by icon") << IconHealth << Step::Icon;
    QTest::newRow("by sign-on") << SignOnHealth << Step::Rso;
}

void TestSetupScreenModel::failedLoadAfterLinkingIsShownInTheCurrentStep()
{
    QFETCH(QByteArray, health);
    QFETCH(Step, step);
    // The link itself works in each row; the request for the player, which follows with the new
    // token, is the one that fails.
    Fixture f(health, ScriptedAnswer::json(500, R"({"error":"internal"})"));
    // The routes of all three ways are scripted, and the row's health answer decides which of them
    // are used.
    f.server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, Linked));
    f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
    f.server.script("POST", u"/v1/players/link/confirm"_s, ScriptedAnswer::json(200, Linked));
    f.server.script("POST", u"/v1/auth/rso/start"_s,
                    ScriptedAnswer::json(200, R"({"state":"s","url":"https://riot.example/"})"));
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"done","token":"fresh-token"})"));
    TaskWaiter::wait(f.root.start()); // nothing saved: the root is on setup
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);

    if (step == Step::Rso) {
        TaskWaiter::wait(f.model.signOn());
        // signOn() has returned while the first wait may still be starting; the clock must not
        // move before it has.
        QTRY_COMPARE(f.clock.sleepers(), 1);
        f.clock.advance(SetupScreenModel::PollInterval);
    } else {
        // In open mode this already brings the token; in icon mode it brings the challenge, and
        // the confirmation follows.
        TaskWaiter::wait(f.model.link());
        if (step == Step::Icon)
            TaskWaiter::wait(f.model.confirmIcon());
    }
    // Waited for, because with sign-on the loading runs on after the clock has moved, without a
    // task the test could hold.
    QTRY_COMPARE(f.model.message(), messageFor("internal", 500));
    QCOMPARE(f.root.screen(), AppRoot::Screen::Setup);
    // The failed load leaves the player where the token was won, even on the sign-on step, and not
    // busy.
    QCOMPARE(f.model.step(), step);
    QVERIFY(!f.model.busy());
}

void TestSetupScreenModel::cancelledUnlockStaysOnTheStepForAnotherTry_data()
{
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<Step>("step");

    QTest::newRow("by riot id") << OpenHealth << Step::Account;
    QTest::newRow("by icon") << IconHealth << Step::Icon;
}

void TestSetupScreenModel::cancelledUnlockStaysOnTheStepForAnotherTry()
{
    QFETCH(QByteArray, health);
    QFETCH(Step, step);
    Fixture f(health);
    // Scripted once although both tries in open mode post it: the test counts on the server
    // repeating its last answer. The same goes for the confirmation in icon mode.
    f.server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, Linked));
    f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
    f.server.script("POST", u"/v1/players/link/confirm"_s, ScriptedAnswer::json(200, Linked));
    f.server.script("POST", u"/v1/me/logout"_s, ScriptedAnswer::json(200, "{}"));
    // Only the saving fails: the server links the account and sends a token, and the keyring then
    // turns it away.
    f.host.failWith(FakeHostBridge::Operation::WriteCredential, Kind::Refused,
                    u"The operation was cancelled"_s);
    TaskWaiter::wait(f.root.start()); // nothing saved: the root is on setup
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    // The action that wins the token, used for both tries. On the Icon step that is the
    // confirmation alone, so the second try uses the same challenge as the first.
    const auto attempt = [&f, step] {
        TaskWaiter::wait(step == Step::Icon ? f.model.confirmIcon() : f.model.link());
    };
    if (step == Step::Icon)
        TaskWaiter::wait(f.model.link());

    attempt();
    QCOMPARE(f.model.step(), step);
    // Written out in full, where other tests build the text by code; the host's own words follow
    // in brackets.
    QCOMPARE(f.model.message(),
             u"Der Schlüsselbund wurde nicht entsperrt, deshalb ist die Anmeldung nicht "
             "gespeichert. Versuche es erneut und entsperre den Schlüsselbund, wenn danach "
             "gefragt wird. (The operation was cancelled)"_s);
    QVERIFY(!f.model.busy());
    QVERIFY(f.model.canLink());
    QCOMPARE(f.root.screen(), AppRoot::Screen::Setup);
    // A refusal must not lead to a session that runs without being saved.
    QVERIFY(!f.root.sessionOnlyInMemory());
    // The server has already forgotten the token when the player reads why.
    const QList<RecordedRequest> logouts = f.requestsTo(u"/v1/me/logout"_s);
    // Compared without waiting, which holds the logout to be done before the action's task ends.
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts.first().header("authorization"), "Bearer fresh-token");

    // This time the player unlocks.
    f.host.stopFailing();
    attempt();
    QCOMPARE(f.root.screen(), AppRoot::Screen::Class);
    QCOMPARE(f.host.credential, std::optional(u"fresh-token"_s));
    // Still the one from the first try: a token that was saved is not handed back.
    QCOMPARE(f.requestsTo(u"/v1/me/logout"_s).size(), 1);
}

void TestSetupScreenModel::backKeepsWhatWasTyped()
{
    Fixture f(IconHealth);
    f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    f.model.setDisplayNameText(u"Lumo"_s);
    TaskWaiter::wait(f.model.link());
    QCOMPARE(f.model.step(), Step::Icon);

    // goBack moves one step at a time: from Icon to Account, then to Server.
    f.model.goBack();
    QCOMPARE(f.model.step(), Step::Account);
    f.model.goBack();
    QCOMPARE(f.model.step(), Step::Server);
    QCOMPARE(f.model.addressText(), f.server.baseUrl());
    // Consent counts as something entered too, and need not be given again.
    QVERIFY(f.model.consent());
    QCOMPARE(f.model.riotIdText(), u"Lumo#EUW"_s);
    QCOMPARE(f.model.displayNameText(), u"Lumo"_s);
}

// The server announces a way to link that this program does not know: the button says
// "Verbinden", and linking starts the profile-icon check rather than linking at once.
void TestSetupScreenModel::unknownLinkModeStartsTheIconCheck()
{
    Fixture f(R"({"lol":true,"linkMode":"magic"})");
    // The direct link would succeed and bring a token, so taking that way by mistake shows in the
    // posted routes and in the credential.
    f.server.script("POST", u"/v1/players/link"_s, ScriptedAnswer::json(200, Linked));
    f.server.script("POST", u"/v1/players/link/start"_s, ScriptedAnswer::json(200, Challenge));
    QVERIFY(f.reachAccount());
    QCOMPARE(f.model.accountButtonLabel(), u"Verbinden"_s);
    f.model.setRiotIdText(u"Lumo#EUW"_s);

    TaskWaiter::wait(f.model.link());
    QCOMPARE(f.model.step(), Step::Icon);
    QCOMPARE(f.model.iconAltText(), u"Profil-Icon 7"_s);
    QStringList posted;
    for (const RecordedRequest &request : f.requestsTo(u"/v1/players/link"_s))
        posted.append(request.target);
    // The prefix covers the direct link, the start and the confirmation; just the start may have
    // been sent.
    QCOMPARE(posted, QStringList{u"/v1/players/link/start"_s});
    QVERIFY(!f.host.credential);
}

void TestSetupScreenModel::secondLinkWhileOneRunsSendsNothing_data()
{
    QTest::addColumn<QByteArray>("health");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("answer");

    // The routes are also what the test uses to tell which button to press.
    QTest::newRow("by riot id") << OpenHealth << u"/v1/players/link"_s << Linked;
    QTest::newRow("icon check") << IconHealth << u"/v1/players/link/start"_s << Challenge;
    QTest::newRow("sign-on") << SignOnHealth << u"/v1/auth/rso/start"_s
                             << QByteArray(R"({"state":"s","url":"https://riot.example/"})");
}

// A second press while the first request is under way sends nothing.
void TestSetupScreenModel::secondLinkWhileOneRunsSendsNothing()
{
    QFETCH(QByteArray, health);
    QFETCH(QString, route);
    QFETCH(QByteArray, answer);
    Fixture f(health);
    ScriptedAnswer slow = ScriptedAnswer::json(200, answer);
    // Keeps the first request open while the second press is made.
    slow.delay = 300ms;
    f.server.script("POST", route, slow);
    QVERIFY(f.reachAccount());
    f.model.setRiotIdText(u"Lumo#EUW"_s);
    const bool signOn = route.startsWith(u"/v1/auth"_s);
    const auto press = [&f, signOn] { return signOn ? f.model.signOn() : f.model.link(); };
    const auto sent = [&f, &route] {
        const QList<RecordedRequest> requests = f.requestsTo(route);
        // Counts exact targets, because requestsTo matches by prefix and would add
        // "/v1/players/link/start" to "/v1/players/link".
        return std::count_if(
            requests.cbegin(), requests.cend(),
            [&](const RecordedRequest &request) { return request.target == route; });
    };

    QCoro::Task<> first = press();
    QTRY_COMPARE(sent(), 1);
    QVERIFY(f.model.busy());
    // The second press returns with nothing sent, while the first still waits for its answer.
    TaskWaiter::wait(press());
    TaskWaiter::wait(std::move(first));
    // Counted again after the first has finished, so a request put off until then would show as
    // well.
    QCOMPARE(sent(), 1);

    if (signOn) {
        // The sign-in's poll ends before the screen goes.
        f.server.script("GET", u"/v1/auth/rso/poll"_s,
                        ScriptedAnswer::json(200, R"({"status":"failed"})"));
        // A started sign-in goes on polling after both tasks have ended. The failed answer ends it
        // here, which also frees the busy flag.
        QTRY_COMPARE(f.clock.sleepers(), 1);
        f.clock.advance(SetupScreenModel::PollInterval);
        QTRY_VERIFY(!f.model.busy());
        QCOMPARE(f.model.step(), Step::Account);
    }
}

void TestSetupScreenModel::signOnThatCannotStartStaysOnAccount_data()
{
    QTest::addColumn<ScriptedAnswer>("start");
    QTest::addColumn<bool>("browserFails");
    QTest::addColumn<QString>("message");

    // The start is refused by the server, so the browser is not reached at all.
    QTest::newRow("start refused") << ScriptedAnswer::json(503, R"({"error":"riot_unavailable"})")
                                   << false << messageFor("riot_unavailable", 503);
    // The start succeeds, and the text given by the host for its failure is shown as it stands.
    QTest::newRow("no browser") << ScriptedAnswer::json(
        200, R"({"state":"s","url":"https://riot.example/"})")
                                << true << u"Kein Browser gefunden."_s;
}

// Without a started sign-in, or without a browser to show it, the player stays on the account
// step with the reason, and nothing is polled.
void TestSetupScreenModel::signOnThatCannotStartStaysOnAccount()
{
    QFETCH(ScriptedAnswer, start);
    QFETCH(bool, browserFails);
    Fixture f(SignOnHealth);
    f.server.script("POST", u"/v1/auth/rso/start"_s, start);
    // A poll sent by mistake would bring a token, so it would show in the credential as well as in
    // the requests.
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"done","token":"fresh-token"})"));
    if (browserFails)
        f.host.failWith(FakeHostBridge::Operation::OpenAddress, u"Kein Browser gefunden."_s);
    QVERIFY(f.reachAccount());

    TaskWaiter::wait(f.model.signOn());
    QCOMPARE(f.model.step(), Step::Account);
    QTEST(f.model.message(), "message");
    QVERIFY(!f.model.busy());
    // The host is asked to open the page just when the start brought an address; in the refused
    // row no call is made.
    QCOMPARE(f.host.calls.contains(u"openAddress"_s), browserFails);
    QTest::qWait(50);
    QCOMPARE(f.clock.sleepers(), 0);
    // Passes one interval: a wait that began unnoticed would wake now, and its query would arrive
    // during the second pause.
    f.clock.advance(SetupScreenModel::PollInterval);
    QTest::qWait(50);
    QVERIFY(f.requestsTo(u"/v1/auth/rso/poll"_s).isEmpty());
    QVERIFY(!f.host.credential);
}

// The sign-on's token arrives but the keyring refuses it: the sign-in is over, and the player
// is back on the account step with the keyring's message, to start again.
void TestSetupScreenModel::signOnWhoseTokenCannotBeSavedGoesBackToAccount()
{
    Fixture f(SignOnHealth);
    f.server.script("POST", u"/v1/auth/rso/start"_s,
                    ScriptedAnswer::json(200, R"({"state":"s","url":"https://riot.example/"})"));
    f.server.script("GET", u"/v1/auth/rso/poll"_s,
                    ScriptedAnswer::json(200, R"({"status":"done","token":"fresh-token"})"));
    f.server.script("POST", u"/v1/me/logout"_s, ScriptedAnswer::json(200, "{}"));
    // Set before the sign-on starts, as the saving happens in the background once the poll brings
    // the token.
    f.host.failWith(FakeHostBridge::Operation::WriteCredential, Kind::Refused,
                    u"The operation was cancelled"_s);
    TaskWaiter::wait(f.root.start()); // nothing saved: the root is on setup
    QVERIFY(f.reachAccount());

    TaskWaiter::wait(f.model.signOn());
    QCOMPARE(f.model.step(), Step::Rso);
    QTRY_COMPARE(f.clock.sleepers(), 1);
    f.clock.advance(SetupScreenModel::PollInterval);
    QTRY_COMPARE(f.model.step(), Step::Account);
    // The expected text is built from the same kind and detail as the failure above; the next
    // check holds on to its opening words, so an empty text would not pass.
    QCOMPARE(
        f.model.message(),
        CredentialMessages::text(CredentialError(Kind::Refused, u"The operation was cancelled"_s)));
    QVERIFY(f.model.message().startsWith(u"Der Schlüsselbund wurde nicht entsperrt"_s));
    QVERIFY(!f.model.busy());
    QVERIFY(f.model.canLink());
    QCOMPARE(f.root.screen(), AppRoot::Screen::Setup);
    QVERIFY(!f.host.credential);
    // Waited for, because no task held by the test covers the logout; it belongs to the polling
    // that runs by itself.
    QTRY_COMPARE(f.requestsTo(u"/v1/me/logout"_s).size(), 1);
    // The sign-in is over: no further query.
    f.clock.advance(SetupScreenModel::PollInterval);
    QTest::qWait(50);
    // The one query that brought the token, although another interval has passed.
    QCOMPARE(f.requestsTo(u"/v1/auth/rso/poll"_s).size(), 1);
}

// Gives the tests a QCoreApplication, whose event loop the network, the clock and the coroutines
// need, without any window.
QTEST_GUILESS_MAIN(TestSetupScreenModel)
#include "tst_setupscreenmodel.moc"

// The screen goes (the window ends, a session opens elsewhere) while the sign-on waits for its
// next query: the wait wakes as the screen is destroyed, and nothing touches it after that.
void TestSetupScreenModel::screenGoneWhileTheSignOnWaits()
{
    // Kept on the heap so that the test can end the whole screen at a moment of its choosing.
    auto f = std::make_unique<Fixture>(SignOnHealth);
    f->server.script("POST", u"/v1/auth/rso/start"_s,
                     ScriptedAnswer::json(200, R"({"state":"s1","url":"https://riot.example/"})"));
    QVERIFY(f->reachAccount());
    TaskWaiter::wait(f->model.signOn());
    QTRY_COMPARE(f->clock.sleepers(), 1);

    // The model is destroyed first, while the clock with its sleeper is still there, so the
    // coroutine wakes with its screen already going.
    f.reset();
    // Lets whatever is still queued run after the end. There is nothing left to compare: the test
    // passes by getting through this wait.
    QTest::qWait(50);
}
