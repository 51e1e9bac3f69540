/*
 * Checks how ItemDisplay turns stats, essence amounts and character data into German display text
 * and into the value maps behind item and recipe cards. The first tests call its small functions
 * directly, while the card tests parse the sheet below, wrap it in a context with a catalogue and
 * balances, and read single keys from the resulting map. Table functions ending in _data supply
 * rows to the test of the same name, and a column is found by its name string, so the two must
 * agree. Each test builds its own inputs; only the constants and helpers in the anonymous
 * namespace are shared.
 */
#include "ItemDisplay.h"
#include "JsonNode.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Essence names for the lines under test. The cost line test relies on glut being absent here,
// since its id must then appear in place of a name.
const QList<EssenceKind> Essences{{u"eisen"_s, u"Eisen"_s, {}}, {u"arkan"_s, u"Arkan"_s, {}}};

// Writes all five keys even when a value is 0, so zeros reach the code under test instead of being
// absent. The arguments are plain doubles in a fixed order, and swapping two of them still
// compiles.
StatValues stats(double hp, double attack, double magic, double defense, double speed)
{
    return {{u"hp"_s, hp},
            {u"attack"_s, attack},
            {u"magic"_s, magic},
            {u"defense"_s, defense},
            {u"speed"_s, speed}};
}

// Flattens display entries to strings, turning their flags into suffixes, so one list comparison
// checks text, marks and order together.
QStringList texts(const QVariantList &line)
{
    QStringList result;
    for (const QVariant &entry : line) {
        const QVariantMap map = entry.toMap();
        QString text = map.value(u"text"_s).toString();
        // A missing short key reads as false, so an entry without the key and one with false give
        // the same text.
        if (map.value(u"short"_s).toBool())
            text += u" (fehlt)"_s;
        // Here a missing key differs from false: a cost entry without good gets no suffix, while
        // good set to false gives (schlecht).
        if (map.contains(u"good"_s))
            text += map.value(u"good"_s).toBool() ? u" (gut)"_s : u" (schlecht)"_s;
        result.append(text);
    }
    return result;
}

// Builds a recipe whose variants differ only in rarity; an empty list gives a recipe with no
// variant at all.
Recipe recipe(const QStringList &rarities)
{
    Recipe result;
    result.baseId = QJsonValue(u"helm"_s);
    for (const QString &rarity : rarities)
        result.variants.append({rarity, {}, {}});
    return result;
}

// A worn helmet and a sheet with room for two more items.
const QByteArray Sheet = R"({"level":3,"equipped":{"head":{"id":1,"name":"Kappe","slot":"head",
    "rarity":"common","stats":{"hp":10,"defense":5},"equipped":true,"usable":true}},
    "inventory":[{"id":2}],"inventoryLimit":3})";

} // namespace

