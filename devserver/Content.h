#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The five hero values that classes, levels and items add up.
struct Stats {
    int hp = 0;
    int attack = 0;
    int magic = 0;
    int defense = 0;
    int speed = 0;

    Stats operator+(const Stats &other) const;
    // Every value times `factor`, rounded half up.
    Stats scaled(double factor) const;
    QJsonObject toJson() const;
    friend bool operator==(const Stats &, const Stats &) = default;
};

// Essence id → whole amount.
using Amounts = QMap<QString, qint64>;
QJsonObject amountsJson(const Amounts &amounts);
// Whether `balances` hold at least every entry of `cost`; a missing balance is 0.
bool covers(const Amounts &balances, const Amounts &cost);
void addAmounts(Amounts &into, const Amounts &amounts);
void subtractAmounts(Amounts &from, const Amounts &amounts);

struct EssenceDef {
    QString id;
    QString name;
    QString source;
};

struct ArchetypeDef {
    QString id;
    QString name;
};

struct ClassDefinition {
    QString id;
    QString name;
    QString archetype;
    QString position;
    QString mechanic;
    Stats base;
};

struct SlotDefinition {
    QString id;
    QString name;
};

struct RarityDefinition {
    QString id;
    QString name;
    double statFactor = 1;
    int costFactor = 1;
};

// A blueprint of the forge. An empty archetype list means every class can wear it.
struct ItemBase {
    QString id;
    QString name;
    QString slot;
    QStringList archetypes;
    QString primary;
    QString secondary;
    Stats stats; // of the common variant
    QString perk;
};

// The fixed catalogue of the game world and the forge's prices. It never changes while the
// server runs, so the same content answers every player and survives no state file.
class Content
{
public:
    static constexpr int MaxUpgrade = 5;
    static constexpr int InventoryLimit = 20;

    Content();

    const QList<EssenceDef> &essences() const { return m_essences; }
    const QList<ArchetypeDef> &archetypes() const { return m_archetypes; }
    const QList<ClassDefinition> &classes() const { return m_classes; }
    const QList<SlotDefinition> &equipmentSlots() const { return m_slots; }
    const QList<RarityDefinition> &rarities() const { return m_rarities; }
    const QList<ItemBase> &bases() const { return m_bases; }

    const EssenceDef *essence(const QString &id) const;
    const ClassDefinition *classDef(const QString &id) const;
    const ItemBase *base(const QString &id) const;
    const RarityDefinition *rarity(const QString &id) const;
    // No class wears nothing: a player picks a class before equipping.
    bool canWear(const QString &classId, const ItemBase &base) const;

    Stats itemStats(const ItemBase &base, const RarityDefinition &rarity, int upgrade) const;
    Amounts craftCost(const ItemBase &base, const RarityDefinition &rarity) const;
    // The cost of going from `upgrade` to `upgrade` + 1.
    Amounts upgradeCost(const ItemBase &base, const RarityDefinition &rarity, int upgrade) const;
    // Half of everything put into the item, rounded down.
    Amounts salvageValue(const ItemBase &base, const RarityDefinition &rarity, int upgrade) const;

    QJsonObject classesJson() const;
    QJsonObject essencesJson() const;
    QJsonObject equipmentJson() const;

private:
    QList<EssenceDef> m_essences;
    QList<ArchetypeDef> m_archetypes;
    QList<ClassDefinition> m_classes;
    QList<SlotDefinition> m_slots;
    QList<RarityDefinition> m_rarities;
    QList<ItemBase> m_bases;
};
