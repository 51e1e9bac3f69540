/*
 * Reads the game's catalogues (classes with archetypes, essence kinds, equipment slots and
 * rarities) and answers lookups in them. Reading does not fail on bad input; instead `isComplete`
 * and `readable` let a caller tell a usable catalogue from one made of defaults. Lookups are
 * linear searches that return the first match.
 */
#include "records/ContentRecords.h"

#include <algorithm>

using namespace Qt::StringLiterals;

Archetype Archetype::fromJson(const JsonNode &node)
{
    return {.id = node[u"id"_s].toId(), .name = node[u"name"_s].toText()};
}

ClassDef ClassDef::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toId(),
        .name = node[u"name"_s].toText(),
        .archetype = node[u"archetype"_s].toId(),
        .position = node[u"position"_s].toText(),
        .mechanic = node[u"mechanic"_s].toText(),
        .baseStats = StatValues::fromJson(node[u"baseStats"_s]),
    };
}

const ClassDef *ClassCatalog::find(const QJsonValue &id) const
{
    const auto it = std::find_if(classes.cbegin(), classes.cend(),
                                 [&id](const ClassDef &def) { return def.id == id; });
    // Points into `classes`, so the result is valid only while this catalogue lives and its list
    // is not changed.
    return it == classes.cend() ? nullptr : &*it;
}

bool ClassCatalog::isComplete() const
{
    // The emptiness test is needed because `all_of` is true for an empty list. Archetypes are not
    // checked, so a catalogue without them still counts as complete.
    return !classes.isEmpty()
        && std::all_of(classes.cbegin(), classes.cend(),
                       [](const ClassDef &def) { return !def.id.isNull() && !def.name.isEmpty(); });
}

ClassCatalog ClassCatalog::fromJson(const JsonNode &node)
{
    return {
        .archetypes = readList<Archetype>(node[u"archetypes"_s]),
        .classes = readList<ClassDef>(node[u"classes"_s]),
    };
}

EssenceKind EssenceKind::fromJson(const JsonNode &node)
{
    return {
        .id = node[u"id"_s].toText(),
        .name = node[u"name"_s].toText(),
        .source = node[u"source"_s].toText(),
    };
}

NamedId NamedId::fromJson(const JsonNode &node)
{
    return {.id = node[u"id"_s].toText(), .name = node[u"name"_s].toText()};
}

QString EquipmentCatalog::nameOf(const QList<NamedId> &list, const QString &id)
{
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&id](const NamedId &entry) { return entry.id == id; });
    // Falls back twice: an unknown id is shown as it is, and a known entry with an empty name
    // gives its id through `label`.
    return it == list.cend() ? id : it->label();
}

namespace {

// The entries of `node` that name an id; nothing could refer to the others.
QList<NamedId> readNamed(const JsonNode &node)
{
    QList<NamedId> entries = readList<NamedId>(node);
    entries.removeIf([](const NamedId &entry) { return entry.id.isEmpty(); });
    return entries;
}

} // namespace

EquipmentCatalog EquipmentCatalog::fromJson(const JsonNode &node)
{
    const JsonNode equipment = node[u"equipment"_s];
    const JsonNode slots = equipment[u"slots"_s];
    const JsonNode rarities = equipment[u"rarities"_s];
    // `readable` looks at the raw nodes, not at the filtered lists. Two empty arrays, or arrays
    // whose entries were all dropped for lack of an id, therefore still count as readable.
    return {
        .slots = readNamed(slots),
        .rarities = readNamed(rarities),
        .readable = slots.value().isArray() && rarities.value().isArray(),
    };
}
