/*
 * Drives the class picker's model from a started AppRoot to the saved class, with a scripted
 * server answering. openSession brings the root to a loaded session and drops the requests of the
 * start, so a test counts only what the picker sends. A ClassPickerModel given that root offers
 * sections of cards, which the helpers flatten into cards and marked names. Selecting stays local
 * and saving sends one PUT; only on success does the root take over the sent id and show the main
 * screen. Ids are compared as JSON values, so the number 7 and the text 7 remain two classes.
 */
#include "AppRoot.h"
#include "ClassPickerModel.h"
#include "CredentialMessages.h"
#include "FakeHostBridge.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Screen = AppRoot::Screen;

namespace {

// Three archetypes, one of them empty; a class of an archetype that does not exist; two
// classes whose ids differ only in their JSON type; a position and a stat key that the label
// tables lack; stats listed out of alphabetical order.
const QByteArray Catalogue = R"({
  "archetypes": [
    {"id": "tank", "name": "Tank"},
    {"id": "mage", "name": "Magier"},
    {"id": "support", "name": "Stütze"}
  ],
  "classes": [
    {"id": "warden", "name": "Wächter", "archetype": "tank", "position": "front",
     "mechanic": "Fängt Treffer ab.", "baseStats": {"speed": 10, "hp": 40, "luck": 5}},
    {"id": "mystic", "name": "Mystiker", "archetype": "mage", "position": "back",
     "mechanic": "Wirkt Zauber.", "baseStats": {"magic": 30}},
    {"id": "lost", "name": "Verschollen", "archetype": "nowhere", "position": "front",
     "mechanic": "", "baseStats": {"attack": 80}},
    {"id": 7, "name": "Sieben als Zahl", "archetype": "tank", "position": "middle",
     "mechanic": "", "baseStats": {"defense": 20}},
    {"id": "7", "name": "Sieben als Text", "archetype": "tank", "position": "flank",
     "mechanic": "", "baseStats": {}}
  ]
})";

const QByteArray EssenceKinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";

// The class id is inserted as raw JSON, so a text id must bring its own quotes: 7 gives a number,
// the same digit in quotes a text, and null no class.
QByteArray player(const QByteArray &classId)
{
    return R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW","classId":)" + classId + "}";
}

// The messages are written out here and not taken from the program, so a changed wording fails the
// tests until it is changed here too.
const QString Unauthorized = u"Anmeldung abgelaufen. Bitte neu verbinden."_s;
const QString UnknownClass = u"Diese Klasse gibt es nicht."_s;
const QString Unreachable
    = u"Server nicht erreichbar. Läuft er, und ist API_BIND in der .env gesetzt?"_s;

// The card objects of one section, in order.
QList<ClassPickerCard *> cardsOf(const QVariant &section)
{
    // Each section is a map whose classes entry lists cards as QObject pointers. An object of
    // another type would become a null pointer here, which the callers do not check for. The list
    // borrows the cards and does not own them.
    QList<ClassPickerCard *> cards;
    const QVariantList classes = section.toMap().value(u"classes"_s).toList();
    for (const QVariant &entry : classes)
        cards.append(qobject_cast<ClassPickerCard *>(entry.value<QObject *>()));
    return cards;
}

// Cards come in the order of the sections, not of the catalogue. A class whose archetype does not
// exist is in no section and so is missing here: the catalogue above has 5 classes and gives 4
// cards.
QList<ClassPickerCard *> allCards(const ClassPickerModel &model)
{
    QList<ClassPickerCard *> cards;
    for (const QVariant &section : model.sections())
        cards += cardsOf(section);
    return cards;
}

// Names of the marked cards; the view marks exactly these.
QStringList selectedNames(const ClassPickerModel &model)
{
    // A list and not a single name, so that two cards marked at once, or none, show up in the
    // comparison.
    QStringList names;
    for (const ClassPickerCard *card : allCards(model)) {
        if (card->selected())
            names.append(card->name());
    }
    return names;
}

