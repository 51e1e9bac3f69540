/*
 * Tests the model behind the character tab against a scripted HTTP server, with a real AppRoot and
 * MainScreenModel in between. A Fixture scripts the server's answers, starts the session and opens
 * a tab; a test then changes the answers for particular paths, triggers a load or an action, and
 * checks both the texts and rows of the tab and the requests that the server recorded. Answers
 * must be scripted before the step that asks for them. Loads and actions are asynchronous, so the
 * tests wait for a task or poll with the QTRY macros before they compare.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "CharacterTabModel.h"
#include "FakeHostBridge.h"
#include "MainScreenModel.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The balance of 10 eisen is what the cost checks rest on: it is below the helmet's upgrade (12)
// and the epic helm recipe (40), but above the common recipes (2).
const QByteArray Player = R"({"id":"p1","displayName":"Ayla","classId":"warden",
    "essences":{"eisen":10,"arkan":3}})";
// The same player with 50 eisen, enough for the upgrade at 12 and the epic helm at 40. Tests swap
// it in to see that new balances arrive.
const QByteArray RicherPlayer = R"({"id":"p1","displayName":"Ayla","classId":"warden",
    "essences":{"eisen":50,"arkan":30}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter",
    "mechanic":"Fängt Treffer ab."}]})";
const QByteArray Kinds
    = R"({"essences":[{"id":"eisen","name":"Eisen"},{"id":"arkan","name":"Arkan"}]})";
// The order of the slots matters: the tab's slot rows and its filter options are expected in this
// order, so the weapon is slot row 0 and the head is slot row 1.
const QByteArray Equipment = R"({"equipment":{"slots":[{"id":"weapon","name":"Waffe"},
    {"id":"head","name":"Kopf"}],"rarities":[{"id":"common","name":"Gewöhnlich"},
    {"id":"epic","name":"Episch"}]}})";
// A sword worn, a helmet in the inventory whose upgrade costs more than the player has.
const QByteArray Sheet = R"({"level":4,"xpIntoLevel":1,"xpForNext":8,
    "stats":{"fromClass":{"hp":40,"attack":12,"magic":0,"defense":8,"speed":5},
             "fromLevel":{"hp":6,"attack":0,"magic":0,"defense":1,"speed":0},
             "fromEquipment":{"hp":0,"attack":7,"magic":0,"defense":0,"speed":0},
             "total":{"hp":46,"attack":19,"magic":0,"defense":9,"speed":5}},
    "equipped":{"weapon":{"id":"s1","name":"Schwert","slot":"weapon","rarity":"common",
        "equipped":true,"usable":true,"stats":{"attack":7}}},
    "inventory":[{"id":"h1","name":"Helm","slot":"head","rarity":"epic","upgrade":2,
        "equipped":false,"usable":true,"stats":{"hp":12,"defense":4},
        "upgradeCost":{"eisen":12},"salvageValue":{"eisen":4}}],
    "inventoryLimit":20})";
// The helm comes in two rarities, so a choice can be made on it. The axe has just one and shares
// its slot with the worn sword, which gives it something to be compared with.
const QByteArray Forge = R"({"recipes":[
    {"baseId":"b-helm","name":"Eisenhelm","slot":"head","essences":{"primary":"eisen","secondary":"arkan"},
     "variants":[{"rarity":"common","stats":{"hp":5},"cost":{"eisen":2}},
                 {"rarity":"epic","stats":{"hp":20},"cost":{"eisen":40}}]},
    {"baseId":"b-axe","name":"Axt","slot":"weapon","essences":{"primary":"eisen","secondary":"arkan"},
     "variants":[{"rarity":"common","stats":{"attack":9},"cost":{"eisen":2}}]}]})";

// The tab of a main screen on a loaded session (not yet started).
struct Fixture {
    // Members are destroyed in reverse order, so the tab goes before the screen whose address it
    // was given, and the screen before the root it points to. Keep this order when adding members.
    ScriptedHttpServer server;
    FakeHostBridge host;
    std::unique_ptr<AppRoot> root;
    MainScreenModel screen;
    std::unique_ptr<CharacterTabModel> tab;

    // Brings the session up to the point where a tab is open but has loaded nothing. The last
    // answer scripted for a path is served again on later requests, which is why one script call
    // per path is enough for tests that load twice.
    Fixture()
    {
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
        server.script("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, Sheet));
        server.script("GET", u"/v1/content/equipment"_s, ScriptedAnswer::json(200, Equipment));
        server.script("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(200, Forge));
        // The settings point the app at the local server, so this needs its base URL and must come
        // before the root is started.
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
        host.credential = u"token"_s;
        root = std::make_unique<AppRoot>(host, 2s);
        // Waits for the session to be loaded, because the screen and the tests read the player
        // from the root afterwards.
        TaskWaiter::wait(root->start());
        screen.setRoot(root.get());
        reopen();
    }

    // A fresh tab, as selecting "Charakter" again makes one.
    void reopen()
    {
        // Assigning destroys the previous tab, and with it whatever that tab had kept, such as its
        // equipment catalogue.
        tab = std::make_unique<CharacterTabModel>();
        tab->setScreen(&screen);
    }

    // Counts over everything recorded since the fixture was built, including the requests made
    // while the session started. The path must match exactly, so "/v1/me" does not count
    // "/v1/me/character". Tests therefore either expect a total or compare with a count taken
    // earlier.
    int requestsTo(const QByteArray &method, const QString &path) const
    {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&](const RecordedRequest &request) {
                                     return request.method == method && request.target == path;
                                 }));
    }

    QVariantMap row(RecordListModel *model, int index) const
    {
        // An index past the end gives an empty map instead of a failed assertion, and its values
        // then read as empty strings or false. Check the count as well where the row's existence
        // matters.
        return model->rows().value(index).values;
    }
};

// Equipment catalogues as a broken server or proxy sends them with a 200.
void addUnreadableCatalogueRows()
{
    // The column's name and type must match the QFETCH in the test that uses these rows.
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("empty body") << QByteArray();
    // Not a raw string: its odd number of quotes would lead moc astray.
    QTest::newRow("cut short") << QByteArray("{\"equipment\":{\"slots\":[{\"id\":\"wea");
    // Valid JSON with a plausible shape, but slots is an object where a list is expected. Parsing
    // alone does not catch it; the types have to be checked too.
    QTest::newRow("slots of the wrong type") << QByteArray(
        R"({"equipment":{"slots":{"id":"weapon"},"rarities":[{"id":"common","name":"Gewöhnlich"}]}})");
    QTest::newRow("not an object") << QByteArray(R"(["weapon"])");
    QTest::newRow("equipment not an object") << QByteArray(R"({"equipment":"weapon"})");
    QTest::newRow("rarities missing")
        << QByteArray(R"({"equipment":{"slots":[{"id":"weapon","name":"Waffe"}]}})");
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the test of the
// same name. Every test builds its own Fixture, so no scripted answer or recorded request carries
// over from one to the next.
class TestCharacterTabModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one full load from the raw answers to the displayed texts, which join several of
    // them: the heading needs the player's classId and the class catalogue, the slot rows need the
    // sheet and the equipment catalogue.
    void loadsTheHero()
    {
        Fixture f;
        QVERIFY(!f.tab->loaded());
        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(f.tab->loaded());
        QCOMPARE(f.tab->heroHeading(), u"Wächter"_s);
        QCOMPARE(f.tab->mechanic(), u"Fängt Treffer ab."_s);
        QCOMPARE(f.tab->levelText(), u"Lv 4"_s);
        // 1 of 8 points is 12.5 percent, which is shown rounded up to 13.
        QCOMPARE(f.tab->experiencePercent(), 13);
        QCOMPARE(f.tab->experienceText(), u"1 / 8 EP"_s);
        // Row 0 is hp: 40 from the class, 6 from the level and 0 from equipment make 46. The class
        // share is the base and has no sign, while the other shares carry a plus even when they
        // are zero.
        const QVariantMap hp = f.tab->statRows().at(0).toMap();
        QCOMPARE(hp.value(u"label"_s).toString(), u"Leben"_s);
        QCOMPARE(hp.value(u"fromClass"_s).toString(), u"40"_s);
        QCOMPARE(hp.value(u"fromLevel"_s).toString(), u"+6"_s);
        QCOMPARE(hp.value(u"fromEquipment"_s).toString(), u"+0"_s);
        QCOMPARE(hp.value(u"total"_s).toString(), u"46"_s);
        // Defense is fourth in the list, so the rows follow the order hp, attack, magic, defense,
        // speed.
        QCOMPARE(f.tab->statRows().at(3).toMap().value(u"label"_s).toString(), u"Verteidigung"_s);
        QCOMPARE(f.tab->inventoryCountText(), u"1 / 20"_s);

        // Slots in catalogue order: the sword worn, the head empty.
        QCOMPARE(f.tab->slots()->count(), 2);
        QCOMPARE(f.row(f.tab->slots(), 0).value(u"nameText"_s).toString(), u"Schwert"_s);
        QVERIFY(!f.row(f.tab->slots(), 0).value(u"empty"_s).toBool());
        QCOMPARE(f.row(f.tab->slots(), 1).value(u"slotName"_s).toString(), u"Kopf"_s);
        QVERIFY(f.row(f.tab->slots(), 1).value(u"empty"_s).toBool());
    }

    // The hero panel names no class unless the catalogue knows it; the forge asks for a class
    // only while the player has none at all.
    void withoutClass_data()
    {
        QTest::addColumn<QJsonValue>("classId");
        QTest::addColumn<bool>("hasClass");
        // An unknown id still counts as having a class: the heading falls back as it does for no
        // class, but hasClass stays true.
        QTest::newRow("not in the catalogue") << QJsonValue(u"gone"_s) << true;
        QTest::newRow("empty") << QJsonValue(u""_s) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    }

    void withoutClass()
    {
        QFETCH(QJsonValue, classId);
        Fixture f;
        // Works on a copy of the player and hands it back through replaceMe, so that the rest of
        // the player stays as the server sent it.
        Me classless = *f.root->me();
        classless.classId = classId;
        f.root->replaceMe(classless);
        TaskWaiter::wait(f.tab->loadCharacter());
        QCOMPARE(f.tab->heroHeading(), u"Keine Klasse"_s);
        QCOMPARE(f.tab->mechanic(), QString());
        QTEST(f.tab->hasClass(), "hasClass");
    }

    // The catalogue once per opening: not after actions, again in a new tab.
    void catalogueOncePerOpening()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        f.server.script("POST", u"/v1/me/items/h1/equip"_s, ScriptedAnswer::json(200, "{}"));
        // Runs the action as a task that can be waited for; it ends after the reloads, so the
        // counts below are final.
        TaskWaiter::wait(
            f.tab->runAction([](const ApiClient &api) { return api.equip(QJsonValue(u"h1"_s)); },
                             u"Helm angelegt."_s));
        // Two each: the first load and the reload after the action. The equipment catalogue stays
        // at one because the tab already holds it.
        QCOMPARE(f.requestsTo("GET", u"/v1/me/character"_s), 2);
        QCOMPARE(f.requestsTo("GET", u"/v1/me/forge"_s), 2);
        QCOMPARE(f.requestsTo("GET", u"/v1/content/equipment"_s), 1);

        f.reopen();
        TaskWaiter::wait(f.tab->loadCharacter());
        QCOMPARE(f.requestsTo("GET", u"/v1/content/equipment"_s), 2);
    }

    // F5 loads the open tab again, through the same newest-load rule; a closed tab hears no
    // more of it.
    void keyboardRefreshReloadsTheTab()
    {
        Fixture f;
        f.tab->start();
        // start does not hand back a task to wait for here, so the level text is polled until the
        // first load has arrived.
        QTRY_COMPARE(f.tab->levelText(), u"Lv 4"_s);

        QByteArray higher = Sheet;
        higher.replace(R"("level":4)", R"("level":5)");
        // The new answer has to be in place before the refresh, since the level text is the sign
        // that the reload took place.
        f.server.rescript("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, higher));
        f.root->commands().refresh();
        QTRY_COMPARE(f.tab->levelText(), u"Lv 5"_s);
        QCOMPARE(f.requestsTo("GET", u"/v1/me/character"_s), 2);
        QCOMPARE(f.requestsTo("GET", u"/v1/me/forge"_s), 2);
        QCOMPARE(f.requestsTo("GET", u"/v1/content/equipment"_s), 1);

        f.tab.reset();
        f.root->commands().refresh();
        // There is no condition to poll for when nothing should happen, so this gives a stray
        // request time to reach the server before the count is compared. The count stays at the
        // two loads from before the tab was closed.
        QTest::qWait(50);
        QCOMPARE(f.requestsTo("GET", u"/v1/me/character"_s), 2);
    }

    // One failed answer out of the three is enough to keep the tab unloaded, and the next
    // successful load clears the error.
    void failedFirstLoadStaysLoading()
    {
        Fixture f;
        f.server.rescript("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(500, ""));
        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(!f.tab->loaded());
        // The 500 came with an empty body, so the error code is taken from the status number.
        QCOMPARE(f.tab->error(), ApiError(u"500"_s, 500).message());
        // A later load without the catalogue still asks for it.
        f.server.rescript("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(200, Forge));
        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(f.tab->loaded());
        QCOMPARE(f.tab->error(), QString());
    }

    // A catalogue that a broken server or proxy spoilt (a 200 that reads as defaults) would be
    // kept for the whole opening: the load fails instead, and the next one asks again.
    void unreadableCatalogueIsNotKept_data() { addUnreadableCatalogueRows(); }

    void unreadableCatalogueIsNotKept()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        // Replaces the fixture's answer with the spoilt one and queues the good one behind it: the
        // first load gets the former, the second load the latter.
        f.server.rescript("GET", u"/v1/content/equipment"_s, ScriptedAnswer::json(200, answer));
        f.server.script("GET", u"/v1/content/equipment"_s, ScriptedAnswer::json(200, Equipment));
        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(!f.tab->loaded());
        // The status is still 200 although the load failed: the request went through, but its
        // content could not be used.
        QCOMPARE(f.tab->error(), ApiError(u"internal_error"_s, 200).message());
        QCOMPARE(f.tab->slots()->count(), 0);

        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(f.tab->loaded());
        QCOMPARE(f.tab->error(), QString());
        QCOMPARE(f.tab->slots()->count(), 2);
        // The second request is the proof that the spoilt catalogue was not kept. Had it been, the
        // count would have stayed at 1.
        QCOMPARE(f.requestsTo("GET", u"/v1/content/equipment"_s), 2);
    }

    // A sheet or forge answer that a broken server or proxy spoilt (a 200 that reads as
    // defaults) fails the reload: the hero, the inventory and the forge stay as they were.
    void unreadableSheetOrForgeKeepsTheHero_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        const QString character = u"/v1/me/character"_s;
        const QString forge = u"/v1/me/forge"_s;
        QTest::newRow("sheet: empty body") << character << QByteArray();
        // A proxy's error page delivered with a 200, so the status gives no hint and the body has
        // to be recognised as not being JSON.
        QTest::newRow("sheet: an error page") << character << QByteArray("<html>502</html>");
        QTest::newRow("sheet: not an object") << character << QByteArray("[1]");
        QTest::newRow("sheet: no inventory")
            << character << QByteArray(R"({"level":4,"inventoryLimit":20})");
        QTest::newRow("sheet: no inventory limit")
            << character << QByteArray(R"({"level":4,"inventory":[]})");
        QTest::newRow("forge: empty body") << forge << QByteArray();
        QTest::newRow("forge: not an object") << forge << QByteArray(R"("recipes")");
        QTest::newRow("forge: no recipes") << forge << QByteArray("{}");
        QTest::newRow("forge: recipes not a list") << forge << QByteArray(R"({"recipes":{}})");
    }

    void unreadableSheetOrForgeKeepsTheHero()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        f.server.script("POST", u"/v1/me/items/h1/equip"_s, ScriptedAnswer::json(200, "{}"));
        // Comes after the first load, so the tab already holds good data when the reload that
        // follows the action meets the spoilt answer.
        f.server.rescript("GET", path, ScriptedAnswer::json(200, answer));

        f.tab->equip(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        // equip sets busy before it returns, so this cannot pass before the action has begun. It
        // turns false once the reloads have ended.
        QTRY_VERIFY(!f.tab->busy());
        // Note and error stand side by side: the action itself succeeded, and just the reload
        // after it failed.
        QCOMPARE(f.tab->note(), u"Helm angelegt."_s);
        QCOMPARE(f.tab->error(), ApiError(u"internal_error"_s, 200).message());
        QCOMPARE(f.tab->levelText(), u"Lv 4"_s);
        // Some of the spoilt sheets also say level 4, so the level alone would not show that they
        // were turned down. They carry no experience values, which makes this line tell them
        // apart.
        QCOMPARE(f.tab->experienceText(), u"1 / 8 EP"_s);
        QCOMPARE(f.tab->inventoryCountText(), u"1 / 20"_s);
        QCOMPARE(f.tab->inventory()->count(), 1);
        QCOMPARE(f.tab->recipes()->count(), 2);
        QVERIFY(!f.row(f.tab->slots(), 0).value(u"empty"_s).toBool());
    }

    // Answers come back in any order: the load that started last decides, and an older
    // answer or failure that arrives after it changes nothing.
    void newestLoadDecides_data()
    {
        // The older load gets this answer, late. The error column holds what the tab should show
        // after it has arrived, which is nothing in both rows.
        QTest::addColumn<ScriptedAnswer>("older");
        QTest::addColumn<QString>("error");
        QTest::newRow("older answer")
            << ScriptedAnswer::json(200, QByteArray(Sheet).replace(R"("level":4)", R"("level":3)"))
            << QString();
        QTest::newRow("older failure") << ScriptedAnswer::json(500, "") << QString();
    }

    void newestLoadDecides()
    {
        QFETCH(ScriptedAnswer, older);
        QFETCH(QString, error);
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        // Long enough for the newer load to finish first, and well within the five seconds that
        // the QTRY macros wait by default.
        older.delay = 500ms;
        f.server.rescript("GET", u"/v1/me/character"_s, older);
        f.server.script(
            "GET", u"/v1/me/character"_s,
            ScriptedAnswer::json(200, QByteArray(Sheet).replace(R"("level":4)", R"("level":5)")));

        // Starts the load without waiting for it. The result points to a flag that turns true when
        // the load has ended.
        const auto olderEnded = TaskWaiter::launch(f.tab->loadCharacter());
        // The newer load goes out once the older one has reached the server.
        QTRY_COMPARE(f.requestsTo("GET", u"/v1/me/character"_s), 2);
        TaskWaiter::wait(f.tab->loadCharacter());
        QCOMPARE(f.tab->levelText(), u"Lv 5"_s);
        // The late answer must really have come in before the level is checked again, or the
        // second check would prove nothing.
        QTRY_VERIFY(*olderEnded);
        QCOMPARE(f.tab->levelText(), u"Lv 5"_s);
        QCOMPARE(f.tab->error(), error);
    }

    // Leaving the tab while an action runs: its reload and note have nowhere to go, but the
    // balances that it changed are refreshed all the same.
    void actionLeftBehindStillRefreshesTheBalances()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        ScriptedAnswer slow = ScriptedAnswer::json(200, "{}");
        // Keeps the action unanswered long enough for the tab to be destroyed in the meantime.
        slow.delay = 300ms;
        f.server.script("POST", u"/v1/me/items/h1/upgrade"_s, slow);
        f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, RicherPlayer));
        const int sheetsBefore = f.requestsTo("GET", u"/v1/me/character"_s);

        f.tab->upgrade(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        // The request must have reached the server before the tab goes, so that there is an action
        // to leave behind.
        QTRY_COMPARE(f.requestsTo("POST", u"/v1/me/items/h1/upgrade"_s), 1);
        f.tab.reset();
        // The balance goes from 10 to 50 through the root, which outlives the tab. The unchanged
        // sheet count below shows that the tab's own reload was dropped.
        QTRY_COMPARE(f.root->me()->essences.value(u"eisen"_s), 50);
        QCOMPARE(f.requestsTo("GET", u"/v1/me/character"_s), sheetsBefore);
    }

    // A name from the server is never read as a placeholder of the text around it.
    void namesWithPlaceholders()
    {
        Fixture f;
        f.server.rescript(
            "GET", u"/v1/me/character"_s,
            ScriptedAnswer::json(
                200, QByteArray(Sheet).replace(R"("name":"Helm")", R"("name":"Ring %1")")));
        TaskWaiter::wait(f.tab->loadCharacter());
        // With chained QString::arg calls the %1 in the name would be filled by the next argument,
        // giving "Ring 2" or the like. The name has to come through unchanged, followed by its
        // upgrade level.
        QCOMPARE(f.row(f.tab->inventory(), 0).value(u"nameText"_s).toString(), u"Ring %1 +2"_s);
        f.server.script("POST", u"/v1/me/items/h1/upgrade"_s, ScriptedAnswer::json(200, "{}"));
        f.tab->upgrade(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        QTRY_VERIFY(!f.tab->busy());
        // The +3 is worked out from the sheet held before the action, 2 + 1. The server answers
        // the upgrade with an empty object and goes on sending a sheet with upgrade 2.
        QCOMPARE(f.tab->note(), u"Ring %1 auf +3 aufgewertet."_s);
        QCOMPARE(f.tab->statRows().at(0).toMap().value(u"accessibleName"_s).toString(),
                 u"Leben: Klasse 40, Level +6, Ausrüstung +0, Gesamt 46"_s);
    }

    // Entries that lack a name are shown by their id, like ids that the lists lack.
    void catalogueEntriesWithoutNameShowTheirId()
    {
        Fixture f;
        // The weapon slot has no name at all and the common rarity has a number for one. Both
        // count as nameless, and neither makes the catalogue unreadable.
        f.server.rescript("GET", u"/v1/content/equipment"_s, ScriptedAnswer::json(200, R"({
            "equipment":{"slots":[{"id":"weapon"},{"id":"head","name":"Kopf"}],
            "rarities":[{"id":"common","name":7},{"id":"epic","name":"Episch"}]}})"));
        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(f.tab->loaded());
        QCOMPARE(f.tab->error(), QString());
        QCOMPARE(f.row(f.tab->slots(), 0).value(u"slotName"_s).toString(), u"weapon"_s);
        QCOMPARE(f.row(f.tab->slots(), 0).value(u"subtitle"_s).toString(), u"common · weapon"_s);
        // Option 0 is the entry for all slots, so the first slot of the catalogue is at 1.
        QCOMPARE(f.tab->slotFilterOptions().at(1).toMap().value(u"text"_s).toString(), u"weapon"_s);
        const QVariantList rarities = f.row(f.tab->recipes(), 0).value(u"rarityOptions"_s).toList();
        QCOMPARE(rarities.at(0).toMap().value(u"text"_s).toString(), u"common"_s);
        QCOMPARE(rarities.at(1).toMap().value(u"text"_s).toString(), u"Episch"_s);
    }

    // Success: the note, both reloads, busy until both are done. A failed reload keeps the
    // data and the note.
    void actionThenFailedReload()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        f.server.script("POST", u"/v1/me/items/h1/equip"_s, ScriptedAnswer::json(200, "{}"));
        f.server.rescript("GET", u"/v1/me/character"_s, ScriptedAnswer::json(502, ""));
        // The session start has already asked for the player, so the refresh after the action is
        // measured against this count.
        const int meBefore = f.requestsTo("GET", u"/v1/me"_s);

        f.tab->equip(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        // Checked without a wait: busy has to be set by the time equip returns, or a second click
        // could start another action.
        QVERIFY(f.tab->busy());
        // Nothing else starts while busy.
        f.tab->salvage(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.requestsTo("POST", u"/v1/me/items/h1/salvage"_s), 0);
        QCOMPARE(f.tab->note(), u"Helm angelegt."_s);
        QCOMPARE(f.tab->error(), ApiError(u"502"_s, 502).message());
        QVERIFY(f.tab->loaded());
        QCOMPARE(f.tab->inventory()->count(), 1);
        // The player is refreshed once although the sheet's reload failed, since the action may
        // have changed the balances.
        QCOMPARE(f.requestsTo("GET", u"/v1/me"_s), meBefore + 1);
    }

    // An action that the server turns down has changed nothing, so the error is shown without a
    // note and neither the tab nor the balances are fetched again.
    void refusedActionReloadsNothing()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        f.server.script("POST", u"/v1/me/items/h1/salvage"_s,
                        ScriptedAnswer::json(409, R"({"error":"item_equipped"})"));
        const qsizetype before = f.server.requests().size();
        f.tab->salvage(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        QTRY_VERIFY(!f.tab->busy());
        // Here the body names the error, and that code is used instead of the status number.
        QCOMPARE(f.tab->error(), ApiError(u"item_equipped"_s, 409).message());
        QCOMPARE(f.tab->note(), QString());
        // The single extra request is the refused POST itself. Counting all requests rather than
        // one path covers every kind of reload.
        QCOMPARE(f.server.requests().size(), before + 1);
    }

    // Unequip works on the worn sword s1, the other item actions on the helmet h1. The upgrade and
    // the epic craft cost more than the player has, and the tab still sends them: the balance
    // affects what is displayed, while the server decides.
    void actionNotes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        QTest::newRow("equip") << u"equip"_s << u"/v1/me/items/h1/equip"_s << u"Helm angelegt."_s;
        QTest::newRow("unequip") << u"unequip"_s << u"/v1/me/items/s1/unequip"_s
                                 << u"Schwert abgelegt."_s;
        QTest::newRow("upgrade") << u"upgrade"_s << u"/v1/me/items/h1/upgrade"_s
                                 << u"Helm auf +3 aufgewertet."_s;
        QTest::newRow("salvage") << u"salvage"_s << u"/v1/me/items/h1/salvage"_s
                                 << u"Helm zerlegt."_s;
        QTest::newRow("craft, rarity chosen")
            << u"craft"_s << u"/v1/me/forge/craft"_s << u"Eisenhelm (Episch) geschmiedet."_s;
    }
    void actionNotes()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, note);
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        f.server.script("POST", path, ScriptedAnswer::json(200, "{}"));
        const QString key
            = RecordListModel::keyOf(QJsonValue(action == u"unequip"_s ? u"s1"_s : u"h1"_s));
        if (action == u"craft"_s) {
            // Choosing first matters: craft takes no rarity and uses the one picked on the card,
            // which would otherwise be common.
            f.tab->chooseRarity(RecordListModel::keyOf(QJsonValue(u"b-helm"_s)), u"epic"_s);
            f.tab->craft(RecordListModel::keyOf(QJsonValue(u"b-helm"_s)));
        } else {
            // Calls the method by the name in the data row, so that name must be an invokable
            // method of the tab taking one QString. The call is direct within this thread, so busy
            // is already set when the wait below begins.
            QMetaObject::invokeMethod(f.tab.get(), action.toLatin1().constData(),
                                      Q_ARG(QString, key));
        }
        QTRY_VERIFY(!f.tab->busy());
        QCOMPARE(f.tab->note(), note);
        QCOMPARE(f.requestsTo("POST", path), 1);
        if (action == u"craft"_s) {
            // Dereferencing the result needs a match to exist; the count of 1 compared just above
            // ensures it, as a failed QCOMPARE leaves the test.
            const RecordedRequest sent = *std::find_if(
                f.server.requests().cbegin(), f.server.requests().cend(),
                [&](const RecordedRequest &request) { return request.target == path; });
            QCOMPARE(QJsonDocument::fromJson(sent.body).object(),
                     (QJsonObject{{u"baseId"_s, u"b-helm"_s}, {u"rarity"_s, u"epic"_s}}));
        }
    }

    // The rarity choice survives reloads; the filter lists one slot, "all" lists all again.
    void forgeChoicesAndFilter()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        const QString helm = RecordListModel::keyOf(QJsonValue(u"b-helm"_s));
        QCOMPARE(f.row(f.tab->recipes(), 0).value(u"rarity"_s).toString(), u"common"_s);
        f.tab->chooseRarity(helm, u"epic"_s);
        QCOMPARE(f.row(f.tab->recipes(), 0).value(u"rarity"_s).toString(), u"epic"_s);
        // The index is the position among the card's rarity options, where common is 0 and epic is
        // 1.
        QCOMPARE(f.row(f.tab->recipes(), 0).value(u"rarityIndex"_s).toInt(), 1);
        QVERIFY(!f.row(f.tab->recipes(), 0).value(u"craftable"_s).toBool()); // 40 > 10
        TaskWaiter::wait(f.tab->loadCharacter());
        QCOMPARE(f.row(f.tab->recipes(), 0).value(u"rarity"_s).toString(), u"epic"_s);
        // Nothing worn on the head: no comparison; the axe compares with the sword.
        QVERIFY(f.row(f.tab->recipes(), 0).value(u"comparison"_s).toList().isEmpty());
        // Both the axe (attack 9) and the worn sword (attack 7) belong to the weapon slot, so
        // there is something to compare.
        QVERIFY(!f.row(f.tab->recipes(), 1).value(u"comparison"_s).toList().isEmpty());

        QStringList filters;
        for (const QVariant &option : f.tab->slotFilterOptions())
            filters.append(option.toMap().value(u"text"_s).toString());
        QCOMPARE(filters, (QStringList{u"Alle"_s, u"Waffe"_s, u"Kopf"_s}));
        // The filter is set by id, while the options show names: "weapon" appears as "Waffe", and
        // "all" stands for the entry "Alle" at index 0.
        f.tab->setSlotFilter(u"weapon"_s);
        QCOMPARE(f.tab->slotFilterIndex(), 1);
        QCOMPARE(f.tab->recipes()->count(), 1);
        // Row indexes refer to the filtered list, so the axe moves from row 1 to row 0.
        QCOMPARE(f.row(f.tab->recipes(), 0).value(u"name"_s).toString(), u"Axt"_s);
        f.tab->setSlotFilter(u"all"_s);
        QCOMPARE(f.tab->recipes()->count(), 2);
    }

    // New balances from the main screen's refresh change what is affordable at once.
    void balancesFollowThePlayer()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        // The upgrade costs 12 eisen and the player has 10. After the refresh there are 50, and
        // the same row becomes affordable.
        QVERIFY(!f.row(f.tab->inventory(), 0).value(u"upgradeAffordable"_s).toBool());
        const qsizetype before = f.requestsTo("GET", u"/v1/me/character"_s);
        f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, RicherPlayer));
        TaskWaiter::wait(f.screen.refresh());
        QVERIFY(f.row(f.tab->inventory(), 0).value(u"upgradeAffordable"_s).toBool());
        // No new sheet was fetched, so the rows were worked out again from the sheet that the tab
        // already holds.
        QCOMPARE(f.requestsTo("GET", u"/v1/me/character"_s), before);
    }

    // At the highest level there is no next one: the line says so and the bar is full.
    void experienceAtTheHighestLevel_data()
    {
        QTest::addColumn<QByteArray>("next");
        QTest::newRow("null") << QByteArray(R"("xpForNext":null)");
        // Renaming the key makes xpForNext absent while the JSON stays valid. Absent and null must
        // read the same.
        QTest::newRow("left out") << QByteArray(R"("xpForNextGone":8)");
    }
    void experienceAtTheHighestLevel()
    {
        QFETCH(QByteArray, next);
        Fixture f;
        f.server.rescript(
            "GET", u"/v1/me/character"_s,
            ScriptedAnswer::json(200, QByteArray(Sheet).replace(R"("xpForNext":8)", next)));
        TaskWaiter::wait(f.tab->loadCharacter());
        QVERIFY(f.tab->loaded());
        QCOMPARE(f.tab->experienceText(), u"Höchststufe"_s);
        // Full although the sheet still reports 1 point into the level, as there is nothing to
        // divide it by.
        QCOMPARE(f.tab->experiencePercent(), 100);
    }

    // After an action the main screen's refresh may fail: that failure is the main screen's
    // to show. The tab keeps its note, shows no error and is no longer busy.
    void failedRefreshAfterAnActionIsTheMainScreens()
    {
        Fixture f;
        TaskWaiter::wait(f.tab->loadCharacter());
        f.server.script("POST", u"/v1/me/items/h1/equip"_s, ScriptedAnswer::json(200, "{}"));
        f.server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(500, ""));

        f.tab->equip(RecordListModel::keyOf(QJsonValue(u"h1"_s)));
        QTRY_VERIFY(!f.tab->busy());
        // One request in total: neither the session start nor the tab's load asks for the grants,
        // so this one comes from the refresh after the action and shows that it really ran into
        // the failure.
        QCOMPARE(f.requestsTo("GET", u"/v1/me/grants"_s), 1);
        QCOMPARE(f.tab->note(), u"Helm angelegt."_s);
        QCOMPARE(f.tab->error(), QString());
        QCOMPARE(f.screen.error(), ApiError(u"500"_s, 500).message());
    }

    // Each card keeps the rarity picked on it; picking on one leaves the others alone.
    void rarityIsPickedPerCard()
    {
        Fixture f;
        // Adds an epic variant to the axe, which has none in the shared answer. The searched text
        // must match that answer exactly; if it is reworded there, nothing is replaced and the axe
        // keeps one rarity.
        f.server.rescript("GET", u"/v1/me/forge"_s,
                          ScriptedAnswer::json(200,
                                               QByteArray(Forge).replace(
                                                   R"("stats":{"attack":9},"cost":{"eisen":2}}])",
                                                   R"("stats":{"attack":9},"cost":{"eisen":2}},
                 {"rarity":"epic","stats":{"attack":30},"cost":{"eisen":40}}])")));
        TaskWaiter::wait(f.tab->loadCharacter());
        const QString helm = RecordListModel::keyOf(QJsonValue(u"b-helm"_s));
        const QString axe = RecordListModel::keyOf(QJsonValue(u"b-axe"_s));
        // Reads the rows anew on each call, so every comparison sees the state after the latest
        // choice.
        const auto rarities = [&f] {
            return QStringList{f.row(f.tab->recipes(), 0).value(u"rarity"_s).toString(),
                               f.row(f.tab->recipes(), 1).value(u"rarity"_s).toString()};
        };
        QCOMPARE(rarities(), (QStringList{u"common"_s, u"common"_s}));
        f.tab->chooseRarity(helm, u"epic"_s);
        QCOMPARE(rarities(), (QStringList{u"epic"_s, u"common"_s}));
        f.tab->chooseRarity(axe, u"epic"_s);
        // Sets the helm back after the axe was changed, so the two end up swapped. One choice
        // shared by both cards could not produce this result.
        f.tab->chooseRarity(helm, u"common"_s);
        QCOMPARE(rarities(), (QStringList{u"common"_s, u"epic"_s}));
        QCOMPARE(f.row(f.tab->recipes(), 1).value(u"rarityIndex"_s).toInt(), 1);
    }
};

// Supplies main with an application object, whose event loop the network requests and waits rely
// on. The moc include after it is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
QTEST_MAIN(TestCharacterTabModel)
#include "tst_charactertabmodel.moc"
