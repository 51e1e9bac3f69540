// The class picker inside the real host and window, driven by keyboard and mouse.
#include "RunningHost.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The null classId is what keeps this player on the class picker: the setup below waits for that
// screen.
const QByteArray PlayerWithoutClass
    = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW","classId":null})";
// The order matters to the tests: the Mystiker comes directly before the Orakel, which is last, so
// one Tab leads from one to the other and reaching the Orakel means going to the end of the page.
const QByteArray Catalogue = R"({
  "archetypes": [{"id": "tank", "name": "Tank"}, {"id": "mage", "name": "Magier"}],
  "classes": [
    {"id": "warden", "name": "Wächter", "archetype": "tank", "position": "front",
     "mechanic": "Fängt Treffer ab.", "baseStats": {"hp": 120, "defense": 90}},
    {"id": "mystic", "name": "Mystiker", "archetype": "mage", "position": "back",
     "mechanic": "Sammelt Arkanladungen und entlädt sie auf einmal, wenn der Zähler voll ist.",
     "baseStats": {"magic": 130, "hp": 60}},
    {"id": "oracle", "name": "Orakel", "archetype": "mage", "position": "middle",
     "mechanic": "Sieht voraus.", "baseStats": {"magic": 110, "speed": 50}}
  ]
})";
const QByteArray EssenceKinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";

// Walks the visual tree depth first, parents before children, and includes `root` itself. Matches
// are added to what `found` already holds, so pass an empty list when the count matters.
void collect(QQuickItem *root, const QString &prefix, QList<QQuickItem *> &found)
{
    if (root->objectName().startsWith(prefix))
        found.append(root);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        collect(child, prefix, found);
}

// An item without an accessible interface counts as not pressed. A negated check therefore proves
// little on its own; the positive checks on the same cards show that the state is really reported.
bool reportsPressed(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible && accessible->state().pressed;
}

// The focus ring of a card or button: shown for keyboard focus only.
bool showsFocusRing(QQuickItem *item)
{
    // A missing ring also gives false, so a renamed outline would show up only where the ring is
    // expected.
    QQuickItem *ring = QuickItems::find(item, u"focusOutline"_s);
    return ring && ring->isVisible();
}

} // namespace

class TestClassPickerUi : public QObject
{
    Q_OBJECT

private:
    // The host of a player without class, on the class picker of a shown window.
    static std::unique_ptr<RunningHost> showClassPicker(QSize size)
    {
        // Returns null when the window or the picker does not appear, so callers check the result
        // first. The answers have to be scripted before start(), because a request without a
        // script gets the default 404.
        auto running = std::make_unique<RunningHost>();
        ScriptedHttpServer &server = running->server;
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, PlayerWithoutClass));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, EssenceKinds));
        // An exposed window does not mean that the catalogue has arrived. Waiting for the screen
        // and for the last card of the catalogue keeps the tests from looking up cards that do not
        // exist yet.
        if (!running->start(size) || !QTest::qWaitFor([&] {
                return running->host->appRoot().screen() == AppRoot::Screen::Class
                    && running->item(u"classCard:Orakel"_s);
            }))
            return nullptr;
        // Forgets the requests made while starting, so that later checks see only what happens
        // from the picker on. The scripted answers stay in force.
        server.clearRequests();
        return running;
    }

