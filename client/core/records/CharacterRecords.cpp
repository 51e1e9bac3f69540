/*
 * Turns JSON answers about a character, its items and its recipes into plain value records. Each
 * fromJson reads its own fields and hands nested nodes to the fromJson of their type, so a sheet
 * builds its items and a recipe its variants. Where absence has a meaning of its own, the node's
 * JSON type is checked before it is converted, because the converted default would hide it.
 */
#include "records/CharacterRecords.h"

using namespace Qt::StringLiterals;

StatBreakdown StatBreakdown::fromJson(const JsonNode &node)
{
    // The total is taken as sent, not summed from the other three, so they need not add up to it.
    return {
        .fromClass = StatValues::fromJson(node[u"fromClass"_s]),
        .fromLevel = StatValues::fromJson(node[u"fromLevel"_s]),
        .fromEquipment = StatValues::fromJson(node[u"fromEquipment"_s]),
        .total = StatValues::fromJson(node[u"total"_s]),
    };
}

Item Item::fromJson(const JsonNode &node)
{
    // Only an object is a cost. Converting a null would give empty amounts, which reads as a free
    // upgrade instead of no further upgrade.
    const JsonNode upgradeCost = node[u"upgradeCost"_s];
    return {
        .id = node[u"id"_s].toId(),
        .name = node[u"name"_s].toText(),
        .rarity = node[u"rarity"_s].toText(),
        .slot = node[u"slot"_s].toText(),
        .upgrade = node[u"upgrade"_s].toWhole(),
        .stats = StatValues::fromJson(node[u"stats"_s]),
        .equipped = node[u"equipped"_s].toBool(),
        .usable = node[u"usable"_s].toBool(),
        .perk = node[u"perk"_s].toText(),
        .upgradeCost = upgradeCost.isObject() ? std::optional(EssenceAmounts::fromJson(upgradeCost))
                                              : std::nullopt,
        .salvageValue = EssenceAmounts::fromJson(node[u"salvageValue"_s]),
    };
}

CharacterSheet CharacterSheet::fromJson(const JsonNode &node)
{
    // Tested as a number below, so that a null becomes no value rather than a threshold of 0.
    const JsonNode xpForNext = node[u"xpForNext"_s];
    const JsonNode equippedNode = node[u"equipped"_s];
    QHash<QString, Item> equipped;
    for (const QString &slot : equippedNode.keys()) {
        const JsonNode item = equippedNode[slot];
        // A slot sent as null gets no entry; inserting it would show a worn item made of defaults.
        if (item.isObject())
            equipped.insert(slot, Item::fromJson(item));
    }
    // An empty inventory array still counts as readable, while an absent one gives the same empty
    // list but leaves the flag false.
    return {
        .level = node[u"level"_s].toWhole(),
        .xpIntoLevel = node[u"xpIntoLevel"_s].toWhole(),
        .xpForNext
        = xpForNext.value().isDouble() ? std::optional(xpForNext.toWhole()) : std::nullopt,
        .stats = StatBreakdown::fromJson(node[u"stats"_s]),
        .equipped = std::move(equipped),
        .inventory = readList<Item>(node[u"inventory"_s]),
        .inventoryLimit = node[u"inventoryLimit"_s].toWhole(),
        .readable
        = node[u"inventory"_s].value().isArray() && !node[u"inventoryLimit"_s].isMissing(),
    };
}

RecipeVariant RecipeVariant::fromJson(const JsonNode &node)
{
    // Unlike an item's upgrade cost, this cost is not optional: one that is not an object becomes
    // empty amounts.
    return {
        .rarity = node[u"rarity"_s].toText(),
        .stats = StatValues::fromJson(node[u"stats"_s]),
        .cost = EssenceAmounts::fromJson(node[u"cost"_s]),
    };
}

Recipe Recipe::fromJson(const JsonNode &node)
{
    const JsonNode essences = node[u"essences"_s];
    return {
        .baseId = node[u"baseId"_s].toId(),
        .name = node[u"name"_s].toText(),
        .slot = node[u"slot"_s].toText(),
        .perk = node[u"perk"_s].toText(),
        .essences = {.primary = essences[u"primary"_s].toText(),
                     .secondary = essences[u"secondary"_s].toText()},
        .variants = readList<RecipeVariant>(node[u"variants"_s]),
    };
}
