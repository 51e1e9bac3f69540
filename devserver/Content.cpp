/*
 * Holds the game's catalogue as tables of plain values, filled in the Content constructor, and
 * derives the forge's prices, item values and JSON listings from them. Records refer to one
 * another by string id; a lookup searches one table and hands back a pointer into it, or null. The
 * price methods build on craftCost: upgradeCost takes a fraction of it and salvageValue adds both
 * up again, so changing one price moves the others. The free functions on Amounts check and change
 * balances and keep no state of their own.
 */
#include "Content.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Halves go towards positive infinity, for negative values too: -3.5 becomes -3, where std::round
// would give -4. The floor matters because a bare int cast cuts towards zero: -1.9 + 0.5 would end
// as -1 instead of -2.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// A linear search in which the first match wins; T only needs an `id` member. The pointer aims
// into the list itself, so it holds only while that list lives and is not modified.
template<typename T> const T *findById(const QList<T> &list, const QString &id)
{
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&id](const T &entry) { return entry.id == id; });
    return it == list.cend() ? nullptr : &*it;
}

// Rounds up entry by entry, so a started unit is charged in full: 10 times 0.25 is 2.5 and costs
// 3. The quarter steps used by upgradeCost are exact in a double, so the ceiling does not add a
// unit through rounding noise.
Amounts scaledCost(const Amounts &cost, double factor)
{
    Amounts result;
    for (auto it = cost.cbegin(); it != cost.cend(); ++it)
        result.insert(it.key(), qint64(std::ceil(double(it.value()) * factor)));
    return result;
}

} // namespace

// Braces fill Stats by position, here and in the tables below. The order hp, attack, magic,
// defense, speed must match the declaration; a swap of two ints would still compile.
Stats Stats::operator+(const Stats &other) const
{
    return {hp + other.hp, attack + other.attack, magic + other.magic, defense + other.defense,
            speed + other.speed};
}

Stats Stats::scaled(double factor) const
{
    return {roundHalfUp(hp * factor), roundHalfUp(attack * factor), roundHalfUp(magic * factor),
            roundHalfUp(defense * factor), roundHalfUp(speed * factor)};
}

QJsonObject Stats::toJson() const
{
    return {{u"hp"_s, hp},
            {u"attack"_s, attack},
            {u"magic"_s, magic},
            {u"defense"_s, defense},
            {u"speed"_s, speed}};
}