// A root with a loaded session of `me` and `catalogue`, on the server that answered it.
struct Session {
    // The root is declared last and so destroyed first, while the host it was built on and the
    // server still exist.
    ScriptedHttpServer server;
    FakeHostBridge host;
    std::unique_ptr<AppRoot> root;
};

// Gives null when the start did not lead to a session. QVERIFY cannot be used here, since it
// returns without a value, so each caller checks the pointer before using it. The session lives on
// the heap, which keeps the host's address the same for the root when the pointer is handed over.
std::unique_ptr<Session> openSession(const QByteArray &me, const QByteArray &catalogue = Catalogue)
{
    auto session = std::make_unique<Session>();
    session->server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, me));
    session->server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, catalogue));
    session->server.script("GET", u"/v1/content/essences"_s,
                           ScriptedAnswer::json(200, EssenceKinds));
    // Address and token have to be in the host before start() reads them. The token t comes back
    // in the authorization header that the confirm test compares.
    session->host.files.insert(u"settings.json"_s,
                               QJsonObject{{u"serverUrl"_s, session->server.baseUrl()}});
    session->host.credential = u"t"_s;
    session->root = std::make_unique<AppRoot>(session->host);
    TaskWaiter::wait(session->root->start());
    if (!session->root->hasSession())
        return nullptr;
    // Drops the requests of the start, so that the tests can expect an empty list, or exactly one
    // entry after a save.
    session->server.clearRequests();
    return session;
}

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestClassPickerModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromThePlayersClass_data();
    void startsFromThePlayersClass();
    void groupsClassesUnderTheirArchetypes();
    void showsLabelsOrTheRawValue();
    void barsScaleAgainstTheLargestStatOfTheCatalogue_data();
    void barsScaleAgainstTheLargestStatOfTheCatalogue();
    void selectingMarksExactlyThatIdAndSendsNothing();
    void confirmSavesAndHandsTheSentIdToTheRoot_data();
    void confirmSavesAndHandsTheSentIdToTheRoot();
    void aSelectionChangedDuringTheSaveDoesNotChangeWhatIsReported();
    void failedSaveShowsItsMessageAndKeepsTheScreen_data();
    void failedSaveShowsItsMessageAndKeepsTheScreen();
    void confirmWithoutSelectionSendsNothing();
    void showsTheRootsNoteOnce();
};

void TestClassPickerModel::startsFromThePlayersClass_data()
{
    QTest::addColumn<QByteArray>("classId");
    QTest::addColumn<QStringList>("selected");

    // Null and an empty text both mean that the player has no class, so no card is marked.
    QTest::newRow("no class") << QByteArray("null") << QStringList();
    QTest::newRow("empty class id") << QByteArray(R"("")") << QStringList();
    QTest::newRow("class by text id") << QByteArray(R"("warden")") << QStringList{u"Wächter"_s};
    QTest::newRow("number id is not the text id")
        << QByteArray("7") << QStringList{u"Sieben als Zahl"_s};
    QTest::newRow("text id is not the number id")
        << QByteArray(R"("7")") << QStringList{u"Sieben als Text"_s};
    // Not shown, yet still the player's class: confirming it sends it again.
    QTest::newRow("class of no archetype") << QByteArray(R"("lost")") << QStringList();
}

// Covers the state right after setRoot, before anything is selected. What may be confirmed depends
// on the player having a class, not on a marked card: for the class of no archetype no card is
// marked, yet canConfirm() is true.
void TestClassPickerModel::startsFromThePlayersClass()
{
    QFETCH(QByteArray, classId);
    QFETCH(QStringList, selected);
    auto session = openSession(player(classId));
    QVERIFY(session);

    ClassPickerModel model;
    model.setRoot(session->root.get());
    QCOMPARE(selectedNames(model), selected);
    // QJsonDocument is made for objects and arrays at the top level, so the bare id is wrapped in
    // an array and taken out again. It keeps its JSON type that way, number or text.
    const QJsonValue expectedId = QJsonDocument::fromJson("[" + classId + "]").array().at(0);
    const bool hasClass = session->root->me()->hasClass();
    // An empty text is not passed on as it is: the model reports null for it, the same as for a
    // player without a class.
    QCOMPARE(model.selectedClassId(), hasClass ? expectedId : QJsonValue(QJsonValue::Null));
    QCOMPARE(model.canConfirm(), hasClass);
    QCOMPARE(model.busy(), false);
    QCOMPARE(model.error(), QString());
    QCOMPARE(model.confirmLabel(), u"Klasse bestätigen"_s);
}

