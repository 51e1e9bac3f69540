// The tab "Charakter" inside the real host and window, driven with the mouse.
#include "CharacterTabModel.h"
#include "RunningHost.h"

#include <QAccessible>
#include <QColor>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","essences":{"eisen":40,"wild":10}})";
const QByteArray Classes = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter",
    "mechanic":"Fängt Treffer ab."}]})";
const QByteArray Kinds
    = R"({"essences":[{"id":"eisen","name":"Eisen"},{"id":"wild","name":"Wildnis"}]})";
const QByteArray Equipment = R"({"equipment":{"slots":[{"id":"waffe","name":"Waffe"},
    {"id":"kopf","name":"Kopf"}],"rarities":[{"id":"common","name":"Gewöhnlich"}]}})";
const QByteArray NoRecipes = R"({"recipes":[]})";
const QByteArray OneRecipe = R"({"recipes":[{"baseId":"b1","name":"Eisenschwert","slot":"waffe",
    "essences":{"primary":"eisen","secondary":"wild"},"variants":[{"rarity":"common",
    "stats":{"attack":8},"cost":{"eisen":10,"wild":5}}]}]})";

const QByteArray WornBlade = R"({"id":"i1","name":"Eisenklinge","rarity":"common",
    "slot":"waffe","upgrade":0,"stats":{"attack":10},"usable":true,"upgradeCost":{"eisen":5},
    "salvageValue":{"eisen":2},"equipped":true})";
const QByteArray CarriedBlade = QByteArray(WornBlade).replace("true}", "false}");
const QByteArray Helmet = R"({"id":"i2","name":"Wachhelm","rarity":"common","slot":"kopf",
    "upgrade":0,"stats":{"hp":20},"equipped":false,"usable":true,"upgradeCost":{"eisen":4},
    "salvageValue":{"eisen":3}})";
// Fully upgraded: no upgrade cost.
const QByteArray Circlet = R"({"id":"i3","name":"Stirnreif","rarity":"common","slot":"kopf",
    "upgrade":5,"stats":{"hp":5},"equipped":false,"usable":true,"salvageValue":{"eisen":1}})";
// A recipe with a perk in two rarities.
const QByteArray PerkRecipe = R"({"recipes":[{"baseId":"b2","name":"Dornhelm","slot":"kopf",
    "perk":"Dornen","essences":{"primary":"eisen","secondary":"wild"},"variants":[
    {"rarity":"common","stats":{"hp":8},"cost":{"eisen":10}},
    {"rarity":"epic","stats":{"hp":30},"cost":{"eisen":90}}]}]})";

// A sheet at level 3 (45 of 90 experience) with `equipped` worn and `inventory` carried.
QByteArray sheet(const QByteArray &equipped, const QByteArray &inventory)
{
    return R"({"classId":"warden","level":3,"xpIntoLevel":45,"xpForNext":90,"stats":{},)"
           R"("inventoryLimit":20,"equipped":{)"
        + equipped + R"(},"inventory":[)" + inventory + "]}";
}

// The host of a player on the main screen with the tab "Charakter" opened by a click and
// loaded: nothing worn, the blade and the helmet carried, `forge` as the forge's answer.
// `player` replaces the player record, `character` the sheet.
std::unique_ptr<RunningHost>
openCharacterTab(const QByteArray &forge = NoRecipes, const QByteArray &player = Player,
                 const QByteArray &character = sheet("", CarriedBlade + "," + Helmet))
{
    auto running = std::make_unique<RunningHost>();
    ScriptedHttpServer &server = running->server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Classes));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, character));
    server.script("GET", u"/v1/content/equipment"_s, ScriptedAnswer::json(200, Equipment));
    server.script("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(200, forge));
    // The main screen has loaded and laid out, so the tab row stays where it is.
    if (!running->start({1040, 740}) || !QTest::qWaitFor([&] {
            QQuickItem *name = running->item(u"displayName"_s);
            return name && name->property("text").toString() == u"Ayla"_s
                && running->server.requests().size() >= 5;
        })
        || !QQuickTest::qWaitForPolish(running->window))
        return nullptr;
    QTest::mouseClick(running->window, Qt::LeftButton, {},
                      QuickItems::centreOf(running->item(u"tab_character"_s)));
    if (!QTest::qWaitFor([&] { return running->item(u"inventory"_s) != nullptr; }))
        return nullptr;
    return running;
}

