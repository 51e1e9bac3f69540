#pragma once

#include "records/KeyedNumbers.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

struct StatBreakdown {
    StatValues fromClass;
    StatValues fromLevel;
    StatValues fromEquipment;
    // Read from the answer like the three parts, not added up here; nothing in this type ties it
    // to their sum.
    StatValues total;

    static StatBreakdown fromJson(const JsonNode &node);
};

struct Item {
    // Kept as a JSON value, so that a number 7 and a text "7" stay different ids.
    QJsonValue id;
    QString name;
    QString rarity;
    QString slot;
    qint64 upgrade = 0;
    StatValues stats;
    bool equipped = false;
    bool usable = false;
    QString perk; // empty: none
    std::optional<EssenceAmounts> upgradeCost; // none: fully upgraded
    EssenceAmounts salvageValue;

    static Item fromJson(const JsonNode &node);

    friend bool operator==(const Item &, const Item &) = default;
};

struct CharacterSheet {
    qint64 level = 0;
    qint64 xpIntoLevel = 0;
    std::optional<qint64> xpForNext; // none at the highest level
    StatBreakdown stats;
    QHash<QString, Item> equipped; // slot id → worn item; a slot without entry is empty
    QList<Item> inventory;
    qint64 inventoryLimit = 0;
    // The answer was an object with `inventory` and `inventoryLimit`. One whose body could not
    // be read arrives as an empty object and has neither.
    bool readable = false;

    static CharacterSheet fromJson(const JsonNode &node);
};

struct RecipeVariant {
    QString rarity;
    StatValues stats;
    EssenceAmounts cost;

    static RecipeVariant fromJson(const JsonNode &node);
};

struct Recipe {
    struct Essences {
        QString primary;
        QString secondary;
    };

    QJsonValue baseId;
    QString name;
    QString slot;
    QString perk; // empty: none
    Essences essences;
    QList<RecipeVariant> variants;

    static Recipe fromJson(const JsonNode &node);
};