void TestClassPickerModel::groupsClassesUnderTheirArchetypes()
{
    auto session = openSession(player("null"));
    QVERIFY(session);
    ClassPickerModel model;
    model.setRoot(session->root.get());

    QStringList headings;
    QList<QStringList> classNames;
    // Headings and class names are gathered side by side, so the index of a heading is also the
    // index of its class list.
    for (const QVariant &section : model.sections()) {
        headings.append(section.toMap().value(u"name"_s).toString());
        QStringList names;
        for (const ClassPickerCard *card : cardsOf(section))
            names.append(card->name());
        classNames.append(names);
    }
    // The sections follow the archetype list. Within Tank the classes keep the catalogue's order,
    // although classes of other archetypes stand between them there.
    QCOMPARE(headings, (QStringList{u"Tank"_s, u"Magier"_s, u"Stütze"_s}));
    QCOMPARE(classNames.value(0),
             (QStringList{u"Wächter"_s, u"Sieben als Zahl"_s, u"Sieben als Text"_s}));
    QCOMPARE(classNames.value(1), QStringList{u"Mystiker"_s});
    // The empty archetype keeps its heading; the class of no archetype is nowhere.
    QCOMPARE(classNames.value(2), QStringList());
}

void TestClassPickerModel::showsLabelsOrTheRawValue()
{
    auto session = openSession(player("null"));
    QVERIFY(session);
    ClassPickerModel model;
    model.setRoot(session->root.get());

    const QList<ClassPickerCard *> cards = allCards(model);
    // Section order puts the three Tank classes at 0 to 2 and the mage at 3, although the mage is
    // second in the catalogue. The checks below rely on these indexes.
    QCOMPARE(cards.size(), 4);
    const ClassPickerCard *warden = cards[0];
    QCOMPARE(warden->classId(), QJsonValue(u"warden"_s));
    QCOMPARE(warden->position(), u"Vorne"_s);
    QCOMPARE(warden->mechanic(), u"Fängt Treffer ab."_s);
    // The stats are given as speed, hp, luck. A QJsonObject hands out its keys sorted, which would
    // make hp, luck, speed, so the order has to be kept by some other means. The key luck has no
    // label and is shown as it is, like the position flank below.
    QStringList labels;
    for (const QVariant &row : warden->stats())
        labels.append(row.toMap().value(u"label"_s).toString());
    // In the record's order, not the label table's.
    QCOMPARE(labels, (QStringList{u"Tempo"_s, u"Leben"_s, u"luck"_s}));
    QCOMPARE(cards[1]->position(), u"Mitte"_s);
    QCOMPARE(cards[2]->position(), u"flank"_s);
    QCOMPARE(cards[2]->stats(), QVariantList());
    QCOMPARE(cards[3]->position(), u"Hinten"_s);
}

void TestClassPickerModel::barsScaleAgainstTheLargestStatOfTheCatalogue_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<QList<double>>("fills"); // every bar of every shown card, in order

    const QByteArray archetype = R"({"archetypes":[{"id":"a","name":"A"}],"classes":[)";
    // The largest stat is 60, so 15 gives 0.25, 60 gives 1.0 and 30 gives 0.5. The scale spans all
    // cards: taken per card, the 30 would fill its bar. The order magic before hp is the record's
    // own.
    QTest::newRow("largest stat fills its bar, half of it half")
        << archetype + R"({"id":"x","name":"X","archetype":"a","baseStats":{"magic":15,"hp":60}},
                 {"id":"y","name":"Y","archetype":"a","baseStats":{"attack":30}}]})"
        << QList<double>{0.25, 1.0, 0.5};
    // The class z has no archetype and no card, but its 240 is the maximum: 60 / 240 = 0.25, and
    // no second bar appears.
    QTest::newRow("a hidden class still sets the scale")
        << archetype + R"({"id":"x","name":"X","archetype":"a","baseStats":{"hp":60}},
                 {"id":"z","name":"Z","archetype":"none","baseStats":{"hp":240}}]})"
        << QList<double>{0.25};
    QTest::newRow("fractions are not rounded")
        << archetype + R"({"id":"x","name":"X","archetype":"a","baseStats":{"hp":3,"speed":1}}]})"
        << QList<double>{1.0, 1.0 / 3.0};
    // With a maximum of zero the division would be 0 / 0, which is not a number. The bar is
    // expected to be empty instead.
    QTest::newRow("all stats zero")
        << archetype + R"({"id":"x","name":"X","archetype":"a","baseStats":{"hp":0}}]})"
        << QList<double>{0.0};
}

