/*
 * Reads and changes one player's class, items and essences, and answers in JSON. Items are stored
 * with base and rarity ids, so names, stats and prices are looked up in the shared content through
 * kindOf whenever they are needed. The changing calls refuse with an ApiFailure first, then edit
 * the record in place and call m_world.changed(). Worn and unworn items share the list
 * player.items; the equipped flag alone decides on which side an item counts.
 */
#include "Hero.h"

#include "ApiFailure.h"
#include "Progression.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

HeroService::HeroService(World &world)
    : m_world(world)
{
}

QJsonObject HeroService::setClass(PlayerRecord &player, const BodyReader &body)
{
    const QString classId = body.id(u"classId"_s);
    const Content &content = m_world.content();
    if (!content.classDef(classId))
        throw ApiFailure(u"unknown class"_s);
    player.classId = classId;
    // What the new class cannot wear comes off.
    for (ItemRecord &item : player.items) {
        // Clearing the flag is enough to move an item to the inventory. Nothing is deleted, so
        // after a change back to the old class the player can put it on again.
        if (item.equipped && !content.canWear(classId, kindOf(item).base))
            item.equipped = false;
    }
    m_world.changed();
    return {{u"classId"_s, classId}};
}

QJsonObject HeroService::sheet(const PlayerRecord &player) const
{
    const Progression::Level level = Progression::levelFor(player.xp);
    const ClassDefinition *definition = m_world.content().classDef(player.classId);
    // Without a class there is no definition, and a default Stats takes its place. The level bonus
    // is then worked out from that default, so the sheet is still complete.
    const Stats fromClass = definition ? definition->base : Stats();
    const Stats fromLevel = Progression::levelBonus(fromClass, level.level);
    const Stats fromEquipment = equipmentStats(player);

    QJsonObject equipped;
    QJsonArray inventory;
    // The slot is the key in `equipped`, so of two worn items in one slot just the later one would
    // show. equip() prevents that by taking off the old item first.
    for (const ItemRecord &item : player.items) {
        if (item.equipped)
            equipped.insert(kindOf(item).base.slot, itemJson(player, item));
        else
            inventory.append(itemJson(player, item));
    }
    // A null classId means that no class is chosen yet; a null xpForNext means that levelFor()
    // gave no next threshold.
    return {{u"classId"_s, player.classId.isEmpty() ? QJsonValue() : QJsonValue(player.classId)},
            {u"level"_s, level.level},
            {u"xpIntoLevel"_s, level.xpIntoLevel},
            {u"xpForNext"_s, level.xpForNext ? QJsonValue(*level.xpForNext) : QJsonValue()},
            {u"stats"_s,
             QJsonObject{{u"fromClass"_s, fromClass.toJson()},
                         {u"fromLevel"_s, fromLevel.toJson()},
                         {u"fromEquipment"_s, fromEquipment.toJson()},
                         {u"total"_s, (fromClass + fromLevel + fromEquipment).toJson()}}},
            {u"equipped"_s, equipped},
            {u"inventory"_s, inventory},
            {u"inventoryLimit"_s, Content::InventoryLimit}};
}

QJsonObject HeroService::recipes(const PlayerRecord &player) const
{
    const Content &content = m_world.content();
    QJsonArray list;
    for (const ItemBase &base : content.bases()) {
        // With a class the forge offers what that class can wear; without one, everything.
        if (!player.classId.isEmpty() && !content.canWear(player.classId, base))
            continue;
        QJsonArray variants;
        // One variant per rarity, with the stats at upgrade 0 and the same craftCost() that
        // craft() charges.
        for (const RarityDefinition &rarity : content.rarities()) {
            variants.append(QJsonObject{{u"rarity"_s, rarity.id},
                                        {u"stats"_s, content.itemStats(base, rarity, 0).toJson()},
                                        {u"cost"_s, amountsJson(content.craftCost(base, rarity))}});
        }
        QJsonObject recipe{
            {u"baseId"_s, base.id},
            {u"name"_s, base.name},
            {u"slot"_s, base.slot},
            {u"essences"_s,
             QJsonObject{{u"primary"_s, base.primary}, {u"secondary"_s, base.secondary}}},
            {u"variants"_s, variants}};
        if (!base.perk.isEmpty())
            recipe.insert(u"perk"_s, base.perk);
        list.append(recipe);
    }
    return {{u"recipes"_s, list}};
}

