/*
 * Runs a friends tab against a scripted HTTP server and a clock that moves only when a test moves
 * it, then checks the lists, texts and requests that result. Each test builds its own Fixture,
 * which starts a session and wires clock, root, screen and tab together in that order. Requests
 * and answers travel through the event loop, so a test has to wait with TaskWaiter or a QTRY macro
 * before it looks at a result. The server's record of requests shows how often the tab loaded and
 * what it sent. Answer delays and qWait run in real time and are independent of the manual clock.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "FakeHostBridge.h"
#include "FriendsTabModel.h"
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

const QByteArray Player = R"({"id":"p1","displayName":"Ayla","classId":"warden",
    "essences":{}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";
// The manual clock stands at 2026-12-01 12:00 UTC: Bea was active 14 minutes ago, Ole 15,
// Ute never. The incoming request has a numeric id.
const QByteArray Overview = R"({
    "friends":[
        {"id":"f1","displayName":"Bea","riotId":"Bea#EUW","lastActiveAt":"2026-12-01T11:46:00Z"},
        {"id":"f2","displayName":"Ole","riotId":"Ole#EUW","lastActiveAt":"2026-12-01T11:45:00Z"},
        {"id":"f3","displayName":"Ute","riotId":"Ute#EUW","lastActiveAt":null}],
    "incoming":[{"id":7,"displayName":"Cem","riotId":"Cem#EUW"}],
    "outgoing":[{"id":"o1","displayName":"Dana","riotId":"Dana#EUW"}]})";
// What the held load answers: the friend still there.
const QByteArray FriendsBefore = Overview;
const QByteArray Empty = R"({"friends":[],"incoming":[],"outgoing":[]})";
// The id does not occur in Overview and the count is one instead of three, so the heading alone
// tells which answer the tab is showing.
const QByteArray OneFriend = R"({"friends":[{"id":"f9","displayName":"Eda","riotId":"Eda#EUW"}],
    "incoming":[],"outgoing":[]})";

// Loads GET this path and new requests POST to it, so a count has to match the method as well.
const QString FriendsPath = u"/v1/me/friends"_s;

// The tab of a main screen on a loaded session, on a manual clock (not yet started).
struct Fixture {
    // Members are destroyed in reverse order: first the tab, then the screen, the root, the clock,
    // the host and the server. Each goes before the things it was handed, so keep this order when
    // adding one.
    ScriptedHttpServer server;
    FakeHostBridge host;
    ManualClock clock;
    std::unique_ptr<AppRoot> root;
    MainScreenModel screen;
    // Held by pointer so that a test can close the tab with reset() while the rest of the fixture
    // lives on.
    std::unique_ptr<FriendsTabModel> tab;

    Fixture()
    {
        // The answers have to be in place before start() below, which asks for them while the
        // constructor waits.
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        server.script("GET", FriendsPath, ScriptedAnswer::json(200, Overview));
        // The server's address is known only at run time, so the settings are written here, and
        // before the root that reads them through the host is started.
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
        host.credential = u"token"_s;
        root = std::make_unique<AppRoot>(host, 2s);
        TaskWaiter::wait(root->start());
        // The screen gets its clock and its root before the tab gets the screen, so the tab finds
        // both in place. Nothing loads the friends yet; a test calls loadFriends() or start()
        // itself.
        screen.setClock(clock);
        screen.setRoot(root.get());
        tab = std::make_unique<FriendsTabModel>();
        tab->setScreen(&screen);
    }

    // Counts from the start of the fixture and matches the target exactly. A request is counted
    // when it reaches the server, even if its answer is still held back.
    int requestsTo(const QByteArray &method, const QString &path) const
    {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&](const RecordedRequest &request) {
                                     return request.method == method && request.target == path;
                                 }));
    }
    // Gives the body of the first match, or an empty array when nothing matched; a later request
    // to the same place is not seen.
    QByteArray bodyOf(const QByteArray &method, const QString &path) const
    {
        const auto sent
            = std::find_if(server.requests().cbegin(), server.requests().cend(),
                           [&](const RecordedRequest &request) {
                               return request.method == method && request.target == path;
                           });
        return sent == server.requests().cend() ? QByteArray() : sent->body;
    }
    // Moves the clock and lets the sleepers wake before it moves again (they wake through
    // queued calls, and two moves in a row would wake them twice).
    void pass(std::chrono::milliseconds by)
    {
        clock.advance(by);
        QCoreApplication::processEvents();
    }
    // Zero after construction, since starting the session does not ask for the friends.
    int loads() const { return requestsTo("GET", FriendsPath); }

    // An index without a row gives an empty map, so a missing row shows up as a failed comparison
    // and not as an assertion.
    static QVariantMap row(RecordListModel *model, int index)
    {
        return model->rows().value(index).values;
    }
    // The key keeps the JSON type of the id: the number 7 and the text "7" have different keys.
    static QString keyOf(const QJsonValue &id) { return RecordListModel::keyOf(id); }
};

} // namespace

class TestFriendsTabModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Nothing is shown before the first answer but the empty friends panel.
    void startsEmpty()
    {
        // The server already has three friends to give, but without a load the tab must not show
        // or count any of them.
        Fixture f;
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (0)"_s);
        QCOMPARE(f.tab->friends()->count(), 0);
        QCOMPARE(f.tab->incoming()->count(), 0);
        QCOMPARE(f.tab->outgoing()->count(), 0);
        QVERIFY(!f.tab->busy());
    }

    void loadShowsTheThreeLists()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (3)"_s);
        QCOMPARE(f.tab->friends()->rows().at(0).key, f.keyOf(QJsonValue(u"f1"_s)));
        QCOMPARE(f.row(f.tab->friends(), 0).value(u"displayName"_s).toString(), u"Bea"_s);
        QCOMPARE(f.row(f.tab->friends(), 0).value(u"riotId"_s).toString(), u"Bea#EUW"_s);
        QCOMPARE(f.tab->incoming()->count(), 1);
        // The id is the number 7, so the expected key is made from a number; one made from text
        // would not match.
        QCOMPARE(f.tab->incoming()->rows().at(0).key, f.keyOf(QJsonValue(7)));
        QCOMPARE(f.row(f.tab->incoming(), 0).value(u"displayName"_s).toString(), u"Cem"_s);
        QCOMPARE(f.tab->outgoing()->count(), 1);
        QCOMPARE(f.row(f.tab->outgoing(), 0).value(u"riotId"_s).toString(), u"Dana#EUW"_s);
    }

    // The row numbers follow the order of friends in Overview. Ole, at exactly 15 minutes, is
    // already inactive, and a null time counts as never.
    void presence_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("text");
        QTest::newRow("14 minutes ago") << 0 << true << u"im RPG aktiv"_s;
        QTest::newRow("15 minutes ago") << 1 << false << u"zuletzt aktiv vor 15 Min."_s;
        QTest::newRow("never") << 2 << false << u"zuletzt aktiv noch nie"_s;
    }
    void presence()
    {
        QFETCH(int, row);
        QFETCH(bool, active);
        QFETCH(QString, text);
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        QCOMPARE(f.row(f.tab->friends(), row).value(u"active"_s).toBool(), active);
        QCOMPARE(f.row(f.tab->friends(), row).value(u"activityText"_s).toString(), text);
    }

    // The presence line is worked out again at every load, and rows change in place.
    void reloadRecomputesPresenceInPlace()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        // The spies are attached after the first load, so the rows it inserts are not counted. No
        // reset and no removal afterwards means that a view keeps its rows, and with them its
        // scroll position.
        QSignalSpy resets(f.tab->friends(), &QAbstractItemModel::modelReset);
        QSignalSpy removals(f.tab->friends(), &QAbstractItemModel::rowsRemoved);
        // The server repeats the same time for Bea; only the clock moves. 14 + 2 = 16 minutes puts
        // her past the limit of 15.
        f.clock.advance(2min);
        TaskWaiter::wait(f.tab->loadFriends());
        QVERIFY(!f.row(f.tab->friends(), 0).value(u"active"_s).toBool());
        QCOMPARE(f.row(f.tab->friends(), 0).value(u"activityText"_s).toString(),
                 u"zuletzt aktiv vor 16 Min."_s);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removals.count(), 0);
    }

    // A failed load keeps the lists and the note, and shows why; the next load clears it.
    void failedLoadKeepsTheLists()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        f.server.script("POST", u"/v1/me/friends/7/accept"_s, ScriptedAnswer::json(200, "{}"));
        f.server.rescript("GET", FriendsPath, ScriptedAnswer::json(500, ""));
        // Accepting sends the POST and then reloads. Here the POST succeeds and the reload gets
        // the 500, so the note of the one and the error of the other stand side by side, and Cem
        // is still listed as incoming.
        f.tab->accept(f.keyOf(QJsonValue(7)));
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.tab->note(), u"Cem ist jetzt dein Freund."_s);
        // The body of the failure is empty, so the status itself, "500", serves as the error code.
        QCOMPARE(f.tab->error(), ApiError(u"500"_s, 500).message());
        QCOMPARE(f.tab->friends()->count(), 3);
        QCOMPARE(f.tab->incoming()->count(), 1);
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (3)"_s);

        f.server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, OneFriend));
        TaskWaiter::wait(f.tab->loadFriends());
        QCOMPARE(f.tab->error(), QString());
        // A successful load clears the error but leaves the note of the last action alone.
        QCOMPARE(f.tab->note(), u"Cem ist jetzt dein Freund."_s);
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (1)"_s);
        QCOMPARE(f.tab->incoming()->count(), 0);
        QCOMPARE(f.tab->outgoing()->count(), 0);
    }

    // The periodic load is held; meanwhile a friend is removed and the reload says so. The
    // held answer, older than the reload's, brings the friend back neither with its data nor
    // with a failure.
    void heldLoadAfterRemoving_data()
    {
        QTest::addColumn<ScriptedAnswer>("held");
        QTest::newRow("answer") << ScriptedAnswer::json(200, FriendsBefore);
        QTest::newRow("failure") << ScriptedAnswer::json(502, "");
    }

    void heldLoadAfterRemoving()
    {
        QFETCH(ScriptedAnswer, held);
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        // Real time, not the manual clock. It has to be longer than the removal and its reload
        // take, so that the older answer arrives last.
        held.delay = 500ms;
        // The order decides who gets what: rescript replaces the answer used so far, and script
        // puts another behind it. The second GET gets the held answer, the third, sent after the
        // removal, gets OneFriend.
        f.server.rescript("GET", FriendsPath, held);
        f.server.script("GET", FriendsPath, ScriptedAnswer::json(200, OneFriend));
        f.server.script("DELETE", u"/v1/me/friends/f1"_s, ScriptedAnswer::json(200, "{}"));

        // Starts the load without waiting for it; the result is a flag to poll once the load has
        // ended.
        const auto heldEnded = TaskWaiter::launch(f.tab->loadFriends());
        // The removal may start only when the held request has reached the server, or the two
        // loads could swap their answers.
        QTRY_COMPARE(f.requestsTo("GET", FriendsPath), 2);
        f.tab->remove(f.keyOf(QJsonValue(u"f1"_s)));
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (1)"_s);
        // The heading is checked again after the held load ends. Had its data been taken over, it
        // would say three friends; had its failure been, error() would not be empty.
        QTRY_VERIFY(*heldEnded);
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (1)"_s);
        QCOMPARE(f.tab->error(), QString());
    }

    // Loads at once, then every minute while the window is visible; while it is hidden
    // nothing waits on the clock, and showing it after a minute or more reloads at once. A
    // closed tab stops.
    void reloadsOnlyWhileVisible()
    {
        Fixture f;
        f.tab->start();
        QTRY_COMPARE(f.loads(), 1);
        // The server has the request before the tab has the answer.
        QTRY_COMPARE(f.tab->friends()->count(), 3);
        f.pass(FriendsTabModel::ReloadInterval);
        QTRY_COMPARE(f.loads(), 2);

        f.root->setWindowVisible(false);
        // Five intervals go by while the window is hidden. No sleeper is left on the clock, so
        // there is nothing that could fire late.
        for (int minute = 0; minute < 5; ++minute)
            f.pass(FriendsTabModel::ReloadInterval);
        // That something does not happen cannot be polled for; the pause gives a stray request
        // time to arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(f.loads(), 2);
        QCOMPARE(f.clock.sleepers(), 0);

        // Five missed intervals lead to one load, not five. The minute then counts from this load:
        // nothing after 30 s, the next load after 60 s.
        f.root->setWindowVisible(true);
        QTRY_COMPARE(f.loads(), 3);
        f.pass(30s);
        QTest::qWait(50);
        QCOMPARE(f.loads(), 3);
        f.pass(30s);
        QTRY_COMPARE(f.loads(), 4);

        // The tab is destroyed while its loop waits on the clock. Moving the clock on must neither
        // load again nor touch the deleted tab.
        f.tab.reset();
        f.pass(FriendsTabModel::ReloadInterval);
        QTest::qWait(100);
        QCOMPARE(f.loads(), 4);
    }

    // F5 reloads the open tab at once and starts its minute again.
    void keyboardRefreshReloadsAndStartsTheMinuteAgain()
    {
        Fixture f;
        f.tab->start();
        QTRY_COMPARE(f.loads(), 1);
        // The refresh comes 40 s into the minute. 30 s later 70 s have passed since the first
        // load, but only 30 s since the refresh, so nothing loads; the third load comes at 60 s
        // after the refresh.
        f.pass(40s);
        f.root->commands().refresh();
        QTRY_COMPARE(f.loads(), 2);
        f.pass(30s);
        QTest::qWait(50);
        QCOMPARE(f.loads(), 2);
        f.pass(30s);
        QTRY_COMPARE(f.loads(), 3);

        // A closed tab hears no more of it.
        f.tab.reset();
        f.root->commands().refresh();
        QTest::qWait(50);
        QCOMPARE(f.loads(), 3);
    }

    // The action column holds the name of the method to call. Decline, remove and withdraw all
    // send a DELETE to the same kind of path and differ in the list the key belongs to and in the
    // note. The id stays a JSON value so that the number 7 remains a number.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        QTest::newRow("accept") << u"accept"_s << QJsonValue(7) << QByteArray("POST")
                                << u"/v1/me/friends/7/accept"_s << u"Cem ist jetzt dein Freund."_s;
        QTest::newRow("decline") << u"decline"_s << QJsonValue(7) << QByteArray("DELETE")
                                 << u"/v1/me/friends/7"_s << u"Anfrage abgelehnt."_s;
        QTest::newRow("remove") << u"remove"_s << QJsonValue(u"f2"_s) << QByteArray("DELETE")
                                << u"/v1/me/friends/f2"_s << u"Freund entfernt."_s;
        QTest::newRow("withdraw") << u"withdraw"_s << QJsonValue(u"o1"_s) << QByteArray("DELETE")
                                  << u"/v1/me/friends/o1"_s << u"Anfrage zurückgezogen."_s;
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QJsonValue, id);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, note);
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        f.server.script(method, path, ScriptedAnswer::json(200, "{}"));
        // The reload after the action gets empty lists, so the heading falling from 3 to 0 proves
        // that its answer was used.
        f.server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, Empty));

        // Called by name and on the same thread, so the method has run up to its first wait when
        // this returns. A misspelt name calls nothing, and the busy() check below fails.
        QMetaObject::invokeMethod(f.tab.get(), action.toLatin1().constData(),
                                  Q_ARG(QString, f.keyOf(id)));
        QVERIFY(f.tab->busy());
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.tab->note(), note);
        QCOMPARE(f.tab->error(), QString());
        QCOMPARE(f.requestsTo(method, path), 1);
        QCOMPARE(f.loads(), 2);
        QCOMPARE(f.tab->friendsHeading(), u"Freunde (0)"_s);
    }

    // A refused action says why and changes nothing; while it runs, no other action starts.
    void refusedActionReloadsNothing()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        f.server.script("DELETE", u"/v1/me/friends/f1"_s,
                        ScriptedAnswer::json(404, R"({"error":"friend_not_found"})"));
        // This answer is scripted although it must not be used: if the second action did get
        // through, it would succeed and show up in the count below.
        f.server.script("DELETE", u"/v1/me/friends/o1"_s, ScriptedAnswer::json(200, "{}"));
        f.tab->remove(f.keyOf(QJsonValue(u"f1"_s)));
        QVERIFY(f.tab->busy());
        QVERIFY(!f.tab->canSend());
        // Called while the removal is still running. It is dropped, not queued: the count is
        // checked after the tab is idle again.
        f.tab->withdraw(f.keyOf(QJsonValue(u"o1"_s)));
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.tab->error(), ApiError(u"friend_not_found"_s, 404).message());
        QCOMPARE(f.tab->note(), QString());
        QCOMPARE(f.requestsTo("DELETE", u"/v1/me/friends/o1"_s), 0);
        // Only the load at the start of the test; a refused action does not reload.
        QCOMPARE(f.loads(), 1);
        QCOMPARE(f.tab->friends()->count(), 3);
    }

    // An unknown row (gone with a reload) sends nothing.
    void unknownKeySendsNothing()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        // The record already holds the requests of the session start and the first load, so the
        // test compares with this count and not with zero.
        const qsizetype before = f.server.requests().size();
        f.tab->accept(f.keyOf(QJsonValue(u"7"_s))); // the text "7", not the number
        f.tab->remove(f.keyOf(QJsonValue(u"o1"_s))); // a request, not a friend
        QVERIFY(!f.tab->busy());
        QTest::qWait(50);
        QCOMPARE(f.server.requests().size(), before);
    }

    // Only the status "accepted" announces a friendship; another status, or none, reads as a
    // request sent. Success empties the field and reloads, which makes two loads. A refusal keeps
    // the text as typed, spaces included, and stays at one.
    void sendRequest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("inputAfter");
        QTest::addColumn<int>("loads");
        const QString typed = u"  Bea#EUW  "_s;
        QTest::newRow("accepted") << 200 << QByteArray(R"({"status":"accepted"})")
                                  << u"Ihr seid jetzt befreundet."_s << QString() << QString() << 2;
        QTest::newRow("requested") << 200 << QByteArray(R"({"status":"pending"})")
                                   << u"Anfrage gesendet."_s << QString() << QString() << 2;
        QTest::newRow("no status")
            << 200 << QByteArray("{}") << u"Anfrage gesendet."_s << QString() << QString() << 2;
        QTest::newRow("refused") << 404 << QByteArray(R"({"error":"player_not_found"})")
                                 << QString() << ApiError(u"player_not_found"_s, 404).message()
                                 << typed << 1;
    }
    void sendRequest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, note);
        QFETCH(QString, error);
        QFETCH(QString, inputAfter);
        QFETCH(int, loads);
        Fixture f;
        TaskWaiter::wait(f.tab->loadFriends());
        f.server.script("POST", FriendsPath, ScriptedAnswer::json(status, answer));
        f.tab->setInput(u"  Bea#EUW  "_s);
        QVERIFY(f.tab->canSend());

        // busy() has to be set before send() returns. canSend() turns false with it, although the
        // field still holds its text, and that blocks a second click.
        f.tab->send();
        QVERIFY(f.tab->busy());
        QVERIFY(!f.tab->canSend());
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.requestsTo("POST", FriendsPath), 1);
        // The parsed object is compared, so spacing does not matter but an extra field would fail.
        // The blanks around the name are cut off in what is sent, not in the field.
        QCOMPARE(QJsonDocument::fromJson(f.bodyOf("POST", FriendsPath)).object(),
                 (QJsonObject{{u"target"_s, u"Bea#EUW"_s}}));
        QCOMPARE(f.tab->note(), note);
        QCOMPARE(f.tab->error(), error);
        QCOMPARE(f.tab->input(), inputAfter);
        QCOMPARE(f.loads(), loads);
    }

    // A blank field cannot be sent, by the button or by Enter; the field holds 40 characters.
    void theAddField()
    {
        Fixture f;
        QVERIFY(!f.tab->canSend());
        f.tab->setInput(u" \t  "_s);
        QVERIFY(!f.tab->canSend());
        // Both ways in are tried: send() as the button uses it, and the task itself, which has to
        // end by itself without a request.
        f.tab->send();
        TaskWaiter::wait(f.tab->sendRequest());
        QVERIFY(!f.tab->busy());
        QCOMPARE(f.requestsTo("POST", FriendsPath), 0);

        QSignalSpy changes(f.tab.get(), &FriendsTabModel::inputChanged);
        // 50 characters are cut to 40. The 45 set next are cut to the same 40, so the text does
        // not change and the signal count stays at one.
        f.tab->setInput(QString(50, u'x'));
        QCOMPARE(f.tab->input(), QString(40, u'x'));
        f.tab->setInput(QString(45, u'x'));
        QCOMPARE(changes.count(), 1);
        QVERIFY(f.tab->canSend());
    }
};

// Creates the application object, which the event loop behind the server, the queued wake-ups and
// the QTRY macros depends on.
QTEST_MAIN(TestFriendsTabModel)
#include "tst_friendstabmodel.moc"
