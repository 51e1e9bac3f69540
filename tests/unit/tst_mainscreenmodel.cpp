/*
 * Exercises MainScreenModel against an AppRoot whose session is loaded from a scripted HTTP
 * server, with an in-memory host and a clock that the tests advance by hand. A test builds a
 * Fixture, swaps scripted answers, triggers the model through a task or perform(), and then checks
 * the model's texts, the root's screen and the requests the server recorded. The tests of the
 * periodic refresh first call start() and then passTo(), which moves the clock and compares the
 * refreshes seen with the expected times. Network answers still arrive in real time, so steps that
 * are not awaited as tasks are polled with QTRY macros or given a short wait.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "CredentialMessages.h"
#include "FakeHostBridge.h"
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
using Screen = AppRoot::Screen;
using Action = MainScreenModel::Action;

namespace {

// The manual clock's wall time is 2026-12-01 12:00 UTC; the last sync was 3 minutes earlier.
const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","restedMatches":1,"lastSyncedAt":"2026-12-01T11:57:00Z",
    "essences":{"eisen":5,"arkan":1}})";
// The changed displayName shows whether a refresh was applied: "Bea" after it, "Ayla" if it was
// dropped. The missing lastSyncedAt and arkan entries drive the fallback texts of the header and
// the cards.
const QByteArray RenamedPlayer = R"({"id":"p1","displayName":"Bea","riotId":"Bea#EUW",
    "classId":"nobody","restedMatches":0,"essences":{"eisen":9}})";
const QByteArray Catalogue = R"({"archetypes":[{"id":"tank","name":"Tank"}],
    "classes":[{"id":"warden","name":"Wächter","archetype":"tank"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen","source":"Top-Lane"},
    {"id":"arkan","name":"Arkan","source":"Mid-Lane"}]})";
// Repeats g1 of TwoGrants unchanged and leaves out g2, so a refresh from two rewards to this one
// has to remove a single row and may keep the other. A count of 1 or 2 also tells which answer the
// model shows.
const QByteArray OneGrant = R"({"grants":[{"id":"g1","essence":"eisen","amount":3}]})";
const QByteArray TwoGrants = R"({"grants":[{"id":"g1","essence":"eisen","amount":3},
    {"id":"g2","essence":"arkan","amount":5}]})";
const QByteArray Health = R"({"lol":true,"tft":true,"publicUrl":"https://spiel.example.de//"})";
// Keys out of alphabetical order, nesting and an empty list: the file must keep all of it.
const QByteArray Export = R"({"player":{"riotId":"Ayla#EUW","essences":{"wild":2,"eisen":5}},
    "account":{"sessions":1},"grants":[]})";

// What the model shows for an answer of status 500 with an empty body. Taking it from ApiError
// keeps the wording in one place; the rows with json(500, "") compare against it.
const QString ServerError = ApiError(u"500"_s, 500).message();
// The u on the first piece and the _s on the last apply to the whole joined literal, so both lines
// form one QString.
const QString SyncNote = u"Sync angefordert. Riot stellt Matches oft erst ein paar Minuten nach "
                         "Spielende bereit – die Chronik füllt sich von selbst."_s;

// A main screen on a loaded session: the scripted server, the in-memory host, a manual
// clock, the root on its main screen and the screen's model (not yet started).
struct Fixture {
    // Members are destroyed in reverse order: the model goes before the root it points to, and the
    // root before the clock, the host and the server. Moving a member can leave a reference
    // dangling during teardown.
    ScriptedHttpServer server;
    FakeHostBridge host;
    ManualClock clock;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<MainScreenModel> model;

    // Without a credential store the session comes from a token found in the clear and lives
    // in memory.
    explicit Fixture(bool credentialStore = true)
    {
        // These answers must be in place before root->start() below. The session load takes the
        // player, the classes and the essences, three requests in all; the rewards and the health
        // answer are fetched only by the model.
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, TwoGrants));
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, Health));
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
        host.credential = u"token"_s;
        if (!credentialStore) {
            host.credential.reset();
            host.files[u"settings.json"_s].insert(u"token"_s, u"token"_s);
            // An empty credential only says that nothing is stored. The NoStore failure says that
            // there is no store at all, which is the case memorySessionIsNotedOnce needs.
            host.failWith(FakeHostBridge::Operation::ReadCredential, CredentialError::Kind::NoStore,
                          u"no secrets service"_s);
        }
        root = std::make_unique<AppRoot>(host, 2s);
        // Waiting here lets a test begin with a loaded session and a settled request count. The
        // model makes no request until a test starts it or calls one of its actions.
        TaskWaiter::wait(root->start());
        model = std::make_unique<MainScreenModel>();
        model->setClock(clock);
        model->setRoot(root.get());
    }

    // Counts over the server's whole record, including the session load of the constructor, and
    // matches the target exactly. For GET /v1/me a test therefore compares with an earlier count
    // rather than with zero.
    int requestsTo(const QByteArray &method, const QString &path) const
    {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&](const RecordedRequest &request) {
                                     return request.method == method && request.target == path;
                                 }));
    }
    // The rewards request stands for a refresh because the session load does not send it, so the
    // count starts at 0. GET /v1/me would not do: the load has already asked for it once.
    int refreshes() const { return requestsTo("GET", u"/v1/me/grants"_s); }

    // Starts the screen and waits for its first refresh and the health answer.
    bool start()
    {
        model->start();
        // Both waits need suitable answers: a reward list that is not empty and a health answer
        // with a public address. With other answers this returns false after the timeout, so such
        // a test calls model->start() itself and waits for its own sign.
        return QTest::qWaitFor([this] { return model->grants()->count() > 0; })
            && QTest::qWaitFor([this] { return model->hasPublicPages(); });
    }

    // Moves the clock tick by tick up to `until`. A refresh is expected exactly at the ticks in
    // `expected`; each is awaited before the clock moves on, and none may come in between.
    bool passTo(std::chrono::milliseconds until, QList<std::chrono::milliseconds> expected)
    {
        // `until` and `expected` are absolute clock times, not spans from the call: after
        // passTo(30s, {}), passTo(50s, {35s}) covers the ticks after 30 s up to 50 s. Reading the
        // count afresh lets a test refresh by hand between two calls.
        int count = refreshes();
        while (clock.now() < until) {
            clock.advance(MainScreenModel::TickInterval);
            // removeOne asks and crosses off in one step. A time that no tick hits, because it is
            // already past, beyond the last tick or between two ticks, stays in the list and makes
            // the result false.
            if (expected.removeOne(clock.now())) {
                ++count;
                // The clock stands still while the request travels in real time. Without this wait
                // it could run several ticks ahead of the refresh, and later refreshes would miss
                // their expected ticks.
                if (!QTest::qWaitFor([&] { return refreshes() == count; }, 3000)) {
                    qWarning() << "no refresh at" << clock.now().count();
                    return false;
                }
            } else {
                // Lets whatever the tick woke run. A stray refresh is not reported here but makes
                // the total too high: with a count of 1 and one stray request, the final
                // comparison sees 2 instead of 1. If it happens to satisfy the next awaited count,
                // the real refresh then overshoots it.
                QCoreApplication::processEvents();
            }
        }
        // Gives a request that is still on its way time to reach the server, so that a late stray
        // refresh is counted too.
        QTest::qWait(100);
        if (refreshes() != count)
            qWarning() << "unexpected refreshes:" << refreshes() << "instead of" << count;
        return expected.isEmpty() && refreshes() == count;
    }
};

using Times = QList<std::chrono::milliseconds>;

// `step` apart from `from` while before `until`.
Times every(std::chrono::milliseconds step, std::chrono::milliseconds from,
            std::chrono::milliseconds until)
{
    // `until` itself is left out: every(20s, 20s, 201s) ends with 200 s, while 200s as the last
    // argument would end the list at 180 s. The step must be positive or the loop never ends.
    Times times;
    for (auto t = from; t < until; t += step)
        times.append(t);
    return times;
}

} // namespace

// Qt Test runs the private slots as test functions in the order of their declaration. A slot
// ending in _data is run before its namesake and fills the rows whose columns QFETCH reads by
// name, so the column names and types must match on both sides.
class TestMainScreenModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerFromThePlayerAndCatalogue();
    void refreshAppliesBothOrNothing_data();
    void refreshAppliesBothOrNothing();
    void newestRefreshDecides_data();
    void newestRefreshDecides();
    void refreshKeepsRowsOfUnchangedRewards();
    void loopRefreshesEveryMinute();
    void keyboardRefreshIsOneOfTheLoop();
    void loopStopsWithTheScreen();
    void syncShortensTheIntervalForFourMinutes();
    void secondSyncMovesTheDeadline();
    void failedSyncChangesNothingButTheError();
    void secondSyncWhileOneRunsSendsNothing();
    void hiddenWindowSendsNothing();
    void shortlyHiddenKeepsTheMinute();
    void healthIsAskedOnceForThePublicPages();
    void publicPagesStayAbsentWithoutHealth();
    void failedPageLinkShowsNothing_data();
    void failedPageLinkShowsNothing();
    void logoutEndsOnSetupWithTheServerDown();
    void exportWritesTheAnswerIndented();
    void exportKeepsAScalarAnswer_data();
    void exportKeepsAScalarAnswer();
    void failedExportShowsWhy_data();
    void failedExportShowsWhy();
    void deletion_data();
    void deletion();
    void claimAll_data();
    void claimAll();
    void claimStaysBusyUntilTheRefreshEnds();
    void claimThatSucceedsBeforeAFailedRefresh();
    void tabs();
    void keyboardOpensTabsAndClosesTheTrade();
    void changeClassAsksTheRoot();
    void memorySessionIsNotedOnce();
};

void TestMainScreenModel::headerFromThePlayerAndCatalogue()
{
    Fixture f;
    // No refresh has run yet: the header is filled from what the root loaded as soon as the model
    // gets its root.
    QCOMPARE(f.model->displayName(), u"Ayla"_s);
    QCOMPARE(f.model->accountLine(), u"Ayla#EUW · Wächter"_s);
    // One match takes the singular; the 0 further down takes the plural "Matches".
    QCOMPARE(f.model->restedText(), u"Pausen-Bonus: 1 Match"_s);
    QCOMPARE(f.model->lastSyncedText(), u"vor 3 Min."_s);
    QCOMPARE(f.model->serverLine(), u"Server: %1 · App 0.4.0"_s.arg(f.server.baseUrl()));
    // The cards follow the essence kinds the server lists, not the player's balances, so the
    // second card is still there when the renamed player owns only eisen.
    QCOMPARE(f.model->essenceCards()->count(), 2);

    // A class the catalogue lacks, no pause bonus, never synced.
    f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, RenamedPlayer));
    TaskWaiter::wait(f.model->refresh());
    QCOMPARE(f.model->accountLine(), u"Bea#EUW · keine Klasse"_s);
    QCOMPARE(f.model->restedText(), u"Pausen-Bonus: 0 Matches"_s);
    QCOMPARE(f.model->lastSyncedText(), u"noch nie"_s);
    // The essence the player has none of shows 0.
    QCOMPARE(f.model->essenceCards()->rows().at(1).values.value(u"balanceText"_s),
             QVariant(u"0"_s));
}

void TestMainScreenModel::refreshAppliesBothOrNothing_data()
{
    QTest::addColumn<ScriptedAnswer>("me");
    QTest::addColumn<ScriptedAnswer>("grants");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("error");

    const auto renamed = ScriptedAnswer::json(200, RenamedPlayer);
    const auto oneGrant = ScriptedAnswer::json(200, OneGrant);
    const auto failure = ScriptedAnswer::json(500, "");
    // In the two middle rows the request that succeeds carries changed content, so a half-applied
    // refresh would show up as the name "Bea" or as a single reward.
    QTest::newRow("both arrive") << renamed << oneGrant << true << QString();
    QTest::newRow("player fails") << failure << oneGrant << false << ServerError;
    QTest::newRow("rewards fail") << renamed << failure << false << ServerError;
    QTest::newRow("token refused")
        << ScriptedAnswer::json(401, R"({"error":"unauthorized"})") << oneGrant << false
        << ApiError(u"unauthorized"_s, 401).message();
}

void TestMainScreenModel::refreshAppliesBothOrNothing()
{
    QFETCH(ScriptedAnswer, me);
    QFETCH(ScriptedAnswer, grants);
    QFETCH(bool, applied);
    QFETCH(QString, error);
    Fixture f;
    // Loads the two rewards first. Without this baseline a rejected refresh would leave an empty
    // list, and nothing would show that the old rows were kept.
    TaskWaiter::wait(f.model->refresh());
    QCOMPARE(f.model->grants()->count(), 2);

    f.server.rescript("GET", u"/v1/me"_s, me);
    f.server.rescript("GET", u"/v1/me/grants"_s, grants);
    const qsizetype before = f.server.requests().size();
    TaskWaiter::wait(f.model->refresh());

    // Both went out, whatever the first answer was.
    QCOMPARE(f.server.requests().size(), before + 2);
    // The player is held by the root and the rewards by the model, so both places are checked:
    // neither may change when only its own request succeeded.
    QCOMPARE(f.root->me()->displayName, applied ? u"Bea"_s : u"Ayla"_s);
    QCOMPARE(f.model->displayName(), f.root->me()->displayName);
    QCOMPARE(f.model->grants()->count(), applied ? 1 : 2);
    QCOMPARE(f.model->error(), error);
    // The screen never logs out by itself.
    QCOMPARE(f.root->screen(), Screen::Main);

    // The next good refresh clears the error.
    f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    f.server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, TwoGrants));
    TaskWaiter::wait(f.model->refresh());
    QCOMPARE(f.model->error(), QString());
}

void TestMainScreenModel::newestRefreshDecides_data()
{
    QTest::addColumn<ScriptedAnswer>("older");
    QTest::addColumn<QString>("error");
    // The loop's refresh is held; a claim's refresh answers first with the rewards gone.
    QTest::newRow("older answer") << ScriptedAnswer::json(200, TwoGrants) << QString();
    // A failure that has been overtaken is dropped like an overtaken answer, so the error line
    // stays empty here too.
    QTest::newRow("older failure") << ScriptedAnswer::json(500, "") << QString();
}

void TestMainScreenModel::newestRefreshDecides()
{
    QFETCH(ScriptedAnswer, older);
    QFETCH(QString, error);
    Fixture f;
    TaskWaiter::wait(f.model->refresh());
    older.delay = 500ms;
    // The held answer replaces the fixture's and OneGrant is queued behind it: the first request
    // gets the slow answer, the second the quick one. This depends on the order of arrival, which
    // is why the test waits until the first request is recorded before sending the second.
    f.server.rescript("GET", u"/v1/me/grants"_s, older);
    f.server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, OneGrant));
    const int before = f.refreshes();

    // launch starts the task without waiting for it and returns a flag that turns true when the
    // task ends.
    const auto olderEnded = TaskWaiter::launch(f.model->refresh());
    // The newer refresh goes out once the older one has reached the server.
    QTRY_COMPARE(f.refreshes(), before + 1);
    TaskWaiter::wait(f.model->refresh());
    QCOMPARE(f.model->grants()->count(), 1);
    // Only once the held answer has come back can the next check prove anything: had it been
    // applied, the count would be 2 again, or the error would be set.
    QTRY_VERIFY(*olderEnded);
    QCOMPARE(f.model->grants()->count(), 1);
    QCOMPARE(f.model->claimLabel(), u"Alles abholen (1)"_s);
    QCOMPARE(f.model->error(), error);
}

void TestMainScreenModel::refreshKeepsRowsOfUnchangedRewards()
{
    Fixture f;
    TaskWaiter::wait(f.model->refresh());
    // A persistent index follows its row and turns invalid when the row is removed, but also when
    // the model is reset. The reset spy beside it tells the two apart: a reset would make a view
    // lose its selection and scroll position.
    QPersistentModelIndex second(f.model->grants()->index(1));
    QSignalSpy resets(f.model->grants(), &QAbstractItemModel::modelReset);

    f.server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, OneGrant));
    TaskWaiter::wait(f.model->refresh());
    QVERIFY(!second.isValid()); // g2 was claimed elsewhere
    QCOMPARE(f.model->grants()->count(), 1);
    QCOMPARE(f.model->totalsText(), u"Bereit zum Abholen: 3 Eisen"_s);
    QCOMPARE(f.model->claimLabel(), u"Alles abholen (1)"_s);
    QCOMPARE(resets.count(), 0);
}

void TestMainScreenModel::loopRefreshesEveryMinute()
{
    Fixture f;
    QVERIFY(f.start());
    QCOMPARE(f.refreshes(), 1);
    // The first refresh came at 0 s from start(), so the next ones fall due at 60, 120 and 180 s.
    // The 5 s beyond the last one would show a stray refresh right after it.
    QVERIFY(f.passTo(185s, {60s, 120s, 180s}));
}

// The loop's timer belongs to the screen: it stops when the screen is discarded, not at its
// next turn.
// F5 refreshes at once, without a sync, and the minute of the loop starts again from it.
void TestMainScreenModel::keyboardRefreshIsOneOfTheLoop()
{
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(f.passTo(30s, {}));
    // The session load and start() have already asked for the player, so only the difference from
    // here counts.
    const int players = f.requestsTo("GET", u"/v1/me"_s);
    f.root->commands().refresh();
    QTRY_COMPARE(f.refreshes(), 2);
    QCOMPARE(f.requestsTo("GET", u"/v1/me"_s), players + 1);
    QVERIFY(std::none_of(f.server.requests().cbegin(), f.server.requests().cend(),
                         [](const RecordedRequest &each) { return each.method != "GET"; }));
    // The key was pressed at 30 s, so the next refresh is due at 30 + 60 = 90 s. A loop that kept
    // its old beat would refresh at 60 s and fail here.
    QVERIFY(f.passTo(95s, {90s}));
}

void TestMainScreenModel::loopStopsWithTheScreen()
{
    Fixture f;
    QVERIFY(f.start());
    QCOMPARE(f.clock.sleepers(), 1);
    // Neither a clock tick nor a turn of the event loop lies between the reset and the check, so
    // destroying the model must itself end the sleep.
    f.model.reset();
    QCOMPARE(f.clock.sleepers(), 0);
}

void TestMainScreenModel::syncShortensTheIntervalForFourMinutes()
{
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(f.passTo(30s, {}));
    f.server.rescript("POST", u"/v1/me/sync"_s, ScriptedAnswer::json(200, "{}"));
    TaskWaiter::wait(f.model->sync());
    QCOMPARE(f.model->note(), SyncNote);
    QVERIFY(!f.model->syncing());

    // Every 20 s until 240 s after the sync (at 270 s), then every minute again. A refresh
    // from elsewhere in between does not move the loop.
    QVERIFY(f.passTo(50s, {35s}));
    // Had this refresh at 50 s moved the loop, the next one would come at 70 s instead of 55 s.
    // The refresh at 35 s above came on the first tick after the sync: the last one was at 0 s, so
    // under the 20 s interval it was already overdue.
    TaskWaiter::wait(f.model->refresh());
    // Gives 55, 75, … 255 s. The next step, 275 s, lies past the end of the fast phase at 30 + 240
    // = 270 s, so the minute applies again from the last refresh: 255 + 60 = 315 s, then 375 s.
    auto expected = every(20s, 55s, 270s);
    expected += Times{315s, 375s};
    QVERIFY(f.passTo(380s, expected));
}

void TestMainScreenModel::secondSyncMovesTheDeadline()
{
    Fixture f;
    f.server.rescript("POST", u"/v1/me/sync"_s, ScriptedAnswer::json(200, "{}"));
    QVERIFY(f.start());
    TaskWaiter::wait(f.model->sync()); // at 0 s: fast until 240 s
    QVERIFY(f.passTo(200s, every(20s, 20s, 201s)));
    TaskWaiter::wait(f.model->sync()); // at 200 s: fast until 440 s
    // The first deadline at 240 s passes without effect. The fast refreshes end with 420 s; at 440
    // s the fast phase is over, so the step due then is left out and the minute counts from the
    // last refresh: 420 + 60 = 480 s.
    QVERIFY(f.passTo(500s, every(20s, 220s, 440s) + Times{480s}));
}

void TestMainScreenModel::failedSyncChangesNothingButTheError()
{
    Fixture f;
    QVERIFY(f.start());
    f.server.rescript("POST", u"/v1/me/sync"_s, ScriptedAnswer::json(503, R"({"error":"x"})"));
    QSignalSpy syncing(f.model.get(), &MainScreenModel::syncingChanged);
    f.model->perform(Action::Sync);
    // perform() returns while the request is still under way, so the busy label must be set before
    // the event loop runs again.
    QCOMPARE(f.model->syncLabel(), u"…"_s);
    QTRY_VERIFY(!f.model->syncing());
    // One change when the sync starts and one when it ends: the busy state has to be lifted on
    // failure as well, or the button would stay blocked.
    QCOMPARE(syncing.count(), 2);
    QCOMPARE(f.model->error(), ApiError(u"x"_s, 503).message());
    QCOMPARE(f.model->note(), QString());
    QCOMPARE(f.model->syncLabel(), u"Jetzt synchronisieren"_s);
    // No fast refreshes.
    QVERIFY(f.passTo(65s, {60s}));
}

void TestMainScreenModel::secondSyncWhileOneRunsSendsNothing()
{
    Fixture f;
    QVERIFY(f.start());
    ScriptedAnswer slow = ScriptedAnswer::json(200, "{}");
    // Holds the first sync long enough for the second click to fall into it.
    slow.delay = 300ms;
    f.server.rescript("POST", u"/v1/me/sync"_s, slow);
    f.model->perform(Action::Sync);
    QTRY_COMPARE(f.requestsTo("POST", u"/v1/me/sync"_s), 1);
    QVERIFY(f.model->syncing());
    f.model->perform(Action::Sync);
    QTRY_VERIFY(!f.model->syncing());
    QCOMPARE(f.model->note(), SyncNote);
    // A second request would need a moment to reach the server; counting at once could miss it.
    QTest::qWait(100);
    QCOMPARE(f.requestsTo("POST", u"/v1/me/sync"_s), 1);
}

void TestMainScreenModel::hiddenWindowSendsNothing()
{
    Fixture f;
    QVERIFY(f.start());
    f.root->setWindowVisible(false);
    const qsizetype before = f.server.requests().size();
    QVERIFY(f.passTo(600s, {}));
    QCOMPARE(f.server.requests().size(), before);
    // Nothing waits on the clock: no timer wakes a program that sits in the tray.
    QCOMPARE(f.clock.sleepers(), 0);

    // Shown again: the missed refresh at once, then the minute applies from there.
    const int refreshes = f.refreshes();
    // Ten minutes were missed, yet one refresh makes up for them all. It happens at 600 s, so the
    // next is due at 660 s.
    f.root->setWindowVisible(true);
    QTRY_COMPARE(f.refreshes(), refreshes + 1);
    QCOMPARE(f.clock.sleepers(), 1);
    QVERIFY(f.passTo(665s, {660s}));
}

// Hidden and shown again before the minute is up: no refresh early, the next one when due.
void TestMainScreenModel::shortlyHiddenKeepsTheMinute()
{
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(f.passTo(20s, {}));
    f.root->setWindowVisible(false);
    QVERIFY(f.passTo(40s, {}));
    f.root->setWindowVisible(true);
    // The minute still counts from the refresh at 0 s. Had showing the window at 40 s started it
    // afresh, the next refresh would come at 100 s; had showing forced one, it would come at 40 s.
    QVERIFY(f.passTo(125s, {60s, 120s}));
}

void TestMainScreenModel::healthIsAskedOnceForThePublicPages()
{
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(f.passTo(125s, {60s, 120s}));
    // The loop has refreshed three times by now, at 0, 60 and 120 s, so a health request tied to
    // the refresh would be counted three times.
    QCOMPARE(f.requestsTo("GET", u"/health"_s), 1);
    // Trailing slashes of the public address are dropped.
    QCOMPARE(f.model->pageLink(u"impressum.html"), u"https://spiel.example.de/impressum.html"_s);

    f.model->perform(Action::OpenPrivacy);
    QTRY_COMPARE(f.host.openedAddresses.size(), 1);
    QCOMPARE(f.host.openedAddresses.at(0), QUrl(u"https://spiel.example.de/datenschutz.html"_s));
}

void TestMainScreenModel::publicPagesStayAbsentWithoutHealth()
{
    Fixture f;
    f.server.rescript("GET", u"/health"_s, ScriptedAnswer::json(500, ""));
    // The fixture's start() cannot be used here, as it waits for the public pages that this test
    // expects to stay absent.
    f.model->start();
    QTRY_COMPARE(f.requestsTo("GET", u"/health"_s), 1);
    // The request being recorded does not mean its answer has been handled; the pause gives the
    // model time to react to the failure before the checks that nothing appeared.
    QTest::qWait(50);
    QVERIFY(!f.model->hasPublicPages());
    QCOMPARE(f.model->error(), QString());
    QCOMPARE(f.model->pageLink(u"impressum.html"), QString());
}

void TestMainScreenModel::failedPageLinkShowsNothing_data()
{
    QTest::addColumn<Action>("link");
    QTest::newRow("privacy") << Action::OpenPrivacy;
    QTest::newRow("terms") << Action::OpenTerms;
    QTest::newRow("imprint") << Action::OpenImprint;
}

// The host could not open the page: the error line keeps what it showed.
void TestMainScreenModel::failedPageLinkShowsNothing()
{
    QFETCH(Action, link);
    Fixture f;
    QVERIFY(f.start());
    f.host.failWith(FakeHostBridge::Operation::OpenAddress, u"Kein Browser gefunden."_s);
    f.model->perform(link);
    // The recorded call proves that the host was asked. Without it, an empty error could simply
    // mean that nothing had happened yet.
    QTRY_VERIFY(f.host.calls.contains(u"openAddress"_s));
    QTest::qWait(20);
    QCOMPARE(f.model->error(), QString());
}

void TestMainScreenModel::logoutEndsOnSetupWithTheServerDown()
{
    Fixture f;
    // The connection closes without an answer, so leaving the main screen and removing the
    // credential must not depend on the server's consent. The request is still tried, once.
    f.server.rescript("POST", u"/v1/me/logout"_s, ScriptedAnswer::closeConnection());
    TaskWaiter::wait(f.model->logout());
    QCOMPARE(f.requestsTo("POST", u"/v1/me/logout"_s), 1);
    QCOMPARE(f.root->screen(), Screen::Setup);
    QVERIFY(!f.host.credential);
}

void TestMainScreenModel::exportWritesTheAnswerIndented()
{
    Fixture f;
    f.server.rescript("GET", u"/v1/me/export"_s, ScriptedAnswer::json(200, Export));
    // The second export must produce a download of its own with the same name and content, and
    // leave the note as it was.
    for (int i = 0; i < 2; ++i)
        TaskWaiter::wait(f.model->exportData());

    // Two spaces per level, the empty list on one line and no newline at the end. The keys keep
    // the server's order; a round trip through QJsonObject would sort them and put "account"
    // before "player".
    const QByteArray expected = "{\n"
                                "  \"player\": {\n"
                                "    \"riotId\": \"Ayla#EUW\",\n"
                                "    \"essences\": {\n"
                                "      \"wild\": 2,\n"
                                "      \"eisen\": 5\n"
                                "    }\n"
                                "  },\n"
                                "  \"account\": {\n"
                                "    \"sessions\": 1\n"
                                "  },\n"
                                "  \"grants\": []\n"
                                "}";
    QCOMPARE(f.host.downloads.size(), 2);
    for (const auto &[name, content] : std::as_const(f.host.downloads)) {
        QCOMPARE(name, u"vantorel-daten.json"_s);
        QCOMPARE(content, expected);
    }
    QCOMPARE(f.model->note(),
             u"Deine Daten wurden als vantorel-daten.json gespeichert (Download-Ordner)."_s);
    QCOMPARE(f.model->error(), QString());
}

// The export is the whole answer, whatever JSON value it is.
void TestMainScreenModel::exportKeepsAScalarAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("string") << R"("nur Text")"_ba;
    QTest::newRow("number") << "7"_ba;
    // This value and null are complete answers, although a test for truth or for null could take
    // them for a missing one.
    QTest::newRow("false") << "false"_ba;
    QTest::newRow("null") << "null"_ba;
}

void TestMainScreenModel::exportKeepsAScalarAnswer()
{
    QFETCH(QByteArray, answer);
    Fixture f;
    f.server.rescript("GET", u"/v1/me/export"_s, ScriptedAnswer::json(200, answer));
    TaskWaiter::wait(f.model->exportData());
    QCOMPARE(f.host.downloads.size(), 1);
    // A scalar has nothing to indent, so the file matches the answer byte for byte.
    QCOMPARE(f.host.downloads.first().second, answer);
    QCOMPARE(f.model->error(), QString());
}

void TestMainScreenModel::failedExportShowsWhy_data()
{
    QTest::addColumn<bool>("serverFails");
    QTest::addColumn<QString>("error");
    QTest::newRow("server") << true << ServerError;
    // The system's reason comes after a German sentence that says what failed.
    QTest::newRow("disk")
        << false << u"Die Datei konnte nicht gespeichert werden: No space left on device"_s;
}

void TestMainScreenModel::failedExportShowsWhy()
{
    QFETCH(bool, serverFails);
    QFETCH(QString, error);
    Fixture f;
    f.server.rescript("GET", u"/v1/me/export"_s,
                      serverFails ? ScriptedAnswer::json(500, "")
                                  : ScriptedAnswer::json(200, Export));
    // Set in both rows on purpose: if the export tried to save after the server had failed, the
    // error would be the disk's and not ServerError.
    f.host.failWith(FakeHostBridge::Operation::SaveDownload, u"No space left on device"_s);
    TaskWaiter::wait(f.model->exportData());
    QCOMPARE(f.model->error(), error);
    QCOMPARE(f.model->note(), QString());
    QVERIFY(f.host.downloads.isEmpty());
}

void TestMainScreenModel::deletion_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("error");
    QTest::newRow("deleted") << ScriptedAnswer::json(200, "{}") << Screen::Setup << QString();
    QTest::newRow("refused") << ScriptedAnswer::json(500, "") << Screen::Main << ServerError;
}

void TestMainScreenModel::deletion()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(Screen, screen);
    QFETCH(QString, error);
    Fixture f;
    f.server.rescript("DELETE", u"/v1/me"_s, answer);
    TaskWaiter::wait(f.model->deleteAccount());
    QCOMPARE(f.requestsTo("DELETE", u"/v1/me"_s), 1);
    QCOMPARE(f.root->screen(), screen);
    // Unlike a logout, a deletion that the server refuses changes nothing locally: the user stays
    // on the main screen and the credential is kept. It goes only when the account does.
    QCOMPARE(f.host.credential.has_value(), screen == Screen::Main);
    QCOMPARE(f.model->error(), error);
}

void TestMainScreenModel::claimAll_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("error");
    // How many refreshes the claim itself sets off: one after a successful answer, even when
    // nothing was claimed, and none after a failure.
    QTest::addColumn<int>("refreshes");

    QTest::newRow("one, no experience")
        << ScriptedAnswer::json(200, R"({"claimed":1,"xpGained":0})") << u"1 Belohnung abgeholt."_s
        << QString() << 1;
    QTest::newRow("several with experience")
        << ScriptedAnswer::json(200, R"({"claimed":2,"xpGained":8})")
        << u"2 Belohnungen abgeholt. +8 EP für deinen Helden."_s << QString() << 1;
    // Missing experience is treated like 0: the sentence about it is left out. The count 0 takes
    // the plural.
    QTest::newRow("none, experience missing") << ScriptedAnswer::json(200, R"({"claimed":0})")
                                              << u"0 Belohnungen abgeholt."_s << QString() << 1;
    QTest::newRow("refused") << ScriptedAnswer::json(500, "") << QString() << ServerError << 0;
    QTest::newRow("no answer") << ScriptedAnswer::closeConnection() << QString()
                               << ApiError::network().message() << 0;
}

void TestMainScreenModel::claimAll()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, note);
    QFETCH(QString, error);
    QFETCH(int, refreshes);
    Fixture f;
    TaskWaiter::wait(f.model->refresh());
    f.server.rescript("POST", u"/v1/me/grants/claim"_s, answer);
    // In the rows with 2 or 0 claimed, subtracting from the two shown rewards would give 0 or 2.
    // The 1 expected at the end can therefore come only from this answer.
    f.server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, OneGrant));
    const int before = f.refreshes();

    TaskWaiter::wait(f.model->claimAll());
    QCOMPARE(f.model->note(), note);
    QCOMPARE(f.model->error(), error);
    QCOMPARE(f.refreshes(), before + refreshes);
    // The chronicle changes only through the refresh.
    QCOMPARE(f.model->grants()->count(), refreshes ? 1 : 2);
    QVERIFY(!f.model->claiming());
}

void TestMainScreenModel::claimStaysBusyUntilTheRefreshEnds()
{
    Fixture f;
    TaskWaiter::wait(f.model->refresh());
    f.server.rescript("POST", u"/v1/me/grants/claim"_s,
                      ScriptedAnswer::json(200, R"({"claimed":2})"));
    // The delay opens a window between the answer to the claim and the end of the refresh, in
    // which the busy state is checked.
    ScriptedAnswer slowGrants = ScriptedAnswer::json(200, R"({"grants":[]})");
    slowGrants.delay = 300ms;
    f.server.rescript("GET", u"/v1/me/grants"_s, slowGrants);

    f.model->perform(Action::ClaimAll);
    QVERIFY(f.model->claiming());
    QCOMPARE(f.model->claimLabel(), u"…"_s);
    // A second click while busy sends nothing.
    f.model->perform(Action::ClaimAll);
    // The note appears once the claim is answered, while the slow refresh is still running.
    // Releasing the button at this point would allow a second claim against a list that is about
    // to change.
    QTRY_COMPARE(f.model->note(), u"2 Belohnungen abgeholt."_s);
    QVERIFY(f.model->claiming());
    QTRY_VERIFY(!f.model->claiming());
    QCOMPARE(f.model->grants()->count(), 0);
    QCOMPARE(f.requestsTo("POST", u"/v1/me/grants/claim"_s), 1);
}

void TestMainScreenModel::claimThatSucceedsBeforeAFailedRefresh()
{
    Fixture f;
    TaskWaiter::wait(f.model->refresh());
    f.server.rescript("POST", u"/v1/me/grants/claim"_s,
                      ScriptedAnswer::json(200, R"({"claimed":2,"xpGained":8})"));
    f.server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(500, ""));
    // The claim went through on the server, so its note stays beside the error of the refresh. The
    // old rewards remain listed because a failed refresh applies nothing.
    TaskWaiter::wait(f.model->claimAll());
    QCOMPARE(f.model->note(), u"2 Belohnungen abgeholt. +8 EP für deinen Helden."_s);
    QCOMPARE(f.model->error(), ServerError);
    QCOMPARE(f.model->grants()->count(), 2);
}

void TestMainScreenModel::tabs()
{
    Fixture f;
    QStringList labels;
    for (const QVariant &tab : f.model->tabs())
        labels.append(tab.toMap().value(u"label"_s).toString());
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    QCOMPARE(labels, (QStringList{u"Übersicht"_s, u"Charakter"_s, u"Freunde"_s, u"Gilde"_s}));
    QCOMPARE(f.model->currentTab(), u"overview"_s);
    f.model->selectTab(u"guild"_s);
    QCOMPARE(f.model->currentTab(), u"guild"_s);
    // An unknown id is ignored and the current tab stays, rather than falling back to the first.
    f.model->selectTab(u"nowhere"_s);
    QCOMPARE(f.model->currentTab(), u"guild"_s);

    // The trade switch belongs to the screen, not to the overview.
    f.model->setTradeOpen(true);
    QCOMPARE(f.model->tradeToggleLabel(), u"Tausch schließen"_s);
    f.model->selectTab(u"overview"_s);
    QVERIFY(f.model->tradeOpen());
}

// Ctrl+1 … Ctrl+4 choose the tabs in their order, each announcing its key; Escape closes the
// open trade, and nothing once it is closed.
void TestMainScreenModel::keyboardOpensTabsAndClosesTheTrade()
{
    Fixture f;
    ScreenCommands &commands = f.root->commands();
    const QVariantList tabs = f.model->tabs();
    // Runs backwards so that each call changes the tab: going forwards, the first call would open
    // the overview, which is already current, and prove nothing. It also leaves the overview open
    // for the checks below. Index 3 carries the key "Strg+4".
    for (int i = int(tabs.size()) - 1; i >= 0; --i) {
        commands.openTab(i);
        QCOMPARE(f.model->currentTab(), tabs[i].toMap().value(u"id"_s).toString());
        QCOMPARE(tabs[i].toMap().value(u"keys"_s).toString(), u"Strg+%1"_s.arg(i + 1));
    }
    // The valid indices are 0 to 3; the neighbours on both sides must be ignored.
    commands.openTab(4);
    commands.openTab(-1);
    QCOMPARE(f.model->currentTab(), u"overview"_s);

    // The return value says whether something was closed, so a caller can tell when Escape had no
    // effect here.
    QVERIFY(!commands.closeForm());
    f.model->setTradeOpen(true);
    QCOMPARE(f.model->tradeToggleKeys(), u"Esc"_s);
    QVERIFY(commands.closeForm());
    QVERIFY(!f.model->tradeOpen());
    QCOMPARE(f.model->tradeToggleKeys(), QString());
    QVERIFY(!commands.closeForm());

    // A screen that is gone closes nothing.
    f.model->setTradeOpen(true);
    // `commands` belongs to the root and outlives the model, so the model's part in it must end
    // with the model; otherwise the call below would reach a destroyed object.
    f.model.reset();
    QVERIFY(!commands.closeForm());
}

void TestMainScreenModel::changeClassAsksTheRoot()
{
    Fixture f;
    // Choosing another class only switches the root's screen; the count below shows that it sends
    // no request of its own.
    f.model->perform(Action::ChangeClass);
    QCOMPARE(f.root->screen(), Screen::Class);
    QCOMPARE(f.server.requests().size(), 3); // only the session load
}

void TestMainScreenModel::memorySessionIsNotedOnce()
{
    Fixture f(false);
    QVERIFY(f.root->sessionOnlyInMemory());
    QCOMPARE(f.model->note(), CredentialMessages::memorySessionNote());
    // A second model on the same root, as when the user comes back to the main screen, gets no
    // note: it is handed out once per root, not once per model.
    MainScreenModel again;
    again.setRoot(f.root.get());
    QCOMPARE(again.note(), QString());

    // The first refresh must not wipe the note; only the next message, here that of the sync,
    // replaces it.
    QVERIFY(f.start());
    QCOMPARE(f.model->note(), CredentialMessages::memorySessionNote());
    f.server.script("POST", u"/v1/me/sync"_s, ScriptedAnswer::json(200, "{}"));
    TaskWaiter::wait(f.model->sync());
    QCOMPARE(f.model->note(), SyncNote);

    // The counter-check: with a credential store the session is not bound to memory, and a new
    // model starts without a note.
    QCOMPARE(Fixture().model->note(), QString());
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file: without
// it the class's meta-object code would be missing when linking.
QTEST_MAIN(TestMainScreenModel)
#include "tst_mainscreenmodel.moc"
