#pragma once

#include "RecordListModel.h"
#include "Records.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The small display pieces of the character tab: stat and cost lines, the comparison with
// what is worn, affordability, the experience bar, the forge's variant rule, and the rows that
// the item and recipe cards show. Plain functions of their input; the balances are always the
// player's `me.essences`.
namespace ItemDisplay {

// The character view's own stat order and labels ("Verteidigung", not "Abwehr").
QStringList statOrder();

// "{label} {value}" for every non-zero stat, in stat order, values written by formatSigned,
// joined by " · "; empty when all are 0.
QString statLine(const StatValues &stats);

// A cost is affordable when present and no entry exceeds the balance (missing counts as 0).
bool canAfford(const std::optional<EssenceAmounts> &cost, const EssenceAmounts &balances);

// One entry per amount in the server's order: {essence, text: "{amount} {name}", short}.
// `short` marks an amount above the balance, only when `markShortfall`.
QVariantList costLine(const EssenceAmounts &amounts, const EssenceAmounts &balances,
                      bool markShortfall, const QList<EssenceKind> &essences);

// The differences of `candidate` against `worn` (none: all 0) in stat order, zeros dropped:
// {text: "{label} {difference}", good}. Empty: no line.
QVariantList comparison(const StatValues &candidate, const Item *worn);

// min(100, round(100 × into / next)), halves up; 100 when there is no next level or it is 0.
int experiencePercent(qint64 into, std::optional<qint64> next);

// The variant of the chosen rarity (`common` when none is chosen), else the first one.
// Null only for a recipe without variants.
const RecipeVariant *selectedVariant(const Recipe &recipe, const QString &chosen);

// What the tab knows when it builds a card.
struct Context {
    const CharacterSheet &sheet;
    const EquipmentCatalog &catalogue;
    const QList<EssenceKind> &essences;
    const EssenceAmounts &balances;
};

// The value names of an item card and the card of one item: "itemKey" (what the actions
// take), "nameText" (the name with " +{upgrade}"), "rarity", "subtitle" ("{rarity} · {slot}"),
// "statLine", "comparison" (see comparison(); empty for a worn or unusable item), "perk",
// "usable", "equipped", "canEquip", "canUpgrade", "upgradeTip" ("Aufwerten auf +{n}"),
// "upgradeAffordable", "upgradeCost" and "salvageValue" (cost lines, the first with
// shortfall marks), "canSalvage".
QList<QByteArray> itemRoles();
RecordListModel::Row itemCard(const Item &item, const Context &context);

// The value names of an equipment slot: an item card's, plus "slotName" and "empty".
QList<QByteArray> slotRoles();
RecordListModel::Row slotEntry(const SlotDef &slot, const Context &context);

// The value names of a recipe card and the card of one recipe with its chosen rarity:
// "recipeKey", "name", "rarity" (of the selected variant), "subtitle" ("{slot} · aus {primary}
// und {secondary}"), "rarityOptions" ([{value, text}] in variant order), "rarityIndex",
// "statLine", "comparison" (only when something is worn in the slot), "perk", "perkGold"
// (epic and legendary), "cost" (cost line with marks), "craftable" (affordable, and room in
// the inventory; the tab's busy flag is apart).
QList<QByteArray> recipeRoles();
RecordListModel::Row recipeCard(const Recipe &recipe, const QString &chosenRarity,
                                const Context &context);

} // namespace ItemDisplay