// An entry with amount 0 is written as 0, while an essence the map lacks does not appear at all.
QJsonObject amountsJson(const Amounts &amounts)
{
    QJsonObject object;
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Walks the cost, not the balances, so other essences in the purse play no part and an empty cost
// is always covered.
bool covers(const Amounts &balances, const Amounts &cost)
{
    for (auto it = cost.cbegin(); it != cost.cend(); ++it) {
        if (balances.value(it.key()) < it.value())
            return false;
    }
    return true;
}

// A key that `into` lacks is created at 0 by operator[] and then raised.
void addAmounts(Amounts &into, const Amounts &amounts)
{
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        into[it.key()] += it.value();
}

// There is no floor at zero: 3 minus 5 leaves -2, and a missing key goes straight below zero.
// Check covers() first when a balance must not become negative. An entry that reaches 0 stays in
// the map.
void subtractAmounts(Amounts &from, const Amounts &amounts)
{
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        from[it.key()] -= it.value();
}

// The tables are tied together by id: a class names an archetype, an item names a slot, its
// archetypes and two essences. These are plain strings, so the compiler does not notice a
// misspelled one; rename an id in all tables that use it.
Content::Content()
{
    m_essences = {
        {u"eisen"_s, u"Eisen"_s, u"Matches auf der Top-Lane"_s},
        {u"wild"_s, u"Wildnis"_s, u"Matches im Dschungel"_s},
        {u"arkan"_s, u"Arkan"_s, u"Matches auf der Mid-Lane"_s},
        {u"fokus"_s, u"Fokus"_s, u"Matches auf der Bot-Lane"_s},
        {u"schutz"_s, u"Schutz"_s, u"Matches als Support"_s},
        {u"chaos"_s, u"Chaos"_s, u"ARAM, Arena und andere Modi"_s},
        {u"taktik"_s, u"Taktik"_s, u"TFT-Runden"_s},
    };
    m_archetypes = {
        {u"kaempfer"_s, u"Kämpfer"_s},
        {u"mystiker"_s, u"Mystiker"_s},
        {u"jaeger"_s, u"Jäger"_s},
    };
    // The last braces are the base values in Stats order: the first class has 130 hp, 9 attack, 2
    // magic, 16 defense and 4 speed. The mechanic is a text for display, handed out by
    // classesJson.
    m_classes = {
        {u"waechter"_s,
         u"Wächter"_s,
         u"kaempfer"_s,
         u"front"_s,
         u"Hält die vorderste Reihe: ein Teil des Schadens an Verbündeten trifft ihn."_s,
         {130, 9, 2, 16, 4}},
        {u"berserker"_s,
         u"Berserker"_s,
         u"kaempfer"_s,
         u"front"_s,
         u"Je weniger Leben ihm bleibt, desto härter schlägt er zu."_s,
         {110, 16, 0, 9, 6}},
        {u"klingentaenzer"_s,
         u"Klingentänzer"_s,
         u"kaempfer"_s,
         u"middle"_s,
         u"Jeder dritte Angriff trifft zweimal."_s,
         {90, 14, 2, 7, 10}},
        {u"elementarist"_s,
         u"Elementarist"_s,
         u"mystiker"_s,
         u"back"_s,
         u"Wechselt zwischen Feuer und Eis: Eis verlangsamt, Feuer brennt nach."_s,
         {70, 3, 17, 5, 7}},
        {u"runenweber"_s,
         u"Runenweber"_s,
         u"mystiker"_s,
         u"middle"_s,
         u"Legt Runen, die Verbündete schützen und Gegner schwächen."_s,
         {85, 4, 13, 9, 6}},
        {u"lichtbringer"_s,
         u"Lichtbringer"_s,
         u"mystiker"_s,
         u"back"_s,
         u"Heilt nach jeder Runde den schwächsten Verbündeten."_s,
         {80, 2, 14, 8, 6}},
        {u"waldlaeufer"_s,
         u"Waldläufer"_s,
         u"jaeger"_s,
         u"back"_s,
         u"Trifft aus der Ferne; der erste Schuss jeder Runde ist kritisch."_s,
         {75, 15, 3, 5, 11}},
        {u"schattenklinge"_s,
         u"Schattenklinge"_s,
         u"jaeger"_s,
         u"middle"_s,
         u"Taucht hinter die gegnerische Reihe und greift die Hintersten an."_s,
         {80, 14, 4, 6, 13}},
    };
    m_slots = {
        {u"waffe"_s, u"Waffe"_s},  {u"kopf"_s, u"Kopf"_s},       {u"brust"_s, u"Brust"_s},
        {u"haende"_s, u"Hände"_s}, {u"schmuck"_s, u"Schmuck"_s},
    };
    // The last two numbers are the factors for item values and for costs. Costs double with each
    // step while values grow more slowly: the top rarity costs 16 times as much as the lowest for
    // 3.5 times the values.
    m_rarities = {
        {u"common"_s, u"Gewöhnlich"_s, 1.0, 1},   {u"uncommon"_s, u"Ungewöhnlich"_s, 1.4, 2},
        {u"rare"_s, u"Selten"_s, 1.9, 4},         {u"epic"_s, u"Episch"_s, 2.6, 8},
        {u"legendary"_s, u"Legendär"_s, 3.5, 16},
    };
    // The two essences of an item must differ, because craftCost uses them as keys of one map and
    // the second would replace the first. An empty perk means the item has none. Values may be
    // negative, as with the -1 speed of the Plattenharnisch.
    m_bases = {
        {u"eisenklinge"_s,
         u"Eisenklinge"_s,
         u"waffe"_s,
         {u"kaempfer"_s},
         u"eisen"_s,
         u"wild"_s,
         {0, 10, 0, 2, 0},
         u"Der erste Treffer jeder Runde betäubt kurz."_s},
        {u"runenstab"_s,
         u"Runenstab"_s,
         u"waffe"_s,
         {u"mystiker"_s},
         u"arkan"_s,
         u"fokus"_s,
         {0, 0, 11, 0, 1},
         u"Der erste Zauber jeder Runde kostet nichts."_s},
        {u"jagdbogen"_s,
         u"Jagdbogen"_s,
         u"waffe"_s,
         {u"jaeger"_s},
         u"wild"_s,
         u"fokus"_s,
         {0, 9, 0, 0, 3},
         u"Jeder fünfte Pfeil durchschlägt sein Ziel."_s},
        {u"wachhelm"_s,
         u"Wachhelm"_s,
         u"kopf"_s,
         {},
         u"eisen"_s,
         u"schutz"_s,
         {20, 0, 0, 4, 0},
         {}},
        {u"sternenkapuze"_s,
         u"Sternenkapuze"_s,
         u"kopf"_s,
         {u"mystiker"_s, u"jaeger"_s},
         u"arkan"_s,
         u"chaos"_s,
         {8, 0, 4, 1, 2},
         u"Zeigt Fallen, bevor sie zuschnappen."_s},
        {u"plattenharnisch"_s,
         u"Plattenharnisch"_s,
         u"brust"_s,
         {u"kaempfer"_s},
         u"eisen"_s,
         u"schutz"_s,
         {35, 0, 0, 7, -1},
         {}},
        {u"gelehrtenrobe"_s,
         u"Gelehrtenrobe"_s,
         u"brust"_s,
         {u"mystiker"_s},
         u"arkan"_s,
         u"schutz"_s,
         {15, 0, 5, 3, 0},
         u"Heilung wirkt auf den Träger doppelt."_s},
        {u"lederwams"_s,
         u"Lederwams"_s,
         u"brust"_s,
         {u"jaeger"_s},
         u"wild"_s,
         u"schutz"_s,
         {18, 2, 0, 4, 2},
         {}},
        {u"flinke-handschuhe"_s,
         u"Flinke Handschuhe"_s,
         u"haende"_s,
         {},
         u"wild"_s,
         u"taktik"_s,
         {0, 4, 0, 1, 4},
         u"Der Träger handelt in der ersten Runde zuerst."_s},
        {u"chaosamulett"_s,
         u"Chaosamulett"_s,
         u"schmuck"_s,
         {},
         u"chaos"_s,
         u"taktik"_s,
         {5, 3, 3, 0, 0},
         u"Ein zufälliger Verbündeter beginnt jede Runde mit einem Schild."_s},
    };
}

const EssenceDef *Content::essence(const QString &id) const
{
    return findById(m_essences, id);
}

const ClassDefinition *Content::classDef(const QString &id) const
{
    return findById(m_classes, id);
}

const ItemBase *Content::base(const QString &id) const
{
    return findById(m_bases, id);
}

const RarityDefinition *Content::rarity(const QString &id) const
{
    return findById(m_rarities, id);
}

// The class is looked up before the item's list, so an unknown class id is refused even for an
// item such as the Wachhelm that has no archetype restriction.
bool Content::canWear(const QString &classId, const ItemBase &base) const
{
    const ClassDefinition *definition = classDef(classId);
    if (!definition)
        return false;
    return base.archetypes.isEmpty() || base.archetypes.contains(definition->archetype);
}

// Rounds twice, first to the crafted values and then for the upgrade, and merging the two factors
// would change results. Magic 11 at factor 1.9 becomes 21, and at +5 31.5 becomes 32; in one step
// 11 * 1.9 * 1.5 = 31.35 would give 31.
Stats Content::itemStats(const ItemBase &base, const RarityDefinition &rarity, int upgrade) const
{
    // Each upgrade adds a tenth of the crafted values.
    return base.stats.scaled(rarity.statFactor).scaled(1.0 + 0.1 * upgrade);
}

// The main essence costs twice as much as the second one: a rare Eisenklinge, with cost factor 4,
// takes 80 eisen and 40 wild.
Amounts Content::craftCost(const ItemBase &base, const RarityDefinition &rarity) const
{
    return {{base.primary, 20 * rarity.costFactor}, {base.secondary, 10 * rarity.costFactor}};
}

Amounts Content::upgradeCost(const ItemBase &base, const RarityDefinition &rarity,
                             int upgrade) const
{
    // A quarter of the crafting cost per level reached: +1 costs 1/4, +5 costs 5/4.
    return scaledCost(craftCost(base, rarity), (upgrade + 1) / 4.0);
}

// Replays the upgrades from level 0 so that the per-level rounding matches what was charged. A
// common item at +2 took 20 and 10 to craft, then 5 and 3, then 10 and 5; of the 35 and 18 spent,
// 17 and 9 come back.
Amounts Content::salvageValue(const ItemBase &base, const RarityDefinition &rarity,
                              int upgrade) const
{
    Amounts spent = craftCost(base, rarity);
    for (int level = 0; level < upgrade; ++level)
        addAmounts(spent, upgradeCost(base, rarity, level));
    for (auto it = spent.begin(); it != spent.end(); ++it)
        it.value() /= 2;
    return spent;
}

// Both arrays keep the table order, and a class points to its archetype by id rather than nesting
// it.
QJsonObject Content::classesJson() const
{
    QJsonArray archetypes;
    for (const ArchetypeDef &archetype : m_archetypes)
        archetypes.append(QJsonObject{{u"id"_s, archetype.id}, {u"name"_s, archetype.name}});
    QJsonArray classes;
    for (const ClassDefinition &definition : m_classes) {
        classes.append(QJsonObject{{u"id"_s, definition.id},
                                   {u"name"_s, definition.name},
                                   {u"archetype"_s, definition.archetype},
                                   {u"position"_s, definition.position},
                                   {u"mechanic"_s, definition.mechanic},
                                   {u"baseStats"_s, definition.base.toJson()}});
    }
    return {{u"archetypes"_s, archetypes}, {u"classes"_s, classes}};
}

QJsonObject Content::essencesJson() const
{
    QJsonArray essences;
    for (const EssenceDef &essence : m_essences) {
        essences.append(QJsonObject{
            {u"id"_s, essence.id}, {u"name"_s, essence.name}, {u"source"_s, essence.source}});
    }
    return {{u"essences"_s, essences}};
}

// Lists only the ids and names of slots and rarities; the factors and the item blueprints are not
// part of it.
QJsonObject Content::equipmentJson() const
{
    QJsonArray slotList;
    for (const SlotDefinition &slot : m_slots)
        slotList.append(QJsonObject{{u"id"_s, slot.id}, {u"name"_s, slot.name}});
    QJsonArray rarities;
    for (const RarityDefinition &rarity : m_rarities)
        rarities.append(QJsonObject{{u"id"_s, rarity.id}, {u"name"_s, rarity.name}});
    return {{u"equipment"_s, QJsonObject{{u"slots"_s, slotList}, {u"rarities"_s, rarities}}}};
}
