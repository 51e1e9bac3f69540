// The main screen inside the real host and window, driven by keyboard and mouse.
#include "MainScreenModel.h"
#include "RunningHost.h"
#include "TaskWaiter.h"
#include "TradeFormModel.h"

#include <QAccessible>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;

namespace {

// The figures matter to the trade tests: 12 Eisen is the only holding of at least 2, Arkan stands
// at 1, and Wildnis is absent, so it counts as none held.
const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","essences":{"eisen":12,"arkan":1}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
// The order counts: with Eisen chosen as the source, the trade test expects Arkan as the first
// target.
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen","source":"Top-Lane"},
    {"id":"arkan","name":"Arkan","source":"Mid-Lane"},{"id":"wild","name":"Wildnis"}]})";

// `count` rewards with ids g{first} … in order.
QByteArray grants(int first, int count)
{
    // The amount of each reward equals the number in its id, so totals are easy to predict:
    // grants(1, 2) gives g1 with 1 Eisen and g2 with 2, together 3. The range is half open, so
    // grants(3, 199) ends at g201.
    QJsonArray list;
    for (int i = first; i < first + count; ++i)
        list.append(QJsonObject{
            {u"id"_s, u"g%1"_s.arg(i)},
            {u"essence"_s, u"eisen"_s},
            {u"amount"_s, i},
            {u"breakdown"_s,
             QJsonObject{{u"mode"_s, u"SR"_s},
                         {u"minutes"_s, 25},
                         {u"outcome"_s, QJsonObject{{u"kind"_s, u"winloss"_s}, {u"win"_s, true}}}}},
        });
    return QJsonDocument(QJsonObject{{u"grants"_s, list}}).toJson(QJsonDocument::Compact);
}

// Items made from the QML type `typeName` (e.g. "GrantCard") below `root`.
void collectType(QQuickItem *root, const char *typeName, QList<QQuickItem *> &found)
{
    // The class name of an item defined in QML carries a generated suffix after the type name, so
    // only the start is compared. A type whose longer name begins the same way would be collected
    // too.
    if (QByteArray(root->metaObject()->className()).startsWith(typeName))
        found.append(root);
    // This walks the visual tree rather than the QObject children, because an item created for a
    // view need not be a QObject child of the item it is shown in.
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        collectType(child, typeName, found);
}

// The host of a player with a class on the main screen of a shown window, with `pending`
// rewards loaded.
std::unique_ptr<RunningHost> showMainScreen(const QByteArray &pending, QSize size = {1040, 740},
                                            const QByteArray &player = Player)
{
    auto running = std::make_unique<RunningHost>();
    ScriptedHttpServer &server = running->server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, pending));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    if (!running->start(size) || !QTest::qWaitFor([&] {
            return running->host->appRoot().screen() == AppRoot::Screen::Main
                && running->server.requests().size() >= 5 && running->item(u"chronicle"_s);
        }))
        return nullptr;
    QTest::qWait(100);
    return running;
}

// The text item below `root` that shows `text`, or null.
QQuickItem *textItem(QQuickItem *root, const QString &text)
{
    // inherits() looks through the base classes as well, so a Text extended in QML also matches.
    // The whole text must be equal, and the first match in depth-first order wins.
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = textItem(child, text))
            return found;
    }
    return nullptr;
}

// The free space under `item` down to the end of what holds it: the inner edge of its panel,
// or else the end of the scrolling page.
qreal spaceUnder(QQuickItem *item)
{
    qreal end = 0;
    for (QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
        if (holder->inherits("QQuickPane")) {
            end = QuickItems::sceneBox(holder).bottom()
                - holder->property("bottomPadding").toReal();
            break;
        }
        if (holder->objectName() == u"mainPage"_s) {
            auto *content = holder->property("contentItem").value<QQuickItem *>();
            end = content->mapToScene(QPointF(0, holder->property("contentHeight").toReal())).y();
            break;
        }
    }
    return end - QuickItems::sceneBox(item).bottom();
}

// The model is found by its type in the object tree of the window and stays owned there: don't
// delete it or keep it beyond the life of `running`. The result is null if the window holds no
// such model.
MainScreenModel *modelOf(const RunningHost &running)
{
    return running.window->findChild<MainScreenModel *>();
}

} // namespace

class TestMainScreenUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the application is configured before any
    // host exists.
    void initTestCase() { Host::configureApplication(); }

    void claimAllWithTheMouse()
    {
        // The two rewards hold 1 and 2 Eisen, hence the 2 on the button and the 3 in the totals
        // line below.
        auto running = showMainScreen(grants(1, 2));
        QVERIFY(running);
        QQuickItem *claim = running->item(u"claimAllButton"_s);
        QVERIFY(claim);
        QTRY_COMPARE(claim->property("text").toString(), u"Alles abholen (2)"_s);
        QCOMPARE(running->item(u"totalsLine"_s)->property("text").toString(),
                 u"Bereit zum Abholen: 3 Eisen"_s);
        QVERIFY(!running->item(u"chronicleEmpty"_s)->isVisible());

        // Both answers are set before the click, because the claim and the reload after it may
        // follow at once. With the old list still scripted, a reload would bring the two rewards
        // back.
        running->server.rescript("POST", u"/v1/me/grants/claim"_s,
                                 ScriptedAnswer::json(200, R"({"claimed":2,"xpGained":3})"));
        running->server.rescript("GET", u"/v1/me/grants"_s,
                                 ScriptedAnswer::json(200, R"({"grants":[]})"));
        QTest::mouseClick(running->window, Qt::LeftButton, {}, QuickItems::centreOf(claim));
        QQuickItem *note = running->item(u"noteLine"_s);
        QTRY_COMPARE(note->property("text").toString(),
                     u"2 Belohnungen abgeholt. +3 EP für deinen Helden."_s);
        QTRY_VERIFY(running->item(u"chronicleEmpty"_s)->isVisible());
        // The button is hidden, not destroyed, when nothing is left to claim; the pointer taken at
        // the start relies on that. The note has to outlive the emptied list, or the player would
        // never read the result.
        QVERIFY(!claim->isVisible());
        QVERIFY(note->isVisible());
    }

    // Open the trade, choose both sorts with the arrow keys, type the amount and press Enter.
    void tradeByKeyboard()
    {
        auto running = showMainScreen(grants(1, 1));
        QVERIFY(running);
        QQuickWindow *window = running->window;
        QQuickItem *toggle = running->item(u"tradeToggle"_s);
        QVERIFY(tabTo(window, toggle));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(running->item(u"sourceField"_s));
        QCOMPARE(toggle->property("text").toString(), u"Tausch schließen"_s);

        // The fields are looked up only once the form is open, since they need not exist before.
        QQuickItem *source = running->item(u"sourceField"_s);
        QQuickItem *amount = running->item(u"amountField"_s);
        QQuickItem *target = running->item(u"targetField"_s);
        QQuickItem *submit = running->item(u"tradeButton"_s);
        QVERIFY(source && amount && target && submit);
        QVERIFY(!submit->isEnabled());

        QVERIFY(tabTo(window, source));
        QTest::keyClick(window, Qt::Key_Down); // Eisen (12)
        QCOMPARE(source->property("displayText").toString(), u"Eisen (12)"_s);
        QVERIFY(tabTo(window, amount));
        // Selecting everything first makes the digits replace the present content instead of being
        // added to it.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_1);
        QTest::keyClick(window, Qt::Key_0);
        QVERIFY(tabTo(window, target));
        QTest::keyClick(window, Qt::Key_Down); // Arkan, the first after leaving out Eisen
        QCOMPARE(target->property("displayText").toString(), u"Arkan"_s);
        QTRY_VERIFY(submit->isEnabled());
        // At the rate of 2:1, 10 given makes 10 / 2 = 5 received.
        QCOMPARE(running->item(u"tradePreview"_s)->property("text").toString(),
                 u"10 → 5 (Kurs 2:1)"_s);

        running->server.rescript(
            "POST", u"/v1/me/essences/trade"_s,
            ScriptedAnswer::json(200, R"({"gave":{"eisen":10},"received":{"arkan":5}})"));
        // The focus goes back to the amount so that Enter is tried in a field, not on the button.
        QVERIFY(tabTo(window, amount));
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem *message = running->item(u"tradeMessage"_s);
        QTRY_COMPARE(message->property("text").toString(), u"Getauscht: 10 gegen 5."_s);
        // The server's record also holds the requests from the start, so the trade is picked out
        // by its target. The check against cend() must come before the iterator is read.
        const auto sent
            = std::find_if(running->server.requests().cbegin(), running->server.requests().cend(),
                           [](const RecordedRequest &request) {
                               return request.target == u"/v1/me/essences/trade"_s;
                           });
        QVERIFY(sent != running->server.requests().cend());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. The order of the keys doesn't matter, but the amount must be a number, and a
        // surplus key would fail the comparison.
        QCOMPARE(QJsonDocument::fromJson(sent->body).object(),
                 (QJsonObject{{u"from"_s, u"eisen"_s}, {u"to"_s, u"arkan"_s}, {u"amount"_s, 10}}));
    }

    // The source list skips the sorts below 2 (Arkan, Wildnis) whatever moves it, and shows
    // the placeholder until a sort is chosen.
    void tradeSourceSkipsSortsBelowTwo()
    {
        auto running = showMainScreen(grants(1, 1));
        QVERIFY(running);
        QQuickWindow *window = running->window;
        QVERIFY(tabTo(window, running->item(u"tradeToggle"_s)));
        QTest::keyClick(window, Qt::Key_Space);
        QQuickItem *source = nullptr;
        // The assignment inside the macro is repeated until the item turns up, which leaves the
        // found pointer in `source`. The inner parentheses mark it as an intended assignment.
        QTRY_VERIFY((source = running->item(u"sourceField"_s)));
        auto *trade = window->findChild<TradeFormModel *>();
        QVERIFY(trade);
        const auto shown = [source] { return source->property("displayText").toString(); };
        QVERIFY(tabTo(window, source));

        // The letter would lead to Arkan, of which only 1 is held, so the placeholder has to stay.
        QTest::keyClick(window, Qt::Key_A);
        QCOMPARE(shown(), u"Sorte wählen"_s);
        // End goes to the last sort that can be given, not to the last in the list. With 12, 1 and
        // 0 held, that is Eisen.
        QTest::keyClick(window, Qt::Key_End);
        QCOMPARE(shown(), u"Eisen (12)"_s);
        QCOMPARE(trade->source(), u"eisen"_s);
        // W aims at Wildnis and Down at whatever follows Eisen; neither is allowed, so the choice
        // must not move.
        QTest::keyClick(window, Qt::Key_W);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(shown(), u"Eisen (12)"_s);
        // Setting the property bypasses the keys altogether. The field still has to fall back to
        // the sort held by the model, and the model must not take over the refused one.
        source->setProperty("currentIndex", 1);
        QCOMPARE(shown(), u"Eisen (12)"_s);
        QCOMPARE(trade->source(), u"eisen"_s);
    }

    // The trade's labels are the compact ones, 13 px, weight 600, and the fields inside them
    // take their font.
    void tradeLabels()
    {
        auto running = showMainScreen(grants(1, 1));
        QVERIFY(running);
        running->clickInSight(running->item(u"tradeToggle"_s));
        QTRY_VERIFY(running->item(u"sourceField"_s));
        QList<QQuickItem *> parts;
        for (const QString &label : {u"Abgeben"_s, u"Menge"_s, u"Erhalten"_s})
            parts.append(textItem(running->window->contentItem(), label));
        for (const QString &field : {u"sourceField"_s, u"amountField"_s, u"targetField"_s})
            parts.append(running->item(field));
        for (QQuickItem *part : std::as_const(parts)) {
            QVERIFY(part);
            const auto font = part->property("font").value<QFont>();
            QCOMPARE(font.pixelSize(), 13);
            QCOMPARE(font.weight(), QFont::DemiBold);
        }
    }

    // The free space under a part of the screen, to its panel's inner edge or to the page's
    // end.
    void spaceBelow_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("part");
        QTest::addColumn<qreal>("space");
        QTest::newRow("essence cards, trade closed") << 1 << u"essenceCards"_s << 12.0;
        QTest::newRow("empty chronicle's text") << 0 << u"chronicleEmpty"_s << 0.0;
        QTest::newRow("footer") << 1 << u"mainFooter"_s << 44.0;
    }

    void spaceBelow()
    {
        QFETCH(int, pending);
        QFETCH(QString, part);
        auto running = showMainScreen(grants(1, pending));
        QVERIFY(running);
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QQuickItem *item = running->item(part);
        QVERIFY(item && item->isVisible());
        QTEST(spaceUnder(item), "space");
    }

    // Only the cards in sight exist, and a refresh that changes the list keeps the page where
    // it was, with the cards that stayed.
    void refreshKeepsTheChronicleInPlace()
    {
        auto running = showMainScreen(grants(1, 200));
        QVERIFY(running);
        auto *page = qobject_cast<QQuickItem *>(running->item(u"mainPage"_s));
        QVERIFY(page);
        QList<QQuickItem *> cards;
        collectType(running->item(u"chronicle"_s), "GrantCard", cards);
        // The limit is loose on purpose: it leaves room for cards kept ready outside the view but
        // is far below the 200 that building every card would give.
        QVERIFY2(cards.size() < 60, qPrintable(QString::number(cards.size())));

        // Scroll into the middle of the chronicle.
        const qreal middle = page->property("contentHeight").toReal() / 2;
        page->setProperty("contentY", middle);
        // Moving the page changes which cards are in sight; the event loop needs time to build
        // them before they are collected.
        QTest::qWait(100);
        QList<QQuickItem *> before;
        collectType(running->item(u"chronicle"_s), "GrantCard", before);
        // Without this check an empty list would make the last comparison 0 >= 0 and prove
        // nothing.
        QVERIFY(!before.isEmpty());

        // g1 and g2 were claimed elsewhere, g201 is new at the end.
        running->server.rescript("GET", u"/v1/me/grants"_s,
                                 ScriptedAnswer::json(200, grants(3, 199)));
        // The refresh has to be finished before the count is read. Of 200 rewards two are gone and
        // one is new, which makes 199.
        TaskWaiter::wait(modelOf(*running)->refresh());
        QTest::qWait(100);
        QCOMPARE(modelOf(*running)->grants()->count(), 199);
        // Two cards vanish above the visible part, yet the scroll position itself must stay the
        // same.
        QCOMPARE(page->property("contentY").toReal(), middle);
        QList<QQuickItem *> after;
        collectType(running->item(u"chronicle"_s), "GrantCard", after);
        int kept = 0;
        // Cards in `before` may have been destroyed by the refresh, so they are only compared as
        // addresses and must not be dereferenced here.
        for (QQuickItem *card : std::as_const(before))
            kept += after.contains(card) ? 1 : 0;
        // Half is enough because cards at the edge of the view may change. The division rounds
        // down: of 9 cards, 4 must remain.
        QVERIFY2(kept >= before.size() / 2, qPrintable(u"%1 of %2"_s.arg(kept).arg(before.size())));
    }

    // The tab row is one navigation area and one stop of the Tab order, at the open tab, which
    // is the selected page tab. The arrow keys (round the row), Home and End open the others
    // and take the focus along; the open tab describes what it shows first, then its key.
    void tabsByKeyboard()
    {
        auto running = showMainScreen(grants(1, 1));
        QVERIFY(running);
        QQuickWindow *window = running->window;
        MainScreenModel *main = modelOf(*running);
        QQuickItem *row = running->item(u"tabRow"_s);
        QAccessibleInterface *rowAccess = QAccessible::queryAccessibleInterface(row);
        QVERIFY(rowAccess);
        QCOMPARE(rowAccess->role(), QAccessible::PageTabList);
        QCOMPARE(rowAccess->text(QAccessible::Name), u"Bereiche"_s);

        QQuickItem *overview = running->item(u"tab_overview"_s);
        QQuickItem *guild = running->item(u"tab_guild"_s);
        QQuickItem *friends = running->item(u"tab_friends"_s);
        const auto access
            = [](QQuickItem *tab) { return QAccessible::queryAccessibleInterface(tab); };
        QVERIFY(access(overview)->state().selected);
        QVERIFY(!access(guild)->state().selected);
        QVERIFY(!friends->activeFocusOnTab() && !guild->activeFocusOnTab());
        QTRY_COMPARE(access(overview)->text(QAccessible::Description),
                     main->overviewSummary() + u". Strg+1"_s);
        QVERIFY(main->overviewSummary().startsWith(u"Essenzen, Chronik: Bereit zum Abholen: "_s));
        QCOMPARE(access(guild)->text(QAccessible::Description), u"Strg+4"_s);

        QVERIFY(tabTo(window, overview));
        QTest::keyClick(window, Qt::Key_End);
        QCOMPARE(main->currentTab(), u"guild"_s);
        QVERIFY(!running->item(u"chronicle"_s));
        QVERIFY(access(guild)->state().selected);
        QVERIFY(guild->hasActiveFocus());
        QVERIFY(guild->activeFocusOnTab() && !overview->activeFocusOnTab());
        QTRY_COMPARE(access(guild)->text(QAccessible::Description),
                     main->pageSummary() + u". Strg+4"_s);
        QVERIFY(!main->pageSummary().isEmpty());

        QTest::keyClick(window, Qt::Key_Left);
        QCOMPARE(main->currentTab(), u"friends"_s);
        QVERIFY(friends->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Right);
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(main->currentTab(), u"overview"_s);
        QVERIFY(overview->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Home);
        QTest::keyClick(window, Qt::Key_Enter);
        QCOMPARE(main->currentTab(), u"overview"_s);
        QTRY_VERIFY(running->item(u"chronicle"_s));
        // Shift+Tab leaves the row, Tab comes back to the open tab.
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(!row->isAncestorOf(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(overview->hasActiveFocus());
    }

    // Every piece of the screen stays inside the smallest window; the page scrolls instead.
    void fitsTheSmallestWindow()
    {
        auto running = showMainScreen(grants(1, 3), {420, 560});
        QVERIFY(running);
        auto *page = running->item(u"mainPage"_s);
        // Content taller than the page shows that the surplus height goes into scrolling, and it
        // makes sure that the footer check below has something to scroll.
        QTRY_VERIFY(page->property("contentHeight").toReal() > page->height());
        for (const QString &name : {u"displayName"_s, u"syncButton"_s, u"tabRow"_s,
                                    u"claimAllButton"_s, u"exportButton"_s, u"serverLine"_s}) {
            QQuickItem *item = running->item(name);
            QVERIFY2(item, qPrintable(name));
            // The box is mapped to scene coordinates, so offsets of all parent items count. Only
            // left and right are checked here, because items further down may lie below the window
            // until the page scrolls.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(box.left() >= 0 && box.right() <= 420, qPrintable(name));
        }
        // Tabbing to the footer scrolls it into sight.
        QQuickItem *exportButton = running->item(u"exportButton"_s);
        QVERIFY(tabTo(running->window, exportButton));
        const QRectF box = exportButton->mapRectToScene(
            QRectF(0, 0, exportButton->width(), exportButton->height()));
        // 560 is the window height passed at the top of the test, as 420 is its width; change them
        // together.
        QVERIFY(box.top() >= 0 && box.bottom() <= 560);
    }

    // The longest display name the server allows, with spaces, wraps inside the header's
    // padding in the smallest window, and so does the line below it.
    void longNameWrapsInsideTheHeader()
    {
        const QByteArray player = QByteArray(Player).replace(
            R"("displayName":"Ayla")", R"("displayName":"Ayla von den Nebelbergen")");
        auto running = showMainScreen(grants(1, 1), {420, 560}, player);
        QVERIFY(running);
        QQuickItem *header = running->item(u"mainHeader"_s);
        QVERIFY(header);
        QTRY_COMPARE(running->item(u"displayName"_s)->property("text").toString(),
                     u"Ayla von den Nebelbergen"_s);
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        const QRectF inside = header->mapRectToScene(
            QRectF(header->property("leftPadding").toReal(), 0,
                   header->width() - header->property("leftPadding").toReal()
                       - header->property("rightPadding").toReal(),
                   header->height()));
        for (const QString &name : {u"displayName"_s, u"accountLine"_s}) {
            QQuickItem *item = running->item(name);
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(box.left() >= inside.left() && box.right() <= inside.right(),
                     qPrintable(name));
            QVERIFY2(box.bottom() <= inside.bottom(), qPrintable(name));
        }
        // It did wrap: the name is taller than one line of its font.
        QQuickItem *name = running->item(u"displayName"_s);
        QVERIFY(name->property("lineCount").toInt() > 1);
    }
};

// Creates the application object and runs the slots in order of declaration. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainScreenUi)
#include "tst_mainscreen_ui.moc"