void TestClassPickerModel::barsScaleAgainstTheLargestStatOfTheCatalogue()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(QList<double>, fills);
    auto session = openSession(player("null"), catalogue);
    QVERIFY(session);
    ClassPickerModel model;
    model.setRoot(session->root.get());

    // Bars are gathered card by card and row by row into one list, so a missing, extra or
    // misplaced bar fails the comparison as well as a wrong length.
    QList<double> shown;
    for (const ClassPickerCard *card : allCards(model)) {
        for (const QVariant &row : card->stats())
            shown.append(row.toMap().value(u"fill"_s).toDouble());
    }
    QCOMPARE(shown, fills);
}

void TestClassPickerModel::selectingMarksExactlyThatIdAndSendsNothing()
{
    auto session = openSession(player("null"));
    QVERIFY(session);
    ClassPickerModel model;
    model.setRoot(session->root.get());
    QVERIFY(!model.canConfirm());
    // The card pointers are remembered and the spy is set before the first selection, so cards
    // built anew at any step below would be noticed.
    const QList<ClassPickerCard *> cards = allCards(model);
    QSignalSpy sectionsChanged(&model, &ClassPickerModel::sectionsChanged);

    // Text first, then number: each selection must mark its own card and unmark the other. A
    // comparison of the ids as text would mark both.
    model.select(QJsonValue(u"7"_s));
    QCOMPARE(selectedNames(model), QStringList{u"Sieben als Text"_s});
    QVERIFY(model.canConfirm());
    model.select(QJsonValue(7));
    QCOMPARE(selectedNames(model), QStringList{u"Sieben als Zahl"_s});
    // This spy starts only after the 7 has been selected, so it sees nothing but the repeated
    // selection, which must not signal a change.
    QSignalSpy selectionChanged(&model, &ClassPickerModel::selectedClassIdChanged);
    model.select(QJsonValue(7));
    QCOMPARE(selectedNames(model), QStringList{u"Sieben als Zahl"_s});
    QCOMPARE(selectionChanged.size(), 0);

    // The same card objects throughout: the view keeps them and their focus.
    QCOMPARE(allCards(model), cards);
    QCOMPARE(sectionsChanged.size(), 0);
    QVERIFY(session->server.requests().isEmpty());
}

void TestClassPickerModel::confirmSavesAndHandsTheSentIdToTheRoot_data()
{
    // Undefined in the chosen column means that the test selects nothing and confirms the class
    // the model starts with. It cannot be mistaken for an id, as it is not a JSON value.
    QTest::addColumn<QByteArray>("startingClass");
    QTest::addColumn<QJsonValue>("chosen");

    QTest::newRow("first class") << QByteArray("null") << QJsonValue(u"mystic"_s);
    QTest::newRow("number id") << QByteArray("null") << QJsonValue(7);
    // Changing class: the current one is marked and confirming it sends it again.
    QTest::newRow("unchanged class")
        << QByteArray(R"("warden")") << QJsonValue(QJsonValue::Undefined);
}