private Q_SLOTS:
    void initTestCase() { Host::configureApplication(); }

    void choosesAndConfirmsWithKeyboardAndMouse()
    {
        auto running = showClassPicker({1040, 740});
        QVERIFY(running);
        QQuickWindow *window = running->window;
        QQuickItem *content = window->contentItem();
        QQuickItem *warden = QuickItems::find(content, u"classCard:Wächter"_s);
        QQuickItem *mystic = QuickItems::find(content, u"classCard:Mystiker"_s);
        QQuickItem *oracle = QuickItems::find(content, u"classCard:Orakel"_s);
        QQuickItem *confirm = QuickItems::find(content, u"confirmClass"_s);
        QQuickItem *error = QuickItems::find(content, u"classPickerError"_s);
        QVERIFY(warden && mystic && oracle && confirm && error);
        QCOMPARE(confirm->property("text").toString(), u"Klasse bestätigen"_s);
        QVERIFY(!confirm->isEnabled());
        QVERIFY(!reportsPressed(mystic));
        // The keyboard starts on the first card, so a screen reader announces it.
        QTRY_VERIFY(warden->hasActiveFocus());

        // Space on a card reached by Tab marks it and shows the focus ring.
        QVERIFY(tabTo(window, mystic));
        QVERIFY(showsFocusRing(mystic));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(mystic->property("selected").toBool());
        QVERIFY(reportsPressed(mystic));
        QVERIFY(confirm->isEnabled());

        // Enter on the next card moves the mark; the focus stays on the card.
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(oracle->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(oracle->property("selected").toBool());
        QVERIFY(!mystic->property("selected").toBool());
        QVERIFY(!reportsPressed(mystic));
        QVERIFY(oracle->hasActiveFocus());

        // A mouse click marks too, without a focus ring; clicking it again keeps it marked.
        QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centreOf(warden));
        QTRY_VERIFY(warden->property("selected").toBool());
        QVERIFY(!showsFocusRing(warden));
        QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centreOf(warden));
        QVERIFY(warden->property("selected").toBool());
        QVERIFY(reportsPressed(warden));
        QVERIFY(!oracle->property("selected").toBool());

        // The server refuses the first time: the footer shows why and the screen stays.
        running->server.script("PUT", u"/v1/me/class"_s,
                               ScriptedAnswer::json(400, R"({"error":"unknown class"})"));
        running->server.script("PUT", u"/v1/me/class"_s, ScriptedAnswer::json(200, "{}"));
        QVERIFY(tabTo(window, confirm));
        QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centreOf(confirm));
        QTRY_COMPARE(error->property("text").toString(), u"Diese Klasse gibt es nicht."_s);
        QVERIFY(error->isVisible());
        QTRY_VERIFY(confirm->isEnabled());
        QCOMPARE(running->host->appRoot().screen(), AppRoot::Screen::Class);

        // Enter confirms as a click does.
        QVERIFY(tabTo(window, confirm));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(running->host->appRoot().screen(), AppRoot::Screen::Main);
        QCOMPARE(running->host->appRoot().me()->classId, QJsonValue(u"warden"_s));
        // The two saves; the main screen that follows asks for its own data.
        QList<RecordedRequest> saves;
        for (const RecordedRequest &request : running->server.requests()) {
            if (request.target == u"/v1/me/class"_s)
                saves.append(request);
        }
        QCOMPARE(saves.size(), 2);
        for (const RecordedRequest &request : std::as_const(saves)) {
            QCOMPARE(request.method, QByteArray("PUT"));
            QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                     (QJsonObject{{u"classId"_s, u"warden"_s}}));
        }
    }

    // Checks the layout in scene coordinates, where the window spans 0 to 420 across and 0 to 560
    // down.
    void fitsTheSmallestWindow()
    {
        auto running = showClassPicker({420, 560});
        QVERIFY(running);
        QQuickWindow *window = running->window;
        // If the window did not take the requested size, the checks below would measure a roomier
        // layout.
        QCOMPARE(window->size(), QSize(420, 560));
        QQuickItem *content = window->contentItem();
        // The page scrolls, and only vertically (once the grids have been laid out).
        QQuickItem *page = QuickItems::find(content, u"classPickerPage"_s);
        QVERIFY(page);
        // Retried because the height grows as the grids are laid out; the width is compared only
        // after that.
        QTRY_VERIFY(page->property("contentHeight").toReal() > page->height());
        QCOMPARE(page->property("contentWidth").toReal(), page->width());

        QList<QQuickItem *> items;
        collect(content, u"classCard:"_s, items);
        QCOMPARE(items.size(), 3);
        for (const QString &name : {u"classPickerTitle"_s, u"confirmClass"_s})
            items.append(QuickItems::find(content, name));
        // The title and the button were added without a check, so a lookup that found nothing is
        // caught here, before its geometry is read.
        for (QQuickItem *item : std::as_const(items)) {
            QVERIFY(item);
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // A card from 10 to 430, for example, would fail at the right edge of 420; the message
            // names the item that sticks out.
            QVERIFY2(box.left() >= 0 && box.right() <= window->width(),
                     qPrintable(item->objectName()));
        }
        // The footer stays at the bottom edge while the page scrolls.
        QQuickItem *footer = QuickItems::find(content, u"classPickerFooter"_s);
        QVERIFY(footer);
        // The lower edge of the footer has to lie at 560, the window's height. The same check
        // after scrolling shows that the footer does not move with the page.
        QCOMPARE(footer->mapToScene(QPointF(0, footer->height())).y(), qreal(window->height()));
        QQuickItem *last = QuickItems::find(content, u"classCard:Orakel"_s);
        QVERIFY(tabTo(window, last));
        // Tabbing alone must have scrolled the page; without this the footer check that follows
        // would prove nothing.
        QVERIFY(page->property("contentY").toReal() > 0);
        QCOMPARE(footer->mapToScene(QPointF(0, footer->height())).y(), qreal(window->height()));
        // The focused card was scrolled into view above the footer.
        QVERIFY(last->mapToScene(QPointF(0, last->height())).y()
                <= footer->mapToScene(QPointF(0, 0)).y());
    }
};

// Creates the GUI application that the window and the simulated input need.
QTEST_MAIN(TestClassPickerUi)
#include "tst_classpicker_ui.moc"