QJsonObject HeroService::craft(PlayerRecord &player, const BodyReader &body)
{
    const QString baseId = body.id(u"baseId"_s);
    const QString rarityId = body.text(u"rarity"_s);
    const Content &content = m_world.content();
    const ItemBase *base = content.base(baseId);
    if (!base)
        throw ApiFailure(u"unknown_item_base"_s);
    const RarityDefinition *rarity = content.rarity(rarityId);
    if (!rarity)
        throw ApiFailure(u"unknown_rarity"_s);
    // recipes() already hides what the class cannot wear, but a request can name any base, so the
    // rule is applied again here.
    if (!player.classId.isEmpty() && !content.canWear(player.classId, *base))
        throw ApiFailure(u"wrong_class"_s);
    if (inventoryCount(player) >= Content::InventoryLimit)
        throw ApiFailure(u"inventory_full"_s);
    const Amounts cost = content.craftCost(*base, *rarity);
    if (!covers(player.essences, cost))
        throw ApiFailure(u"insufficient_essence"_s);

    // The refusals all lie above this point, so essences are not taken for an item that is then
    // turned down.
    subtractAmounts(player.essences, cost);
    ItemRecord item;
    item.id = m_world.state().newId(u'i');
    item.baseId = base->id;
    item.rarity = rarity->id;
    player.items.append(item);
    m_world.changed();
    return {{u"item"_s, itemJson(player, item)}};
}

QJsonObject HeroService::equip(PlayerRecord &player, const QString &itemId)
{
    ItemRecord &item = itemOf(player, itemId);
    const ItemBase &base = kindOf(item).base;
    if (!m_world.content().canWear(player.classId, base))
        throw ApiFailure(u"wrong_class"_s);
    // An item that is already worn is answered as it is, without marking the world as changed.
    // Otherwise the swap needs no room check: with 12 unworn items, putting one on leaves 11, and
    // the item it replaces brings the count back to 12.
    if (!item.equipped) {
        // Whatever is worn in that slot goes back into the inventory in its place.
        for (ItemRecord &other : player.items) {
            if (other.equipped && kindOf(other).base.slot == base.slot)
                other.equipped = false;
        }
        item.equipped = true;
        m_world.changed();
    }
    return {{u"item"_s, itemJson(player, item)}};
}

QJsonObject HeroService::unequip(PlayerRecord &player, const QString &itemId)
{
    ItemRecord &item = itemOf(player, itemId);
    if (item.equipped) {
        // The item itself still counts as worn here, so a count equal to the limit already means
        // that there is no place for it.
        if (inventoryCount(player) >= Content::InventoryLimit)
            throw ApiFailure(u"inventory_full"_s);
        item.equipped = false;
        m_world.changed();
    }
    return {{u"item"_s, itemJson(player, item)}};
}

QJsonObject HeroService::upgrade(PlayerRecord &player, const QString &itemId)
{
    ItemRecord &item = itemOf(player, itemId);
    if (item.upgrade >= Content::MaxUpgrade)
        throw ApiFailure(u"max_upgrade"_s);
    const ItemKind kind = kindOf(item);
    // The price depends on the upgrade reached so far, so it is worked out before the increment:
    // the step from 2 to 3 asks for upgradeCost() with 2.
    const Amounts cost = m_world.content().upgradeCost(kind.base, kind.rarity, item.upgrade);
    if (!covers(player.essences, cost))
        throw ApiFailure(u"insufficient_essence"_s);
    subtractAmounts(player.essences, cost);
    ++item.upgrade;
    m_world.changed();
    return {{u"item"_s, itemJson(player, item)}};
}