void TestClassPickerModel::confirmSavesAndHandsTheSentIdToTheRoot()
{
    QFETCH(QByteArray, startingClass);
    QFETCH(QJsonValue, chosen);
    auto session = openSession(player(startingClass));
    QVERIFY(session);
    session->server.script("PUT", u"/v1/me/class"_s, ScriptedAnswer::json(200, R"({"ok":true})"));
    AppRoot &root = *session->root;
    // Puts the root on the class screen also for a player who already has a class, so that the
    // main screen at the end is the result of the save.
    root.onChangeClass();
    QCOMPARE(root.screen(), Screen::Class);
    ClassPickerModel model;
    model.setRoot(&root);
    if (!chosen.isUndefined())
        model.select(chosen);
    // Read before the save, because this is the id that request and root are compared with. For
    // the unchanged class it is the one the model took from the player.
    const QJsonValue sent = model.selectedClassId();

    TaskWaiter::wait(model.save());

    // A single request: the player is not fetched again. The answer does not name the class
    // either, so the id in the root's record can come only from what was sent.
    QCOMPARE(session->server.requests().size(), 1);
    const RecordedRequest request = session->server.lastRequest();
    QCOMPARE(request.method, QByteArray("PUT"));
    QCOMPARE(request.target, u"/v1/me/class"_s);
    QCOMPARE(request.header("authorization"), QByteArray("Bearer t"));
    QCOMPARE(bodyOf(request), (QJsonObject{{u"classId"_s, sent}}));
    QCOMPARE(root.screen(), Screen::Main);
    QCOMPARE(root.me()->classId, sent);
    QCOMPARE(root.me()->displayName, u"Ayla"_s); // the rest of the record is kept
    QCOMPARE(model.busy(), false);
    QCOMPARE(model.error(), QString());
}

void TestClassPickerModel::aSelectionChangedDuringTheSaveDoesNotChangeWhatIsReported()
{
    auto session = openSession(player("null"));
    QVERIFY(session);
    ScriptedAnswer slow = ScriptedAnswer::json(200, "{}");
    slow.delay = 200ms;
    session->server.script("PUT", u"/v1/me/class"_s, slow);
    AppRoot &root = *session->root;
    ClassPickerModel model;
    model.setRoot(&root);
    model.select(QJsonValue(u"mystic"_s));

    // The save runs up to its first wait as soon as it is called, so busy is set although the
    // event loop has not run yet. The task is kept and waited for only after the steps in between.
    auto saving = model.save();
    QVERIFY(model.busy());
    QCOMPARE(model.confirmLabel(), u"Speichere …"_s);
    QVERIFY(!model.canConfirm());
    // Cards stay clickable while the save runs.
    model.select(QJsonValue(u"warden"_s));
    QCOMPARE(selectedNames(model), QStringList{u"Wächter"_s});
    // A class is selected, but the running save still rules out confirming.
    QVERIFY(!model.canConfirm());
    // A second confirmation meanwhile sends nothing.
    model.confirm();
    TaskWaiter::wait(std::move(saving));

    QCOMPARE(session->server.requests().size(), 1);
    // The id sent is the one selected when the save began. The root must get that same id and not
    // the card marked now, or it would show a class the server has not stored.
    QCOMPARE(bodyOf(session->server.lastRequest()),
             (QJsonObject{{u"classId"_s, QJsonValue(u"mystic"_s)}}));
    QCOMPARE(root.screen(), Screen::Main);
    QCOMPARE(root.me()->classId, QJsonValue(u"mystic"_s));
    QVERIFY(!model.busy());
}

void TestClassPickerModel::failedSaveShowsItsMessageAndKeepsTheScreen_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown class")
        << ScriptedAnswer::json(400, R"({"error":"unknown class"})") << UnknownClass;
    QTest::newRow("rejected token, no logout")
        << ScriptedAnswer::json(401, R"({"error":"unauthorized"})") << Unauthorized;
    // The empty body has no error code, so the status stands in for it and the number appears
    // twice in the text.
    QTest::newRow("unexpected status")
        << ScriptedAnswer::json(503, "") << u"Unerwarteter Fehler (503, Status 503)"_s;
    // The connection closes without an HTTP status, so the message is about reaching the server
    // and not about an answer.
    QTest::newRow("no answer") << ScriptedAnswer::closeConnection() << Unreachable;
}

