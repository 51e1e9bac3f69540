#pragma once

#include "BodyReader.h"
#include "World.h"

#include <QJsonObject>

// The hero: the chosen class, the character sheet, the items and the forge. Worn items are
// kept out of the inventory list, so taking one off needs room there.
class HeroService
{
public:
    explicit HeroService(World &world);

    QJsonObject setClass(PlayerRecord &player, const BodyReader &body);
    QJsonObject sheet(const PlayerRecord &player) const;
    QJsonObject recipes(const PlayerRecord &player) const;
    QJsonObject craft(PlayerRecord &player, const BodyReader &body);
    QJsonObject equip(PlayerRecord &player, const QString &itemId);
    QJsonObject unequip(PlayerRecord &player, const QString &itemId);
    QJsonObject upgrade(PlayerRecord &player, const QString &itemId);
    QJsonObject salvage(PlayerRecord &player, const QString &itemId);

    QJsonObject itemJson(const PlayerRecord &player, const ItemRecord &item) const;
    // Items in the inventory, worn ones not counted.
    static int inventoryCount(const PlayerRecord &player);

private:
    struct ItemKind {
        const ItemBase &base;
        const RarityDefinition &rarity;
    };
    ItemKind kindOf(const ItemRecord &item) const;
    ItemRecord &itemOf(PlayerRecord &player, const QString &itemId) const;
    Stats equipmentStats(const PlayerRecord &player) const;

    World &m_world;
};
