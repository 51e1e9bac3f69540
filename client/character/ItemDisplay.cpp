/*
 * Turns character records into rows and text that a list model can show: stat and cost lines,
 * signed comparisons and the flags for each action. Cards for items and equipment slots share one
 * value map, while recipe cards first pick a variant and build their own. All of them rest on the
 * same small helpers for lines, differences and affordability, and the stat vocabulary decides
 * which stats appear and in what order. No state is kept between calls, so a row has to be built
 * again when the sheet or the balances change.
 */
#include "ItemDisplay.h"

#include "DisplayVocabulary.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ItemDisplay {

namespace {

QString statLabel(const QString &stat)
{
    return CharacterStatLabels.text(stat);
}

// The result points into the sheet's own container, so it must not outlive the sheet or a change
// to what is equipped. Null means that nothing is worn in the slot.
const Item *wornIn(const CharacterSheet &sheet, const QString &slot)
{
    const auto it = sheet.equipped.constFind(slot);
    return it == sheet.equipped.cend() ? nullptr : &*it;
}

QString nameWithUpgrade(const Item &item)
{
    // Both values go into a single arg() call, so a "%2" that happens to stand in the item's name
    // is not replaced.
    return item.upgrade != 0 ? u"%1 +%2"_s.arg(item.name, QString::number(item.upgrade))
                             : item.name;
}

// The keys must stay the same as the names in itemRoles(); slotEntry() reuses this map for a worn
// item.
QVariantMap itemValues(const Item &item, const Context &context)
{
    const QList<NamedId> &rarities = context.catalogue.rarities;
    const QList<NamedId> &slots = context.catalogue.slots;
    // A worn item would be compared with whatever fills its own slot, so it gets an empty list
    // instead.
    const bool compares = !item.equipped && item.usable;
    // Stands in for a missing upgrade cost, so that the cost line can be built without a value to
    // read; canAfford() still sees the missing cost itself and answers false.
    const EssenceAmounts none;
    return {
        {u"itemKey"_s, RecordListModel::keyOf(item.id)},
        {u"nameText"_s, nameWithUpgrade(item)},
        {u"rarity"_s, item.rarity},
        {u"subtitle"_s,
         EquipmentCatalog::nameOf(rarities, item.rarity) + u" · "_s
             + EquipmentCatalog::nameOf(slots, item.slot)},
        {u"statLine"_s, statLine(item.stats)},
        {u"comparison"_s,
         compares ? comparison(item.stats, wornIn(context.sheet, item.slot)) : QVariantList()},
        {u"perk"_s, item.perk},
        {u"usable"_s, item.usable},
        {u"equipped"_s, item.equipped},
        {u"canEquip"_s, !item.equipped && item.usable},
        {u"canUpgrade"_s, item.upgradeCost.has_value()},
        {u"upgradeTip"_s, u"Aufwerten auf +%1"_s.arg(item.upgrade + 1)},
        {u"upgradeAffordable"_s, canAfford(item.upgradeCost, context.balances)},
        {u"upgradeCost"_s,
         costLine(item.upgradeCost.value_or(none), context.balances, true, context.essences)},
        {u"salvageValue"_s, costLine(item.salvageValue, context.balances, false, context.essences)},
        {u"canSalvage"_s, !item.equipped},
    };
}

} // namespace

QStringList statOrder()
{
    QStringList order;
    for (const LabelEntry &entry : CharacterStatLabels.entries())
        order.append(entry.value.toString());
    return order;
}

QString statLine(const StatValues &stats)
{
    QStringList parts;
    // Walks the vocabulary and not the item's stats, so a stat without an entry there does not
    // show.
    for (const QString &stat : statOrder()) {
        const double value = stats.value(stat);
        if (value != 0)
            parts.append(statLabel(stat) + u' ' + formatSigned(value));
    }
    return parts.join(u" · "_s);
}

bool canAfford(const std::optional<EssenceAmounts> &cost, const EssenceAmounts &balances)
{
    // No cost means the action is not offered, which differs from a cost without entries: that one
    // passes the check below and counts as affordable.
    if (!cost)
        return false;
    return std::all_of(cost->entries().cbegin(), cost->entries().cend(),
                       [&](const auto &entry) { return entry.value <= balances.value(entry.key); });
}

QVariantList costLine(const EssenceAmounts &amounts, const EssenceAmounts &balances,
                      bool markShortfall, const QList<EssenceKind> &essences)
{
    QVariantList line;
    // An amount equal to the balance is not short, in line with canAfford(): with a balance of 20,
    // a cost of 20 is unmarked and 21 is marked.
    for (const auto &entry : amounts.entries()) {
        line.append(QVariantMap{
            {u"essence"_s, entry.key},
            {u"text"_s,
             u"%1 %2"_s.arg(QString::number(entry.value), essenceName(entry.key, essences))},
            {u"short"_s, markShortfall && entry.value > balances.value(entry.key)},
        });
    }
    return line;
}

QVariantList comparison(const StatValues &candidate, const Item *worn)
{
    QVariantList line;
    for (const QString &stat : statOrder()) {
        // With 12 on the candidate and 15 on the worn item the difference is -3 and not good; with
        // nothing worn, the candidate's full 12 counts as a gain.
        const double difference = candidate.value(stat) - (worn ? worn->stats.value(stat) : 0.0);
        if (difference == 0)
            continue;
        line.append(QVariantMap{
            {u"text"_s, statLabel(stat) + u' ' + formatSigned(difference)},
            {u"good"_s, difference > 0},
        });
    }
    return line;
}

