// The tab "Freunde" inside the real host and window, driven by keyboard and mouse.
#include "FriendsTabModel.h"
#include "RunningHost.h"
#include "TaskWaiter.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","essences":{}})";
const QByteArray Classes = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";
// Bea is a friend who was never active, Dana has a request of the player's open.
const QByteArray FirstLists = R"({
    "friends":[{"id":"f1","displayName":"Bea","riotId":"Bea#EUW"}],
    "incoming":[],
    "outgoing":[{"id":"o1","displayName":"Dana","riotId":"Dana#EUW"}]})";
// The same with a second request sent before Dana's and Bea gone.
const QByteArray LaterLists = R"({
    "friends":[],
    "incoming":[],
    "outgoing":[{"id":"o2","displayName":"Eda","riotId":"Eda#EUW"},
                {"id":"o1","displayName":"Dana","riotId":"Dana#EUW"}]})";

const QString FriendsPath = u"/v1/me/friends"_s;

// The host of a player on the main screen with the tab "Freunde" opened by a click and
// loaded.
std::unique_ptr<RunningHost> openFriendsTab(QSize size = {1040, 740})
{
    auto running = std::make_unique<RunningHost>();
    ScriptedHttpServer &server = running->server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Classes));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", FriendsPath, ScriptedAnswer::json(200, FirstLists));
    if (!running->start(size) || !QTest::qWaitFor([&] {
            QQuickItem *name = running->item(u"displayName"_s);
            return name && name->property("text").toString() == u"Ayla"_s
                && running->server.requests().size() >= 5;
        })
        || !QQuickTest::qWaitForPolish(running->window))
        return nullptr;
    running->clickInSight(running->item(u"tab_friends"_s));
    if (!QTest::qWaitFor([&] { return running->item(u"removeButton"_s) != nullptr; })
        || !QQuickTest::qWaitForPolish(running->window))
        return nullptr;
    return running;
}

FriendsTabModel *tabOf(const RunningHost &running)
{
    return running.window->findChild<FriendsTabModel *>();
}

QString textOf(const RunningHost &running, const QString &name)
{
    QQuickItem *item = running.item(name);
    return item ? item->property("text").toString() : QString();
}

QByteArray bodyOf(const RunningHost &running, const QByteArray &method, const QString &path)
{
    for (const RecordedRequest &request : running.server.requests()) {
        if (request.method == method && request.target == path)
            return request.body;
    }
    return {};
}

// Every item named `name` at or below `root`, through the visual tree.
void collectNamed(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    if (root->objectName() == name)
        found.append(root);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        collectNamed(child, name, found);
}

// Whether assistive technology meets `object` anywhere below `node`.
bool reaches(QAccessibleInterface *node, const QObject *object)
{
    if (!node)
        return false;
    if (node->object() == object)
        return true;
    for (int i = 0; i < node->childCount(); ++i) {
        if (reaches(node->child(i), object))
            return true;
    }
    return false;
}

} // namespace

class TestFriendsTabUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Host::configureApplication(); }

    // Only spaces: the button is off and Enter sends nothing. A name with spaces around it:
    // Enter sends it trimmed, the note says so, the field empties and the list reloads.
    void typeARequestAndPressEnter()
    {
        auto running = openFriendsTab();
        QVERIFY(running);
        QQuickItem *field = running->item(u"friendField"_s);
        QQuickItem *send = running->item(u"sendButton"_s);
        QVERIFY(tabTo(running->window, field));

        QuickItems::type(running->window, u"   "_s);
        QVERIFY(!send->isEnabled());
        QTest::keyClick(running->window, Qt::Key_Return);
        QTest::qWait(50);
        QCOMPARE(running->requestsTo("POST", FriendsPath), 0);

        running->server.script("POST", FriendsPath,
                               ScriptedAnswer::json(200, R"({"status":"pending"})"));
        running->server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, LaterLists));
        QuickItems::type(running->window, u"Eda#EUW "_s);
        QCOMPARE(tabOf(*running)->input(), u"   Eda#EUW "_s);
        QVERIFY(send->isEnabled());
        QTest::keyClick(running->window, Qt::Key_Return);

        QTRY_COMPARE(textOf(*running, u"friendsNote"_s), u"Anfrage gesendet."_s);
        QCOMPARE(running->requestsTo("POST", FriendsPath), 1);
        QCOMPARE(QJsonDocument::fromJson(bodyOf(*running, "POST", FriendsPath)).object(),
                 (QJsonObject{{u"target"_s, u"Eda#EUW"_s}}));
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_COMPARE(tabOf(*running)->outgoing()->count(), 2);
        QVERIFY(field->hasActiveFocus());
    }

    // "Entfernen" sends nothing on the first click and removes Bea on the second; the empty
    // list then says so. The presence marker stays out of what assistive technology reads.
    void removeTakesTwoClicks()
    {
        auto running = openFriendsTab();
        QVERIFY(running);
        QVERIFY(!running->item(u"incomingPanel"_s)->isVisible());
        QCOMPARE(textOf(*running, u"activityText"_s), u"zuletzt aktiv noch nie"_s);
        QQuickItem *dot = running->item(u"presenceDot"_s);
        QVERIFY(dot && dot->isVisible());
        QVERIFY(!reaches(QAccessible::queryAccessibleInterface(running->window), dot));
        QVERIFY(reaches(QAccessible::queryAccessibleInterface(running->window),
                        running->item(u"activityText"_s)));

        QQuickItem *remove = running->item(u"removeButton"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name),
                 u"Entfernen: Bea"_s);
        running->server.script("DELETE", u"/v1/me/friends/f1"_s, ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, LaterLists));

        running->clickInSight(remove);
        QCOMPARE(remove->property("text").toString(), u"Wirklich?"_s);
        QVERIFY(!tabOf(*running)->busy());
        QTest::qWait(50);
        QCOMPARE(running->requestsTo("DELETE", u"/v1/me/friends/f1"_s), 0);

        running->clickInSight(remove);
        QTRY_COMPARE(textOf(*running, u"friendsNote"_s), u"Freund entfernt."_s);
        QCOMPARE(running->requestsTo("DELETE", u"/v1/me/friends/f1"_s), 1);
        QTRY_VERIFY(!running->item(u"removeButton"_s));
        QQuickItem *friends = running->item(u"friendsPanel"_s);
        QCOMPARE(QuickItems::find(friends, u"emptyText"_s)->property("text").toString(),
                 u"Noch keine Freunde. Schick oben eine Anfrage."_s);
        QVERIFY(QuickItems::find(friends, u"emptyText"_s)->isVisible());
        QCOMPARE(tabOf(*running)->friendsHeading(), u"Freunde (0)"_s);
    }

    // An action that removes the focused row leaves the focus in its list: on the same button
    // of a neighbouring row, or on the list's heading when none is left. A list that vanishes
    // with its last row hands the focus to the friends' heading.
    void actionsKeepTheFocusInTheirList()
    {
        auto running = openFriendsTab();
        QVERIFY(running);
        QQuickWindow *window = running->window;
        FriendsTabModel *tab = tabOf(*running);
        QQuickItem *friendsHeading
            = QuickItems::find(running->item(u"friendsPanel"_s), u"listHeading"_s);
        QVERIFY(friendsHeading);

        // Bea, the only friend.
        QVERIFY(tabTo(window, running->item(u"removeButton"_s)));
        running->server.script("DELETE", u"/v1/me/friends/f1"_s, ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, LaterLists));
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(textOf(*running, u"friendsNote"_s), u"Freund entfernt."_s);
        QTRY_VERIFY(!tab->busy());
        QTRY_COMPARE(window->activeFocusItem(), friendsHeading);

        // Dana, below Eda: Eda's button takes the focus.
        QQuickItem *outgoing = running->item(u"outgoingPanel"_s);
        QQuickItem *dana = QuickItems::findReadAs(outgoing, u"Zurückziehen: Dana"_s);
        QVERIFY(dana);
        QVERIFY(tabTo(window, dana));
        const QByteArray onlyEda = R"({"friends":[],"incoming":[],
            "outgoing":[{"id":"o2","displayName":"Eda","riotId":"Eda#EUW"}]})";
        running->server.script("DELETE", u"/v1/me/friends/o1"_s, ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, onlyEda));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(tab->outgoing()->count(), 1);
        QTRY_VERIFY(!tab->busy());
        QQuickItem *eda = QuickItems::findReadAs(outgoing, u"Zurückziehen: Eda"_s);
        QVERIFY(eda);
        QTRY_COMPARE(window->activeFocusItem(), eda);

        // Eda, the last: the panel goes, the focus moves to the friends.
        running->server.script("DELETE", u"/v1/me/friends/o2"_s, ScriptedAnswer::json(200, "{}"));
        running->server.rescript(
            "GET", FriendsPath,
            ScriptedAnswer::json(200, R"({"friends":[],"incoming":[],"outgoing":[]})"));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(!outgoing->isVisible());
        QTRY_VERIFY(!tab->busy());
        QTRY_COMPARE(window->activeFocusItem(), friendsHeading);
    }

    // A reload neither touches a half-typed request nor moves the keyboard focus, in the
    // field or on a row's button, even when a row is inserted above it.
    void reloadKeepsTypingAndFocus()
    {
        auto running = openFriendsTab();
        QVERIFY(running);
        FriendsTabModel *tab = tabOf(*running);
        QQuickItem *field = running->item(u"friendField"_s);
        QVERIFY(tabTo(running->window, field));
        QuickItems::type(running->window, u"Ed"_s);
        running->server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, LaterLists));
        TaskWaiter::wait(tab->loadFriends());
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), u"Ed"_s);
        QuickItems::type(running->window, u"a"_s);
        QCOMPARE(tab->input(), u"Eda"_s);

        // Dana's button, now below Eda's.
        QQuickItem *outgoing = running->item(u"outgoingPanel"_s);
        QList<QQuickItem *> buttons;
        QTRY_VERIFY(tab->outgoing()->count() == 2);
        collectNamed(outgoing, u"withdrawButton"_s, buttons);
        QCOMPARE(buttons.size(), 2);
        QQuickItem *dana = nullptr;
        for (QQuickItem *button : buttons) {
            if (QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name)
                == u"Zurückziehen: Dana"_s)
                dana = button;
        }
        QVERIFY(dana);
        QVERIFY(tabTo(running->window, dana));
        running->server.rescript("GET", FriendsPath, ScriptedAnswer::json(200, FirstLists));
        TaskWaiter::wait(tab->loadFriends());
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QCOMPARE(tab->outgoing()->count(), 1);
        QVERIFY(dana->hasActiveFocus());
        QCOMPARE(tab->input(), u"Eda"_s);
    }

    // At the smallest window the rows wrap: nothing sticks out of its panel.
    void narrowWindow()
    {
        auto running = openFriendsTab({420, 560});
        QVERIFY(running);
        const auto inside = [](QQuickItem *item, QQuickItem *panel) {
            const QRectF box = item->mapRectToItem(panel, item->boundingRect());
            return box.left() >= 0 && box.right() <= panel->width();
        };
        QQuickItem *add = running->item(u"friendAddPanel"_s);
        QQuickItem *friends = running->item(u"friendsPanel"_s);
        QQuickItem *outgoing = running->item(u"outgoingPanel"_s);
        QVERIFY(add->width() <= 420);
        QVERIFY(inside(running->item(u"sendButton"_s), add));
        QVERIFY(inside(running->item(u"friendField"_s), add));
        QVERIFY(inside(running->item(u"removeButton"_s), friends));
        QVERIFY(inside(running->item(u"activityText"_s), friends));
        QVERIFY(inside(QuickItems::find(outgoing, u"withdrawButton"_s), outgoing));
    }
};

QTEST_MAIN(TestFriendsTabUi)
#include "tst_friendstab_ui.moc"