void TestClassPickerModel::failedSaveShowsItsMessageAndKeepsTheScreen()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, message);
    auto session = openSession(player("null"));
    QVERIFY(session);
    // The two answers are queued for the same route: the first save gets the failure, the retry
    // the success.
    session->server.script("PUT", u"/v1/me/class"_s, answer);
    ScriptedAnswer success = ScriptedAnswer::json(200, "{}");
    success.delay = 100ms;
    session->server.script("PUT", u"/v1/me/class"_s, success);
    AppRoot &root = *session->root;
    ClassPickerModel model;
    model.setRoot(&root);
    model.select(QJsonValue(u"mystic"_s));

    TaskWaiter::wait(model.save());
    QCOMPARE(model.error(), message);
    QCOMPARE(model.busy(), false);
    // The selection outlives the failure, so the user can confirm again without choosing anew. The
    // root still has its session and the player no class, since the id is handed over only after a
    // success.
    QCOMPARE(model.selectedClassId(), QJsonValue(u"mystic"_s));
    QVERIFY(model.canConfirm());
    QCOMPARE(root.screen(), Screen::Class);
    QVERIFY(root.hasSession());
    QVERIFY(!root.me()->hasClass());
    // The token stays stored in each of these cases, also after a 401.
    QCOMPARE(session->host.credential, std::optional(u"t"_s));

    // Trying again clears the old message while the save runs.
    auto retry = model.save();
    // Checked before the wait, while the retry is still running; after the wait an empty text
    // would show only that the save succeeded.
    QCOMPARE(model.error(), QString());
    TaskWaiter::wait(std::move(retry));
    QCOMPARE(root.screen(), Screen::Main);
}

void TestClassPickerModel::confirmWithoutSelectionSendsNothing()
{
    auto session = openSession(player("null"));
    QVERIFY(session);
    ClassPickerModel model;
    model.setRoot(&*session->root);
    // Both ways in, confirm() and save(), are tried below. No change of the busy flag shows that
    // they stop before a save begins, not merely before the request.
    QSignalSpy busyChanged(&model, &ClassPickerModel::busyChanged);

    model.confirm();
    TaskWaiter::wait(model.save());
    QCOMPARE(busyChanged.size(), 0);
    QVERIFY(session->server.requests().isEmpty());
    QCOMPARE(session->root->screen(), Screen::Class);
}

void TestClassPickerModel::showsTheRootsNoteOnce()
{
    // A start on a desktop without a credential store, with a token found in the clear.
    ScriptedHttpServer server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, player("null")));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, EssenceKinds));
    FakeHostBridge host;
    host.files.insert(u"settings.json"_s,
                      QJsonObject{{u"serverUrl"_s, server.baseUrl()}, {u"token"_s, u"t"_s}});
    // Reading the credential fails for want of a store, so the only token is the one in the
    // settings file. The root still opens a session with it, held in memory, and has a note to
    // show.
    host.failWith(FakeHostBridge::Operation::ReadCredential, CredentialError::Kind::NoStore,
                  u"no secrets service"_s);
    AppRoot root(host);
    TaskWaiter::wait(root.start());
    // The start succeeded despite the failing store; the class screen appears because this player
    // has no class.
    QCOMPARE(root.screen(), Screen::Class);

    ClassPickerModel model;
    model.setRoot(&root);
    QCOMPARE(model.note(), CredentialMessages::memorySessionNote());
    // Taking the note uses it up: the first model got it in setRoot, so a second one on the same
    // root finds none and a reopened picker does not repeat it.
    ClassPickerModel again;
    again.setRoot(&root);
    QCOMPARE(again.note(), QString());

    // A session from the credential storage has nothing to say.
    auto stored = openSession(player("null"));
    QVERIFY(stored);
    ClassPickerModel plain;
    plain.setRoot(stored->root.get());
    QCOMPARE(plain.note(), QString());
}

QTEST_MAIN(TestClassPickerModel)
#include "tst_classpickermodel.moc"