int experiencePercent(qint64 into, std::optional<qint64> next)
{
    // Has to come before the division, which needs a value that is not 0.
    if (!next || *next == 0)
        return 100;
    // Adding 0.5 before floor rounds halves up: 1 of 8 is 12.5 and becomes 13. Working in double
    // keeps the multiplication by 100 from overflowing qint64, and the clamp comes before the cast
    // because an out-of-range double must not be converted to int.
    const double share = std::floor(100.0 * double(into) / double(*next) + 0.5);
    // A bar holds 0 to 100, whatever a broken server sends.
    return int(std::clamp(share, 0.0, 100.0));
}

// The result points into recipe.variants, so the recipe must outlive it; recipeCard() relies on
// this when it compares addresses.
const RecipeVariant *selectedVariant(const Recipe &recipe, const QString &chosen)
{
    const QString wanted = chosen.isEmpty() ? u"common"_s : chosen;
    for (const RecipeVariant &variant : recipe.variants) {
        if (variant.rarity == wanted)
            return &variant;
    }
    return recipe.variants.isEmpty() ? nullptr : &recipe.variants.first();
}

// A name added here needs its value in itemValues(), and the other way round.
QList<QByteArray> itemRoles()
{
    return {"itemKey",           "nameText",    "rarity",       "subtitle",
            "statLine",          "comparison",  "perk",         "usable",
            "equipped",          "canEquip",    "canUpgrade",   "upgradeTip",
            "upgradeAffordable", "upgradeCost", "salvageValue", "canSalvage"};
}

RecordListModel::Row itemCard(const Item &item, const Context &context)
{
    return {RecordListModel::keyOf(item.id), itemValues(item, context)};
}

QList<QByteArray> slotRoles()
{
    return itemRoles() + QList<QByteArray>{"slotName", "empty"};
}

RecordListModel::Row slotEntry(const SlotDef &slot, const Context &context)
{
    const Item *worn = wornIn(context.sheet, slot.id);
    // An empty slot carries just the two values added below; the item values are absent, so
    // "empty" is what tells the two kinds of row apart.
    QVariantMap values = worn ? itemValues(*worn, context) : QVariantMap();
    values.insert(u"slotName"_s, slot.label());
    values.insert(u"empty"_s, worn == nullptr);
    // The row is keyed by the slot and not by the item, so its key stays the same when another
    // item is put on.
    return {slot.id, values};
}

QList<QByteArray> recipeRoles()
{
    return {"recipeKey", "name",       "rarity", "subtitle", "rarityOptions", "rarityIndex",
            "statLine",  "comparison", "perk",   "perkGold", "cost",          "craftable"};
}

RecordListModel::Row recipeCard(const Recipe &recipe, const QString &chosenRarity,
                                const Context &context)
{
    const RecipeVariant *selected = selectedVariant(recipe, chosenRarity);
    // A default variant lets the values below be read without a null check when the recipe has no
    // variants.
    const RecipeVariant shown = selected ? *selected : RecipeVariant();
    QVariantList options;
    int index = -1;
    for (const RecipeVariant &variant : recipe.variants) {
        // Compares addresses, not rarities, so exactly the selected element matches. The size is
        // taken before the append and is therefore this variant's position: 1 for the second one.
        // Without variants the index stays -1.
        if (&variant == selected)
            index = int(options.size());
        options.append(QVariantMap{
            {u"value"_s, variant.rarity},
            {u"text"_s, EquipmentCatalog::nameOf(context.catalogue.rarities, variant.rarity)},
        });
    }
    const Item *worn = wornIn(context.sheet, recipe.slot);
    // Crafting needs a free place: with a limit of 50, 49 items leave room and 50 do not.
    const bool room = context.sheet.inventory.size() < context.sheet.inventoryLimit;
    // "craftable" tests the selected variant first, because without one the cost comes from the
    // default variant and says nothing about a real price.
    return {
        RecordListModel::keyOf(recipe.baseId),
        {
            {u"recipeKey"_s, RecordListModel::keyOf(recipe.baseId)},
            {u"name"_s, recipe.name},
            {u"rarity"_s, shown.rarity},
            {u"subtitle"_s,
             u"%1 · aus %2 und %3"_s.arg(
                 EquipmentCatalog::nameOf(context.catalogue.slots, recipe.slot),
                 essenceName(recipe.essences.primary, context.essences),
                 essenceName(recipe.essences.secondary, context.essences))},
            {u"rarityOptions"_s, options},
            {u"rarityIndex"_s, index},
            {u"statLine"_s, statLine(shown.stats)},
            // Only against something worn: an empty slot shows no comparison here.
            {u"comparison"_s, worn ? comparison(shown.stats, worn) : QVariantList()},
            {u"perk"_s, recipe.perk},
            {u"perkGold"_s, shown.rarity == u"epic"_s || shown.rarity == u"legendary"_s},
            {u"cost"_s, costLine(shown.cost, context.balances, true, context.essences)},
            {u"craftable"_s, selected && canAfford(shown.cost, context.balances) && room},
        },
    };
}

} // namespace ItemDisplay