// Items made from the QML type `typeName` below `root`.
void collectType(QQuickItem *root, const char *typeName, QList<QQuickItem *> &found)
{
    if (QByteArray(root->metaObject()->className()).startsWith(typeName))
        found.append(root);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        collectType(child, typeName, found);
}

// The item card of `itemName` below `root` that the user sees (the inventory also holds an
// invisible copy that only measures), or null.
QQuickItem *cardOf(QQuickItem *root, const QString &itemName)
{
    QList<QQuickItem *> cards;
    collectType(root, "ItemCard", cards);
    const auto card = std::find_if(cards.cbegin(), cards.cend(), [&](QQuickItem *each) {
        auto *entry = each->property("entry").value<QObject *>();
        return each->isEnabled() && entry && entry->property("nameText").toString() == itemName;
    });
    return card == cards.cend() ? nullptr : *card;
}

// The part `path` of the tab: an object name, or "card/name" for a part of the item card of
// that item's name, "recipe/name" for one of the forge's first recipe card.
QQuickItem *partOf(const RunningHost &running, const QString &path)
{
    const QString card = path.section(u'/', 0, -2);
    QQuickItem *root = running.window->contentItem();
    if (card == u"recipe"_s) {
        QList<QQuickItem *> recipes;
        collectType(root, "RecipeCard", recipes);
        root = recipes.value(0);
    } else if (!card.isEmpty()) {
        root = cardOf(root, card);
    }
    return root ? QuickItems::find(root, path.section(u'/', -1)) : nullptr;
}

// The button `name` on the card of `itemName` below `root`, or null.
QQuickItem *buttonOn(QQuickItem *root, const QString &itemName, const QString &name)
{
    QQuickItem *card = root ? cardOf(root, itemName) : nullptr;
    return card ? QuickItems::find(card, name) : nullptr;
}

} // namespace

class TestCharacterTabUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Host::configureApplication(); }

    // "Anlegen" on a carried item: the server is asked, the reload shows the item worn in its
    // slot and gone from the inventory, and the note names it.
    void equipFromTheInventory()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickItem *inventory = running->item(u"inventory"_s);
        QQuickItem *equip = nullptr;
        QTRY_VERIFY((equip = buttonOn(inventory, u"Eisenklinge"_s, u"equipButton"_s)));
        QVERIFY(equip->isVisible() && equip->isEnabled());
        QVERIFY(!buttonOn(running->item(u"slot_Waffe"_s), u"Eisenklinge"_s, u"unequipButton"_s));

        running->server.script("POST", u"/v1/me/items/i1/equip"_s,
                               ScriptedAnswer::json(200, R"({"item":{"id":"i1"}})"));
        running->server.rescript(
            "GET", u"/v1/me/character"_s,
            ScriptedAnswer::json(200, sheet(R"("waffe":)" + WornBlade, Helmet)));
        running->clickInSight(equip);

        QQuickItem *note = running->item(u"characterNote"_s);
        QTRY_COMPARE(note->property("text").toString(), u"Eisenklinge angelegt."_s);
        QCOMPARE(running->requestsTo("POST", u"/v1/me/items/i1/equip"_s), 1);
        QTRY_VERIFY(buttonOn(running->item(u"slot_Waffe"_s), u"Eisenklinge"_s, u"unequipButton"_s));
        QTRY_VERIFY(!cardOf(inventory, u"Eisenklinge"_s));
        QVERIFY(cardOf(inventory, u"Wachhelm"_s));
    }

    // The first card's buttons show the pointing hand like every other card's: the copy that
    // measures the cells, which lies over the first card, does not take the pointer.
    void firstCardShowsThePointingHand()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickItem *inventory = running->item(u"inventory"_s);
        for (const QString &name : {u"Eisenklinge"_s, u"Wachhelm"_s}) {
            QQuickItem *equip = nullptr;
            QTRY_VERIFY((equip = buttonOn(inventory, name, u"equipButton"_s)));
            QVERIFY(running->reveal(equip));
            QTest::mouseMove(running->window, QPoint(2, 2));
            QTest::mouseMove(running->window, QuickItems::centreOf(equip));
            QTRY_COMPARE(running->window->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // The inventory's cards fill the grid from its first cell, in the sheet's order, when the
    // page is scrolled to it after the cards measured themselves.
    void inventoryStartsInTheFirstCell()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickItem *inventory = running->item(u"inventory"_s);
        QTRY_VERIFY(cardOf(inventory, u"Wachhelm"_s));
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QQuickItem *page = running->item(u"mainPage"_s);
        auto *content = page->property("contentItem").value<QQuickItem *>();
        page->setProperty("contentY", inventory->mapToItem(content, QPointF(0, 0)).y() - 20);
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QTest::qWait(100);

        const qreal column
            = inventory->property("cellWidth").toReal() + inventory->property("spacing").toReal();
        QQuickItem *first = cardOf(inventory, u"Eisenklinge"_s);
        QQuickItem *second = cardOf(inventory, u"Wachhelm"_s);
        QVERIFY(first && second);
        QCOMPARE(first->mapToItem(inventory, QPointF(0, 0)), QPointF(0, 0));
        QCOMPARE(second->mapToItem(inventory, QPointF(0, 0)), QPointF(column, 0));
    }

    // "Zerlegen" asks twice: the first click only arms the button, the second sends the one
    // request, and the reload empties the inventory.
    void salvageTakesTwoClicks()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickItem *inventory = running->item(u"inventory"_s);
        QQuickItem *salvage = nullptr;
        QTRY_VERIFY((salvage = buttonOn(inventory, u"Wachhelm"_s, u"salvageButton"_s)));
        QCOMPARE(salvage->property("text").toString(), u"Zerlegen"_s);

        running->server.script("POST", u"/v1/me/items/i2/salvage"_s,
                               ScriptedAnswer::json(200, R"({"returned":{"eisen":3}})"));
        running->server.rescript("GET", u"/v1/me/character"_s,
                                 ScriptedAnswer::json(200, sheet("", CarriedBlade)));
        running->clickInSight(salvage);
        QCOMPARE(salvage->property("text").toString(), u"Wirklich zerlegen?"_s);
        // An action marks the tab busy before its request goes out; nothing has started.
        QVERIFY(!running->window->findChild<CharacterTabModel *>()->busy());
        QVERIFY(salvage->isEnabled());

        running->clickInSight(salvage);
        QTRY_COMPARE(running->item(u"characterNote"_s)->property("text").toString(),
                     u"Wachhelm zerlegt."_s);
        // One request in all: the first click sent nothing.
        QCOMPARE(running->requestsTo("POST", u"/v1/me/items/i2/salvage"_s), 1);
        QTRY_VERIFY(!cardOf(inventory, u"Wachhelm"_s));
        QVERIFY(cardOf(inventory, u"Eisenklinge"_s));
    }

    // Salvaging by keyboard keeps the focus in the inventory: on the same button of the next
    // card, and on the inventory's heading once the last card is gone.
    void salvageKeepsTheFocusInTheInventory()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickWindow *window = running->window;
        QQuickItem *inventory = running->item(u"inventory"_s);
        QQuickItem *salvage = nullptr;
        QTRY_VERIFY((salvage = buttonOn(inventory, u"Eisenklinge"_s, u"salvageButton"_s)));
        QVERIFY(tabTo(window, salvage));

        running->server.script("POST", u"/v1/me/items/i1/salvage"_s,
                               ScriptedAnswer::json(200, R"({"returned":{"eisen":2}})"));
        running->server.rescript("GET", u"/v1/me/character"_s,
                                 ScriptedAnswer::json(200, sheet("", Helmet)));
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(running->item(u"characterNote"_s)->property("text").toString(),
                     u"Eisenklinge zerlegt."_s);
        QTRY_VERIFY(!running->window->findChild<CharacterTabModel *>()->busy());
        QQuickItem *next = buttonOn(inventory, u"Wachhelm"_s, u"salvageButton"_s);
        QVERIFY(next);
        QTRY_COMPARE(window->activeFocusItem(), next);

        running->server.script("POST", u"/v1/me/items/i2/salvage"_s,
                               ScriptedAnswer::json(200, R"({"returned":{"eisen":3}})"));
        running->server.rescript("GET", u"/v1/me/character"_s,
                                 ScriptedAnswer::json(200, sheet("", "")));
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(running->item(u"characterNote"_s)->property("text").toString(),
                     u"Wachhelm zerlegt."_s);
        QTRY_VERIFY(!running->window->findChild<CharacterTabModel *>()->busy());
        QTRY_COMPARE(window->activeFocusItem(), running->item(u"inventoryHeading"_s));
        // The next Tab goes on from there.
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(window->activeFocusItem() != running->item(u"inventoryHeading"_s));
    }

    // The free space between two parts of the tab, top to bottom or, `across`, left to right.
    // The hero panel's heading keeps 8 px below it, a paragraph 10, the level row 12 above and
    // 6 below; where two meet, the larger counts.
    void layoutGaps_data()
    {
        QTest::addColumn<bool>("withClass"); // false: the player's class is not in the catalogue
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("across");
        QTest::addColumn<qreal>("gap");
        QTest::newRow("hero heading, mechanic")
            << true << u"heroHeading"_s << u"mechanic"_s << false << 8.0;
        QTest::newRow("mechanic, level row")
            << true << u"mechanic"_s << u"levelRow"_s << false << 12.0;
        QTest::newRow("hero heading, level row without a class")
            << false << u"heroHeading"_s << u"levelRow"_s << false << 12.0;
        QTest::newRow("level row, note")
            << true << u"levelRow"_s << u"experienceNote"_s << false << 6.0;
        QTest::newRow("note, stats")
            << true << u"experienceNote"_s << u"statTable"_s << false << 10.0;
        QTest::newRow("equipment heading, first slot")
            << true << u"equipmentHeading"_s << u"slot_Waffe"_s << false << 8.0;
        QTest::newRow("slot, slot") << true << u"slot_Waffe"_s << u"slot_Kopf"_s << false << 10.0;
        QTest::newRow("item card name, subtitle")
            << true << u"Wachhelm/cardName"_s << u"Wachhelm/cardSubtitle"_s << false << 2.0;
        QTest::newRow("recipe card name, subtitle")
            << true << u"recipe/cardName"_s << u"recipe/cardSubtitle"_s << false << 2.0;
        QTest::newRow("forge heading, slot label")
            << true << u"forgeHeading"_s << u"slotFilterLabel"_s << true << 12.0;
        QTest::newRow("slot label, slot list")
            << true << u"slotFilterLabel"_s << u"slotFilter"_s << true << 8.0;
    }

    void layoutGaps()
    {
        QFETCH(bool, withClass);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, across);
        auto running = openCharacterTab(
            OneRecipe, withClass ? Player : QByteArray(Player).replace("warden", "nomad"));
        QVERIFY(running);
        QTRY_VERIFY(partOf(*running, u"recipe/cardName"_s));
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QQuickItem *a = partOf(*running, first);
        QQuickItem *b = partOf(*running, second);
        QVERIFY2(a && a->isVisible(), qPrintable(first));
        QVERIFY2(b && b->isVisible(), qPrintable(second));
        QTEST(QuickItems::gapBetween(a, b, across), "gap");
    }

    // Only an item card's costs are muted; a recipe's "Kosten:" and its "+" are in the text
    // colour. The line is one text of several runs: the label and the "+" take its colour,
    // each amount its essence's.
    void costLabelColours()
    {
        auto running = openCharacterTab(OneRecipe);
        QVERIFY(running);
        const auto colourOf = [&](const QString &path) {
            QQuickItem *part = nullptr;
            if (!QTest::qWaitFor([&] { return (part = partOf(*running, path)) != nullptr; }))
                return QColor();
            return part->property("color").value<QColor>();
        };
        QCOMPARE(colourOf(u"Wachhelm/costLine"_s), QColor(u"#a49cb8"_s));
        QCOMPARE(colourOf(u"recipe/costLine"_s), QColor(u"#ece8f6"_s));
        // The recipe costs Eisen and Wildnis: the label outside every coloured run, and the
        // "+" between the two amounts' runs.
        const QString recipe = partOf(*running, u"recipe/costLine"_s)->property("text").toString();
        QVERIFY2(recipe.startsWith(u"Kosten: <font"_s), qPrintable(recipe));
        QVERIFY2(recipe.contains(u"</font>&nbsp;+ <font"_s), qPrintable(recipe));
    }

    // The buttons a card shows: a worn item can be taken off and upgraded, but not put on or
    // salvaged; a carried one can be put on and salvaged; without an upgrade cost there is no
    // upgrade.
    void cardActions_data()
    {
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("shown");
        QTest::newRow("worn: Ablegen") << u"Eisenklinge"_s << u"unequipButton"_s << true;
        QTest::newRow("worn: no Anlegen") << u"Eisenklinge"_s << u"equipButton"_s << false;
        QTest::newRow("worn: Aufwerten") << u"Eisenklinge"_s << u"upgradeButton"_s << true;
        QTest::newRow("worn: no Zerlegen") << u"Eisenklinge"_s << u"salvageButton"_s << false;
        QTest::newRow("carried: no Ablegen") << u"Wachhelm"_s << u"unequipButton"_s << false;
        QTest::newRow("carried: Anlegen") << u"Wachhelm"_s << u"equipButton"_s << true;
        QTest::newRow("carried: Zerlegen") << u"Wachhelm"_s << u"salvageButton"_s << true;
        QTest::newRow("no upgrade cost: no Aufwerten")
            << u"Stirnreif +5"_s << u"upgradeButton"_s << false;
        QTest::newRow("no upgrade cost: Zerlegen")
            << u"Stirnreif +5"_s << u"salvageButton"_s << true;
    }

    void cardActions()
    {
        QFETCH(QString, itemName);
        QFETCH(QString, button);
        auto running = openCharacterTab(NoRecipes, Player,
                                        sheet(R"("waffe":)" + WornBlade, Helmet + "," + Circlet));
        QVERIFY(running);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = cardOf(running->window->contentItem(), itemName)));
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        // A button that the card does not offer is hidden, or not there at all.
        QQuickItem *found = QuickItems::find(card, button);
        QTEST(found && found->isVisible(), "shown");
    }

    // Hero and equipment side by side in a window wider than 820 px, else one above the other.
    void heroAndEquipmentStack_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("820 px: stacked") << 820 << false;
        QTest::newRow("821 px: side by side") << 821 << true;
    }

    void heroAndEquipmentStack()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        auto running = openCharacterTab();
        QVERIFY(running);
        running->window->resize(width, 740);
        QTRY_COMPARE(running->window->width(), width);
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QQuickItem *hero = running->item(u"heroPanel"_s);
        QQuickItem *equipment = running->item(u"equipmentPanel"_s);
        QVERIFY(hero && equipment);
        // The panels follow the new width once the layout has taken it, which may be a
        // frame after the window's polish.
        const auto box = [](QQuickItem *item) { return QuickItems::sceneBox(item); };
        if (sideBySide) {
            QTRY_COMPARE(box(equipment).top(), box(hero).top());
            QCOMPARE(QuickItems::gapBetween(hero, equipment, true), 16.0);
        } else {
            QTRY_COMPARE(box(equipment).left(), box(hero).left());
            QCOMPARE(box(equipment).width(), box(hero).width());
            QCOMPARE(QuickItems::gapBetween(hero, equipment), 16.0);
        }
    }

    // An empty inventory counts "0 / 20" and says why it is empty, instead of an empty grid.
    void emptyInventory()
    {
        auto running = openCharacterTab(NoRecipes, Player, sheet(R"("waffe":)" + WornBlade, ""));
        QVERIFY(running);
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QCOMPARE(running->item(u"inventoryCount"_s)->property("text").toString(), u"0 / 20"_s);
        QQuickItem *empty = running->item(u"inventoryEmpty"_s);
        QVERIFY(empty->isVisible());
        QVERIFY(empty->property("text").toString().startsWith(u"Noch nichts im Inventar."_s));
        QVERIFY(!running->item(u"inventory"_s)->isVisible());
    }

    // The forge writes a recipe's perk in gold in the rarity picked if that is epic or
    // legendary, else muted.
    void recipePerkColour_data()
    {
        QTest::addColumn<QString>("rarity");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("common: muted") << u"common"_s << QColor(u"#a49cb8"_s);
        QTest::newRow("epic: gold") << u"epic"_s << QColor(u"#e3b45a"_s);
    }

    void recipePerkColour()
    {
        QFETCH(QString, rarity);
        QFETCH(QColor, colour);
        const QColor rarityColour = colour;
        auto running = openCharacterTab(PerkRecipe);
        QVERIFY(running);
        auto *tab = running->window->findChild<CharacterTabModel *>();
        QVERIFY(tab);
        tab->chooseRarity(RecordListModel::keyOf(QJsonValue(u"b2"_s)), rarity);
        QList<QQuickItem *> recipes;
        collectType(running->window->contentItem(), "RecipeCard", recipes);
        QCOMPARE(recipes.size(), 1);
        QList<QQuickItem *> texts;
        collectType(recipes.first(), "BodyText", texts);
        const auto perk = std::find_if(texts.cbegin(), texts.cend(), [](QQuickItem *text) {
            return text->property("text").toString() == u"Dornen"_s;
        });
        QVERIFY(perk != texts.cend());
        QTRY_COMPARE((*perk)->property("color").value<QColor>(), rarityColour);
    }

    // By keyboard alone everything the eye reads is reached, in few stops: the tab, described
    // by what it shows first; the hero as a named group that describes the level; the
    // equipment and the inventory as one stop each, their rows reached by the arrow keys,
    // Home and End, and only the focused card's buttons on the way to the forge.
    void keyboardReachesWhatTheEyeReads()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickWindow *window = running->window;
        const auto access
            = [](QQuickItem *item) { return QAccessible::queryAccessibleInterface(item); };
        QQuickItem *tab = running->item(u"tab_character"_s);
        QTRY_COMPARE(access(tab)->text(QAccessible::Description), u"Wächter, Lv 3. Strg+2"_s);

        tab->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *hero = running->item(u"heroPanel"_s);
        QCOMPARE(window->activeFocusItem(), hero);
        QCOMPARE(access(hero)->text(QAccessible::Name), u"Wächter"_s);
        QCOMPARE(access(hero)->text(QAccessible::Description), u"Lv 3, Erfahrung 45 / 90 EP"_s);

        const auto slot = [&](const QString &name) {
            return running->item(u"slot_"_s + name)->property("item").value<QQuickItem *>();
        };
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), slot(u"Waffe"_s));
        QCOMPARE(access(slot(u"Waffe"_s))->text(QAccessible::Name), u"Waffe"_s);
        QCOMPARE(access(slot(u"Waffe"_s))->role(), QAccessible::Grouping);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(window->activeFocusItem(), slot(u"Kopf"_s));
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(window->activeFocusItem(), slot(u"Kopf"_s));
        QTest::keyClick(window, Qt::Key_Home);
        QCOMPARE(window->activeFocusItem(), slot(u"Waffe"_s));
        QTest::keyClick(window, Qt::Key_End);
        QCOMPARE(window->activeFocusItem(), slot(u"Kopf"_s));

        QQuickItem *inventory = running->item(u"inventory"_s);
        QCOMPARE(access(inventory)->text(QAccessible::Description), u"2 / 20"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), cardOf(inventory, u"Eisenklinge"_s));
        QTest::keyClick(window, Qt::Key_Right);
        QQuickItem *helmet = cardOf(inventory, u"Wachhelm"_s);
        QCOMPARE(window->activeFocusItem(), helmet);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), buttonOn(inventory, u"Wachhelm"_s, u"equipButton"_s));
        QQuickItem *slotFilter = running->item(u"slotFilter"_s);
        for (int i = 0; i < 5 && window->activeFocusItem() != slotFilter; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY(!cardOf(inventory, u"Eisenklinge"_s)->isAncestorOf(window->activeFocusItem()));
        }
        QCOMPARE(window->activeFocusItem(), slotFilter);
        // Back into the list at the card last focused.
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(window->activeFocusItem(), helmet);
    }

    // The experience bar is a progress bar named "Erfahrung"; Qt 6.4 gives a Quick progress bar
    // no value to read, so the experience text describes it.
    void experienceBarForAssistiveTechnology()
    {
        auto running = openCharacterTab();
        QVERIFY(running);
        QQuickItem *bar = running->item(u"experienceBar"_s);
        QVERIFY(bar);
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(access);
        QCOMPARE(access->role(), QAccessible::ProgressBar);
        QCOMPARE(access->text(QAccessible::Name), u"Erfahrung"_s);
        QCOMPARE(access->text(QAccessible::Description), u"45 / 90 EP"_s);
        QCOMPARE(bar->property("value").toDouble(), 50.0);
    }
};

QTEST_MAIN(TestCharacterTabUi)
#include "tst_charactertab_ui.moc"
