#pragma once

#include "records/KeyedNumbers.h"

#include <QJsonValue>
#include <QList>
#include <QString>

struct Archetype {
    QJsonValue id;
    QString name;

    static Archetype fromJson(const JsonNode &node);
};

struct ClassDef {
    QJsonValue id;
    QString name;
    QJsonValue archetype;
    QString position; // "front", "middle" or "back"
    QString mechanic;
    StatValues baseStats;

    static ClassDef fromJson(const JsonNode &node);
};

struct ClassCatalog {
    QList<Archetype> archetypes;
    QList<ClassDef> classes;

    // The class with exactly this id ("7" is not 7); null when there is none.
    const ClassDef *find(const QJsonValue &id) const;
    // At least one class, each with its id and name. An answer whose body could not be read,
    // or whose values came in types no field may have, reads as defaults and is none.
    bool isComplete() const;
    static ClassCatalog fromJson(const JsonNode &node);
};

struct EssenceKind {
    QString id;
    QString name;
    QString source;

    // Its id and name, as in ClassCatalog::isComplete().
    bool isComplete() const { return !id.isEmpty() && !name.isEmpty(); }
    static EssenceKind fromJson(const JsonNode &node);

    friend bool operator==(const EssenceKind &, const EssenceKind &) = default;
};

// A slot or a rarity: an id and its display name.
struct NamedId {
    QString id;
    QString name;

    // The name; the id when the entry came without one.
    QString label() const { return name.isEmpty() ? id : name; }
    static NamedId fromJson(const JsonNode &node);

    friend bool operator==(const NamedId &, const NamedId &) = default;
};
using SlotDef = NamedId;
using RarityDef = NamedId;

struct EquipmentCatalog {
    QList<SlotDef> slots;
    QList<RarityDef> rarities;
    // The answer held `equipment` with both lists. One whose body could not be read arrives
    // as an empty object and has neither; entries without id are left out, and entries
    // without name show their id.
    bool readable = false;

    // The display name of a slot or rarity id; the id itself when the list lacks it.
    static QString nameOf(const QList<NamedId> &list, const QString &id);
    static EquipmentCatalog fromJson(const JsonNode &node);

    friend bool operator==(const EquipmentCatalog &, const EquipmentCatalog &) = default;
};