QJsonObject HeroService::salvage(PlayerRecord &player, const QString &itemId)
{
    ItemRecord &item = itemOf(player, itemId);
    // A worn item has to be taken off first, so salvaging never empties a slot and never changes
    // the stats on the sheet.
    if (item.equipped)
        throw ApiFailure(u"item_equipped"_s);
    const ItemKind kind = kindOf(item);
    // The value is worked out before the removal because `item` points into player.items and must
    // not be used after removeIf(). The returned essences grow with what the content grants for
    // this base, rarity and upgrade.
    const Amounts returned = m_world.content().salvageValue(kind.base, kind.rarity, item.upgrade);
    addAmounts(player.essences, returned);
    player.items.removeIf([&itemId](const ItemRecord &entry) { return entry.id == itemId; });
    m_world.changed();
    return {{u"returned"_s, amountsJson(returned)}};
}

// Prices, stats and usability are worked out on each call, so callers finish their edits first and
// then build the reply. The player is needed just for the class behind `usable`.
QJsonObject HeroService::itemJson(const PlayerRecord &player, const ItemRecord &item) const
{
    const Content &content = m_world.content();
    const ItemKind kind = kindOf(item);
    QJsonObject json{
        {u"id"_s, item.id},
        {u"baseId"_s, kind.base.id},
        {u"name"_s, kind.base.name},
        {u"rarity"_s, kind.rarity.id},
        {u"slot"_s, kind.base.slot},
        {u"upgrade"_s, item.upgrade},
        {u"stats"_s, content.itemStats(kind.base, kind.rarity, item.upgrade).toJson()},
        {u"equipped"_s, item.equipped},
        {u"usable"_s, content.canWear(player.classId, kind.base)},
        {u"upgradeCost"_s,
         item.upgrade >= Content::MaxUpgrade
             ? QJsonValue()
             : QJsonValue(amountsJson(content.upgradeCost(kind.base, kind.rarity, item.upgrade)))},
        {u"salvageValue"_s,
         amountsJson(content.salvageValue(kind.base, kind.rarity, item.upgrade))}};
    if (!kind.base.perk.isEmpty())
        json.insert(u"perk"_s, kind.base.perk);
    return json;
}

int HeroService::inventoryCount(const PlayerRecord &player)
{
    // With five items of which two are worn the result is 3. The inventory limit is compared with
    // this count, not with the length of player.items.
    return int(std::count_if(player.items.cbegin(), player.items.cend(),
                             [](const ItemRecord &item) { return !item.equipped; }));
}

// Returns references to the content's definitions, which is why both pointers are checked before
// they are dereferenced. They do not point into the item, so they do not depend on its place in
// the player's list.
HeroService::ItemKind HeroService::kindOf(const ItemRecord &item) const
{
    const ItemBase *base = m_world.content().base(item.baseId);
    const RarityDefinition *rarity = m_world.content().rarity(item.rarity);
    // The state file loader drops items of unknown kinds, so this means a broken invariant.
    if (!base || !rarity)
        throw ApiFailure(u"internal_error"_s);
    return {*base, *rarity};
}

// Turns an unknown id into a refusal, so callers need no null check. The reference points into
// player.items and must not be kept across an append or a removal.
ItemRecord &HeroService::itemOf(PlayerRecord &player, const QString &itemId) const
{
    ItemRecord *item = player.item(itemId);
    if (!item)
        throw ApiFailure(u"item_not_found"_s);
    return *item;
}

// Worn items count with their current upgrade. With nothing worn the result is a default Stats.
Stats HeroService::equipmentStats(const PlayerRecord &player) const
{
    Stats total;
    for (const ItemRecord &item : player.items) {
        if (!item.equipped)
            continue;
        const ItemKind kind = kindOf(item);
        total = total + m_world.content().itemStats(kind.base, kind.rarity, item.upgrade);
    }
    return total;
}