// Qt Test runs the private slots as tests and calls a matching _data slot first, once per test. A
// helper that is not a test must therefore stay out of this section.
class TestItemDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statLine_data()
    {
        QTest::addColumn<StatValues>("values");
        QTest::addColumn<QString>("line");
        // Speed is written before hp, yet Leben must come first in the line.
        QTest::newRow("in stat order, zeros left out")
            << StatValues{{u"speed"_s, 2}, {u"hp"_s, 12}, {u"magic"_s, 0}}
            << u"Leben +12 · Tempo +2"_s;
        // A negative value brings its own sign and a positive one gets a plus; the fraction keeps
        // a decimal point.
        QTest::newRow("negative and fractional")
            << stats(0, -3, 1.5, 4, 0) << u"Angriff -3 · Magie +1.5 · Verteidigung +4"_s;
        // With nothing to list the line is empty, without a separator. QString compares null and
        // empty as equal, so either passes.
        QTest::newRow("all zero") << stats(0, 0, 0, 0, 0) << QString();
        QTest::newRow("unknown stats are not listed") << StatValues{{u"luck"_s, 7}} << QString();
    }
    void statLine()
    {
        QFETCH(StatValues, values);
        QFETCH(QString, line);
        QCOMPARE(ItemDisplay::statLine(values), line);
    }

    void canAfford_data()
    {
        QTest::addColumn<std::optional<EssenceAmounts>>("cost");
        QTest::addColumn<bool>("affordable");
        // An absent cost and an empty cost are different: the first can't be afforded, the second
        // is free.
        QTest::newRow("no cost") << std::optional<EssenceAmounts>() << false;
        QTest::newRow("empty cost") << std::optional(EssenceAmounts()) << true;
        QTest::newRow("exactly the balance")
            << std::optional(EssenceAmounts{{u"eisen"_s, 10}}) << true;
        // The 10 eisen are covered exactly, but 3 arkan against 2 held fails the whole cost.
        QTest::newRow("one short in two")
            << std::optional(EssenceAmounts{{u"eisen"_s, 10}, {u"arkan"_s, 3}}) << false;
        // An essence missing from the balances counts as 0, so a cost of 1 fails here and a cost
        // of 0 passes in the next row.
        QTest::newRow("an essence never held")
            << std::optional(EssenceAmounts{{u"chaos"_s, 1}}) << false;
        QTest::newRow("zero of an essence never held")
            << std::optional(EssenceAmounts{{u"chaos"_s, 0}}) << true;
    }
    void canAfford()
    {
        QFETCH(std::optional<EssenceAmounts>, cost);
        QFETCH(bool, affordable);
        const EssenceAmounts balances{{u"eisen"_s, 10}, {u"arkan"_s, 2}};
        QCOMPARE(ItemDisplay::canAfford(cost, balances), affordable);
    }

    // Server order; names from the list, ids where it has none; marks only when asked.
    void costLine()
    {
        const EssenceAmounts cost{{u"arkan"_s, 3}, {u"eisen"_s, 10}, {u"glut"_s, 1}};
        const EssenceAmounts balances{{u"eisen"_s, 10}, {u"arkan"_s, 2}};
        // Only 2 of 3 arkan are held and no glut, so both are marked; 10 of 10 eisen is enough.
        QCOMPARE(texts(ItemDisplay::costLine(cost, balances, true, Essences)),
                 (QStringList{u"3 Arkan (fehlt)"_s, u"10 Eisen"_s, u"1 glut (fehlt)"_s}));
        QCOMPARE(texts(ItemDisplay::costLine(cost, balances, false, Essences)),
                 (QStringList{u"3 Arkan"_s, u"10 Eisen"_s, u"1 glut"_s}));
    }

    void comparison_data()
    {
        QTest::addColumn<StatValues>("candidate");
        QTest::addColumn<bool>("worn");
        QTest::addColumn<QStringList>("line");
        QTest::newRow("nothing worn: every non-zero stat")
            << stats(8, 0, -1, 0, 0) << false
            << QStringList{u"Leben +8 (gut)"_s, u"Magie -1 (schlecht)"_s};
        // Against hp 10 and defense 5, hp gives 10 - 10 = 0 and is dropped, and defense gives 3 -
        // 5 = -2. The worn item has no attack entry, which counts as 0, hence +2.
        QTest::newRow("against the worn item")
            << stats(10, 2, 0, 3, 0) << true
            << QStringList{u"Angriff +2 (gut)"_s, u"Verteidigung -2 (schlecht)"_s};
        QTest::newRow("equal: no line") << stats(10, 0, 0, 5, 0) << true << QStringList();
    }
    void comparison()
    {
        QFETCH(StatValues, candidate);
        QFETCH(bool, worn);
        QFETCH(QStringList, line);
        Item helmet;
        helmet.stats = StatValues{{u"hp"_s, 10}, {u"defense"_s, 5}};
        // A null pointer stands for an empty slot; the candidate's own values then serve as the
        // differences.
        QCOMPARE(texts(ItemDisplay::comparison(candidate, worn ? &helmet : nullptr)), line);
    }

    void experiencePercent_data()
    {
        QTest::addColumn<qint64>("into");
        QTest::addColumn<std::optional<qint64>>("next");
        QTest::addColumn<int>("percent");
        // Without a next threshold, or with one of 0, the bar is full, which also avoids dividing
        // by zero.
        QTest::newRow("highest level") << qint64(5) << std::optional<qint64>() << 100;
        QTest::newRow("next is 0") << qint64(5) << std::optional<qint64>(0) << 100;
        // 1 of 8 is 12.5 percent, so cutting off the fraction would give 12 and fail.
        QTest::newRow("12.5 rounds up") << qint64(1) << std::optional<qint64>(8) << 13;
        QTest::newRow("above the next level") << qint64(150) << std::optional<qint64>(100) << 100;
        QTest::newRow("nothing yet") << qint64(0) << std::optional<qint64>(100) << 0;
        QTest::newRow("just below half") << qint64(49) << std::optional<qint64>(100) << 49;
        // A bar holds 0 to 100, whatever a broken server sends.
        QTest::newRow("negative") << qint64(-5) << std::optional<qint64>(100) << 0;
        // The smallest qint64 times 100 overflows in integer arithmetic, and the ratio doesn't fit
        // an int. The limit to 0 must therefore apply before the value is narrowed.
        QTest::newRow("far below any int")
            << std::numeric_limits<qint64>::min() << std::optional<qint64>(1) << 0;
    }
    void experiencePercent()
    {
        QFETCH(qint64, into);
        QFETCH(std::optional<qint64>, next);
        QFETCH(int, percent);
        QCOMPARE(ItemDisplay::experiencePercent(into, next), percent);
    }

    void selectedVariant_data()
    {
        QTest::addColumn<QStringList>("rarities");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("selected");
        // Common stands second here, so simply taking the first variant would fail.
        QTest::newRow("nothing chosen: common")
            << QStringList{u"rare"_s, u"common"_s} << QString() << u"common"_s;
        QTest::newRow("the chosen one")
            << QStringList{u"common"_s, u"legendary"_s} << u"legendary"_s << u"legendary"_s;
        QTest::newRow("no common: the first")
            << QStringList{u"rare"_s, u"epic"_s} << QString() << u"rare"_s;
        // Neither epic nor common is in the list, which leaves the first entry.
        QTest::newRow("chosen one missing: the first")
            << QStringList{u"uncommon"_s, u"rare"_s} << u"epic"_s << u"uncommon"_s;
    }
    void selectedVariant()
    {
        QFETCH(QStringList, rarities);
        QFETCH(QString, chosen);
        QFETCH(QString, selected);
        const Recipe made = recipe(rarities);
        QCOMPARE(ItemDisplay::selectedVariant(made, chosen)->rarity, selected);
        // A recipe without variants gives a result that tests false, so callers must check it
        // before reading the rarity.
        QVERIFY(!ItemDisplay::selectedVariant(recipe({}), chosen));
    }

    // Craftable: affordable and room in the inventory; the card shows the selected variant.
    void recipeCard_data()
    {
        QTest::addColumn<qint64>("inventory");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("craftable");
        // The sheet's limit is 3, so one item leaves room, and the common variant costs exactly
        // the balances set in the test.
        QTest::newRow("room and affordable") << qint64(1) << QString() << true;
        QTest::newRow("inventory full") << qint64(3) << QString() << false;
        // A count above the limit must also block crafting, so testing only for equality would not
        // do.
        QTest::newRow("over the limit") << qint64(4) << QString() << false;
        // There is room, but the legendary variant costs 320 eisen against 20 held.
        QTest::newRow("too dear") << qint64(1) << u"legendary"_s << false;
    }
    void recipeCard()
    {
        QFETCH(qint64, inventory);
        QFETCH(QString, chosen);
        QFETCH(bool, craftable);
        CharacterSheet sheet = CharacterSheet::fromJson(JsonNode::parse(Sheet));
        // Parentheses create that many default items; only their number matters here, and it
        // replaces the parsed inventory.
        sheet.inventory = QList<Item>(inventory);
        EquipmentCatalog catalogue;
        // A member called slots compiles only while Qt's lower-case slots macro is undefined,
        // which is why the class uses Q_SLOTS.
        catalogue.slots = {{u"head"_s, u"Kopf"_s}};
        catalogue.rarities = {{u"common"_s, u"Gewöhnlich"_s}, {u"legendary"_s, u"Legendär"_s}};
        const EssenceAmounts balances{{u"eisen"_s, 20}, {u"arkan"_s, 10}};
        Recipe made;
        made.baseId = QJsonValue(7);
        made.name = u"Helm"_s;
        made.slot = u"head"_s;
        made.essences = {u"eisen"_s, u"arkan"_s};
        // Both variants differ from the worn item with hp 10 and defense 5: common by +2 hp,
        // legendary by +30 hp and +15 defense. The comparison is thus non-empty in every row.
        made.variants = {{u"common"_s, stats(12, 0, 0, 5, 0), {{u"eisen"_s, 20}, {u"arkan"_s, 10}}},
                         {u"legendary"_s, stats(40, 0, 0, 20, 0), {{u"eisen"_s, 320}}}};
        const ItemDisplay::Context context{sheet, catalogue, Essences, balances};
        const QVariantMap card = ItemDisplay::recipeCard(made, chosen, context).values;
        QCOMPARE(card.value(u"craftable"_s).toBool(), craftable);
        QCOMPARE(card.value(u"subtitle"_s).toString(), u"Kopf · aus Eisen und Arkan"_s);
        QCOMPARE(card.value(u"rarity"_s).toString(), chosen.isEmpty() ? u"common"_s : chosen);
        // The flag follows the rarity of the shown variant; this recipe has no perk text set.
        QCOMPARE(card.value(u"perkGold"_s).toBool(), chosen == u"legendary"_s);
        // Something is worn in the slot, so the card compares.
        QVERIFY(!card.value(u"comparison"_s).toList().isEmpty());
    }

    void itemCard()
    {
        const CharacterSheet sheet = CharacterSheet::fromJson(JsonNode::parse(Sheet));
        EquipmentCatalog catalogue;
        catalogue.slots = {{u"head"_s, u"Kopf"_s}};
        const EssenceAmounts balances{{u"eisen"_s, 5}};
        const ItemDisplay::Context context{sheet, catalogue, Essences, balances};
        Item item;
        item.id = QJsonValue(9);
        item.name = u"Eisenhelm"_s;
        // The catalogue has no rarities here, so the subtitle must show the raw id.
        item.rarity = u"mythic"_s;
        item.slot = u"head"_s;
        item.upgrade = 3;
        item.usable = false;
        item.stats = stats(20, 0, 0, 5, 0);
        // The cost is 6 against 5 held. The upgrade is still offered, since canUpgrade and
        // upgradeAffordable are separate answers.
        item.upgradeCost = EssenceAmounts{{u"eisen"_s, 6}};
        const QVariantMap card = ItemDisplay::itemCard(item, context).values;
        QCOMPARE(card.value(u"nameText"_s).toString(), u"Eisenhelm +3"_s);
        QCOMPARE(card.value(u"subtitle"_s).toString(), u"mythic · Kopf"_s);
        QCOMPARE(card.value(u"upgradeTip"_s).toString(), u"Aufwerten auf +4"_s);
        QVERIFY(!card.value(u"upgradeAffordable"_s).toBool());
        // Not usable: no equip, no comparison; upgrade and salvage stay.
        QVERIFY(!card.value(u"canEquip"_s).toBool());
        // The slot is taken and hp differs, 20 against 10, so only the item not being usable keeps
        // this list empty.
        QVERIFY(card.value(u"comparison"_s).toList().isEmpty());
        QVERIFY(card.value(u"canUpgrade"_s).toBool());
        QVERIFY(card.value(u"canSalvage"_s).toBool());
    }

    // What a card offers: a worn item can be taken off but not salvaged and compares with
    // nothing; a carried usable item compares with what its slot holds (all its non-zero stats
    // when the slot is empty); without an upgrade cost there is no upgrade.
    void itemCardOffers_data()
    {
        QTest::addColumn<bool>("equipped");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("withUpgradeCost");
        QTest::addColumn<bool>("canEquip");
        QTest::addColumn<bool>("canSalvage");
        QTest::addColumn<bool>("canUpgrade");
        QTest::addColumn<QStringList>("comparison");
        // The sheet wears a different item in head, yet no comparison appears, because the item's
        // own equipped flag decides.
        QTest::newRow("worn") << true << u"head"_s << true << false << false << true
                              << QStringList();
        QTest::newRow("carried, slot empty")
            << false << u"hand"_s << true << true << true << true
            << QStringList{u"Leben +20 (gut)"_s, u"Magie -2 (schlecht)"_s,
                           u"Verteidigung +5 (gut)"_s};
        // Hp gives 20 - 10 = +10, magic -2 - 0 = -2, and defense 5 - 5 = 0 drops out. The empty
        // hand slot above shows the full values instead.
        QTest::newRow("carried, slot taken")
            << false << u"head"_s << true << true << true << true
            << QStringList{u"Leben +10 (gut)"_s, u"Magie -2 (schlecht)"_s};
        QTest::newRow("without upgrade cost")
            << false << u"hand"_s << false << true << true << false
            << QStringList{u"Leben +20 (gut)"_s, u"Magie -2 (schlecht)"_s,
                           u"Verteidigung +5 (gut)"_s};
    }
    void itemCardOffers()
    {
        QFETCH(bool, equipped);
        QFETCH(QString, slot);
        QFETCH(bool, withUpgradeCost);
        const CharacterSheet sheet = CharacterSheet::fromJson(JsonNode::parse(Sheet));
        const EquipmentCatalog catalogue;
        const EssenceAmounts balances{{u"eisen"_s, 50}};
        const ItemDisplay::Context context{sheet, catalogue, Essences, balances};
        Item item;
        item.id = QJsonValue(9);
        item.name = u"Reif"_s;
        item.slot = slot;
        item.usable = true;
        item.equipped = equipped;
        item.stats = stats(20, 0, -2, 5, 0);
        if (withUpgradeCost)
            item.upgradeCost = EssenceAmounts{{u"eisen"_s, 6}};
        const QVariantMap card = ItemDisplay::itemCard(item, context).values;
        QCOMPARE(card.value(u"equipped"_s).toBool(), equipped);
        // QTEST compares with the column of that name in the current row, so these columns need no
        // QFETCH.
        QTEST(card.value(u"canEquip"_s).toBool(), "canEquip");
        QTEST(card.value(u"canSalvage"_s).toBool(), "canSalvage");
        QTEST(card.value(u"canUpgrade"_s).toBool(), "canUpgrade");
        QTEST(texts(card.value(u"comparison"_s).toList()), "comparison");
        // Without a cost the upgrade must not count as affordable, matching the "no cost" row of
        // canAfford.
        if (!withUpgradeCost)
            QVERIFY(!card.value(u"upgradeAffordable"_s).toBool());
    }

    // The forge writes the perk in gold for the two highest rarities only.
    void perkGold_data()
    {
        QTest::addColumn<QString>("rarity");
        QTest::addColumn<bool>("gold");
        QTest::newRow("common") << u"common"_s << false;
        QTest::newRow("uncommon") << u"uncommon"_s << false;
        QTest::newRow("rare") << u"rare"_s << false;
        QTest::newRow("epic") << u"epic"_s << true;
        QTest::newRow("legendary") << u"legendary"_s << true;
    }
    void perkGold()
    {
        QFETCH(QString, rarity);
        const CharacterSheet sheet = CharacterSheet::fromJson(JsonNode::parse(Sheet));
        const EquipmentCatalog catalogue;
        const EssenceAmounts balances;
        const ItemDisplay::Context context{sheet, catalogue, Essences, balances};
        Recipe made = recipe({u"common"_s, u"uncommon"_s, u"rare"_s, u"epic"_s, u"legendary"_s});
        made.perk = u"Dornen"_s;
        const QVariantMap card = ItemDisplay::recipeCard(made, rarity, context).values;
        // Makes sure the requested variant was found; a fallback to another rarity would make the
        // gold check meaningless.
        QCOMPARE(card.value(u"rarity"_s).toString(), rarity);
        QTEST(card.value(u"perkGold"_s).toBool(), "gold");
    }
};

// Runs the tests without creating an application object, so nothing here may depend on one or on
// its event loop. The moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_APPLESS_MAIN(TestItemDisplay)
#include "tst_itemdisplay.moc"
