/*
 * Builds server answers as JSON bytes from fixed tables and running numbers, with no randomness
 * and no clock, so equal arguments give equal bytes. Short answers are raw string constants; the
 * long ones come from functions that fill a QJsonArray and serialise it in compact form. The sheet
 * and the recipes draw on the same base and rarity tables through shared helpers for stats and
 * essence amounts. Nothing here changes after initialisation, so calls may come in any order. The
 * ids in the constants and the tables refer to each other and have to be changed together.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <iterator>

// What the scripted server answers in the benchmarks that fill the main screen's long lists:
// the chronicle's rewards, the character sheet with its inventory, the forge's recipes and the
// guild with its ledger. Each list differs from a shorter one only in its length.
namespace BenchData {

// The bench player's session: a hero with a class, and the seven essence kinds.
inline const QByteArray Player = R"({"id":"p14","displayName":"Lumen","riotId":"Lumen#EUW",
    "classId":"waechter","restedMatches":3,"lastSyncedAt":"2025-06-01T11:58:00Z",
    "essences":{"eisen":120,"wild":40,"arkan":75,"fokus":10,"schutz":0,"chaos":33,"taktik":8}})";
// Has to contain the class that Player names in classId, and its baseStats are repeated as
// fromClass in sheetJson().
inline const QByteArray Catalogue = R"({"archetypes":[{"id":"kaempfer","name":"Kämpfer"}],
    "classes":[{"id":"waechter","name":"Wächter","archetype":"kaempfer","position":"front",
    "mechanic":"Fängt den ersten Treffer jeder Runde für den schwächsten Verbündeten ab.",
    "baseStats":{"hp":120,"attack":8,"magic":2,"defense":14,"speed":4}}]})";
// The ids are the keys of Player's essences and the values used in the tables below; a new kind
// has to be added in each place.
inline const QByteArray Kinds = R"({"essences":[
    {"id":"eisen","name":"Eisen","source":"Matches auf der Top-Lane"},
    {"id":"wild","name":"Wildnis","source":"Matches im Dschungel"},
    {"id":"arkan","name":"Arkan","source":"Matches auf der Mid-Lane"},
    {"id":"fokus","name":"Fokus","source":"Matches auf der Bot-Lane"},
    {"id":"schutz","name":"Schutz","source":"Matches als Support"},
    {"id":"chaos","name":"Chaos","source":"ARAM, Arena und andere Modi"},
    {"id":"taktik","name":"Taktik","source":"TFT-Runden"}]})";

using namespace Qt::StringLiterals;

// The rewards g{first} … g{first + count - 1}, a mix of the matches the server hands out.
inline QByteArray grantsJson(int first, int count)
{
    // An empty role or champion means the match has none, and its key is then left out of the
    // breakdown: the ARAM row has no role, the TFT row neither.
    static const struct {
        const char16_t *essence, *game, *mode, *role, *champion;
    } matches[] = {
        {u"eisen", u"lol", u"SR", u"TOP", u"Garen"},
        {u"wild", u"lol", u"SR", u"JUNGLE", u"Lee Sin"},
        {u"arkan", u"lol", u"SR", u"MIDDLE", u"Ahri"},
        {u"fokus", u"lol", u"SR", u"BOTTOM", u"Jinx"},
        {u"schutz", u"lol", u"SR", u"UTILITY", u"Lulu"},
        {u"chaos", u"lol", u"ARAM", u"", u"Sona"},
        {u"taktik", u"tft", u"TFT", u"", u""},
    };
    QJsonArray list;
    for (int i = first; i < first + count; ++i) {
        // The rows repeat every seven rewards: g7 is the Garen match again, g8 the one with Lee
        // Sin.
        const auto &match = matches[i % std::size(matches)];
        // The view makes this a comparison of text; two bare char16_t pointers would be compared
        // by address.
        const bool tft = QStringView(match.game) == u"tft";
        // The differing periods keep neighbouring rewards from looking alike. For i = 22: Lee Sin,
        // 25 minutes, form bonus 0.2, not rested, soft cap applied (22 % 11 is 0) and a win (22 %
        // 3 is 1). TFT gets a placement from 1 to 8 instead of a win flag: g6 came in 7th.
        QJsonObject breakdown{
            {u"game"_s, QString::fromUtf16(match.game)},
            {u"mode"_s, QString::fromUtf16(match.mode)},
            {u"minutes"_s, 20 + i % 17},
            {u"formBonus"_s, (i % 6) * 0.05},
            {u"restedApplied"_s, i % 5 == 0},
            {u"softCapApplied"_s, i % 11 == 0},
            {u"outcome"_s,
             tft ? QJsonObject{{u"kind"_s, u"placement"_s}, {u"placement"_s, 1 + i % 8}}
                 : QJsonObject{{u"kind"_s, u"winloss"_s}, {u"win"_s, i % 3 != 0}}},
        };
        if (*match.role)
            breakdown.insert(u"role"_s, QString::fromUtf16(match.role));
        if (*match.champion)
            breakdown.insert(u"championName"_s, QString::fromUtf16(match.champion));
        // Amounts run from 11 to 33. The minute is padded to two digits to keep the timestamp
        // valid ISO 8601, and it starts over at i = 60, so only the id tells rewards apart in a
        // longer list.
        list.append(QJsonObject{
            {u"id"_s, u"g%1"_s.arg(i)},
            {u"essence"_s, QString::fromUtf16(match.essence)},
            {u"amount"_s, 11 + i % 23},
            {u"breakdown"_s, breakdown},
            {u"arrivedAt"_s, u"2025-06-01T11:%1:00Z"_s.arg(i % 60, 2, 10, QChar(u'0'))},
        });
    }
    return QJsonDocument(QJsonObject{{u"grants"_s, list}}).toJson(QJsonDocument::Compact);
}

// Slot ids have to match those in Bases, rarity ids those in Rarities.
inline const QByteArray Equipment = R"({"equipment":{
    "slots":[{"id":"waffe","name":"Waffe"},{"id":"kopf","name":"Kopf"},
             {"id":"brust","name":"Brust"},{"id":"haende","name":"Hände"},
             {"id":"schmuck","name":"Schmuck"}],
    "rarities":[{"id":"common","name":"Gewöhnlich"},{"id":"uncommon","name":"Ungewöhnlich"},
                {"id":"rare","name":"Selten"},{"id":"epic","name":"Episch"},
                {"id":"legendary","name":"Legendär"}]}})";

// What the items are made of: a base per slot with its essences and stats.
struct Base {
    // The strings point at literals, so copying a Base is cheap and nothing is owned. An empty
    // perk means none. The primary and secondary essence must differ, because amounts() uses both
    // as keys of one object.
    const char16_t *id, *name, *slot, *primary, *secondary, *perk;
    int hp, attack, magic, defense, speed;
};
// Each slot occurs exactly once. sheetJson() relies on that: it stores worn items by slot, so a
// second base for a slot would replace the first.
inline const Base Bases[] = {
    {u"eisenklinge", u"Eisenklinge", u"waffe", u"eisen", u"wild",
     u"Der erste Treffer jeder Runde betäubt kurz.", 0, 10, 0, 2, 0},
    {u"wachhelm", u"Wachhelm", u"kopf", u"eisen", u"schutz", u"", 20, 0, 0, 4, 0},
    {u"plattenharnisch", u"Plattenharnisch", u"brust", u"eisen", u"schutz",
     u"Halbiert den ersten Schaden jeder Runde.", 35, 0, 0, 8, -1},
    {u"kettenhandschuhe", u"Kettenhandschuhe", u"haende", u"wild", u"taktik", u"", 5, 4, 0, 3, 1},
    {u"sturmamulett", u"Sturmamulett", u"schmuck", u"chaos", u"fokus",
     u"Jeder dritte Angriff trifft zweimal.", 0, 3, 3, 0, 4},
};
inline const char16_t *const Rarities[] = {u"common", u"uncommon", u"rare", u"epic", u"legendary"};
// Parallel to Rarities: one index reads both tables, so they need the same length and order.
inline const double RarityFactor[] = {1.0, 1.4, 1.9, 2.6, 3.5};
constexpr int MaxUpgrade = 5;

// Rounds each scaled value to a whole number, keeping the sign: at factor 2.6 the
// Plattenharnisch's speed of -1 becomes -3, and a stat of 0 stays 0.
inline QJsonObject stats(const Base &base, double factor)
{
    return {{u"hp"_s, qRound(base.hp * factor)},
            {u"attack"_s, qRound(base.attack * factor)},
            {u"magic"_s, qRound(base.magic * factor)},
            {u"defense"_s, qRound(base.defense * factor)},
            {u"speed"_s, qRound(base.speed * factor)}};
}

inline QJsonObject amounts(const Base &base, int primary, int secondary)
{
    return {{QString::fromUtf16(base.primary), primary},
            {QString::fromUtf16(base.secondary), secondary}};
}

// The item i{n}: its base, rarity and upgrade follow from n, so a list differs only in length.
inline QJsonObject item(int n, bool equipped)
{
    const Base &base = Bases[n % std::size(Bases)];
    // Moves on after each round of five bases and repeats after 25 items: i1 to i4 are common, i5
    // to i9 uncommon.
    const int rarity = (n / 5) % int(std::size(Rarities));
    const int upgrade = (n / 3) % (MaxUpgrade + 1);
    // Each upgrade adds a tenth of the rarity's factor. Item 13 is a rare Kettenhandschuhe at
    // upgrade 4: 1.9 * 1.4 = 2.66, which turns 5 hp into 13 and 4 attack into 11.
    const double factor = RarityFactor[rarity] * (1 + 0.1 * upgrade);
    // At the top upgrade the cost is null rather than missing, first for i15. Below it the cost
    // grows with rarity and next level: item 13 costs 10 * 3 * 5 = 150 wild and 75 taktik, and
    // salvages for 12 and 6.
    QJsonObject json{
        {u"id"_s, u"i%1"_s.arg(n)},
        {u"name"_s, QString::fromUtf16(base.name)},
        {u"rarity"_s, QString::fromUtf16(Rarities[rarity])},
        {u"slot"_s, QString::fromUtf16(base.slot)},
        {u"upgrade"_s, upgrade},
        {u"stats"_s, stats(base, factor)},
        {u"equipped"_s, equipped},
        // The odd one a guardian cannot wear, so some cards show no comparison.
        {u"usable"_s, n % 7 != 3},
        {u"upgradeCost"_s,
         upgrade >= MaxUpgrade ? QJsonValue()
                               : QJsonValue(amounts(base, 10 * (rarity + 1) * (upgrade + 1),
                                                    5 * (rarity + 1) * (upgrade + 1)))},
        {u"salvageValue"_s, amounts(base, 4 * (rarity + 1), 2 * (rarity + 1))},
    };
    if (*base.perk)
        json.insert(u"perk"_s, QString::fromUtf16(base.perk));
    return json;
}

// A sheet with the items i1 … i{count} in the inventory (the newest last, as the server
// appends them), one worn item in every slot, and room for `limit` items.
inline QByteArray sheetJson(int count, int limit)
{
    QJsonArray inventory;
    for (int n = 1; n <= count; ++n)
        inventory.append(item(n, false));
    QJsonObject equipped;
    // 10000 is a multiple of five, so item 10000 + slot is made from Bases[slot] and fits the key
    // it is stored under. The high numbers also keep worn ids apart from inventory ids while count
    // stays below 10000.
    for (int slot = 0; slot < int(std::size(Bases)); ++slot)
        equipped.insert(QString::fromUtf16(Bases[slot].slot), item(10000 + slot, true));
    const QJsonObject fromClass{
        {u"hp"_s, 120}, {u"attack"_s, 8}, {u"magic"_s, 2}, {u"defense"_s, 14}, {u"speed"_s, 4}};
    // A fifth of each class value, which gives the sheet fractional stats.
    const QJsonObject fromLevel{{u"hp"_s, 24},
                                {u"attack"_s, 1.6},
                                {u"magic"_s, 0.4},
                                {u"defense"_s, 2.8},
                                {u"speed"_s, 0.8}};
    // Fixed figures, not summed from the worn items, so editing Bases leaves them as they are.
    const QJsonObject fromEquipment{
        {u"hp"_s, 86}, {u"attack"_s, 23}, {u"magic"_s, 5}, {u"defense"_s, 27}, {u"speed"_s, 6}};
    // Sums the three sources per stat: hp is 120 + 24 + 86 = 230, attack 8 + 1.6 + 23 = 32.6. The
    // keys come from fromClass, so a stat missing there would not appear in the total.
    QJsonObject total;
    for (const QString &key : fromClass.keys()) {
        total.insert(key,
                     fromClass[key].toDouble() + fromLevel[key].toDouble()
                         + fromEquipment[key].toDouble());
    }
    const QJsonObject sheet{
        {u"classId"_s, u"waechter"_s},
        {u"level"_s, 7},
        {u"xpIntoLevel"_s, 340},
        {u"xpForNext"_s, 800},
        {u"stats"_s,
         QJsonObject{{u"fromClass"_s, fromClass},
                     {u"fromLevel"_s, fromLevel},
                     {u"fromEquipment"_s, fromEquipment},
                     {u"total"_s, total}}},
        {u"equipped"_s, equipped},
        {u"inventory"_s, inventory},
        {u"inventoryLimit"_s, limit},
    };
    return QJsonDocument(sheet).toJson(QJsonDocument::Compact);
}

// One recipe per base, each in every rarity.
inline QByteArray recipesJson()
{
    QJsonArray list;
    for (const Base &base : Bases) {
        QJsonArray variants;
        for (int rarity = 0; rarity < int(std::size(Rarities)); ++rarity) {
            // Stats are those of a fresh item without upgrades. The cost doubles with each rarity:
            // primary 30, 60, 120, 240, 480, secondary half of that.
            variants.append(QJsonObject{
                {u"rarity"_s, QString::fromUtf16(Rarities[rarity])},
                {u"stats"_s, stats(base, RarityFactor[rarity])},
                {u"cost"_s, amounts(base, 30 << rarity, 15 << rarity)},
            });
        }
        QJsonObject recipe{
            {u"baseId"_s, QString::fromUtf16(base.id)},
            {u"name"_s, QString::fromUtf16(base.name)},
            {u"slot"_s, QString::fromUtf16(base.slot)},
            {u"essences"_s,
             QJsonObject{{u"primary"_s, QString::fromUtf16(base.primary)},
                         {u"secondary"_s, QString::fromUtf16(base.secondary)}}},
            {u"variants"_s, variants},
        };
        if (*base.perk)
            recipe.insert(u"perk"_s, QString::fromUtf16(base.perk));
        list.append(recipe);
    }
    return QJsonDocument(QJsonObject{{u"recipes"_s, list}}).toJson(QJsonDocument::Compact);
}

// guildJson() indexes this table and Members with literal 7 and 5, so a change in length has to be
// made there too.
inline const char16_t *const Essences[]
    = {u"eisen", u"wild", u"arkan", u"fokus", u"schutz", u"chaos", u"taktik"};
inline const char16_t *const Members[] = {u"Lumen", u"Brakka", u"Sira", u"Tovald", u"Mirelle"};

// The guild with the bookings b{first} … b{last}, the newest (highest) first: donations and
// match shares of the members, a few by former members.
inline QByteArray guildJson(int first, int last)
{
    QJsonArray ledger;
    const QDateTime start(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC);
    // Counts down so the newest booking comes first; with first greater than last the ledger is
    // empty. Bookings lie five minutes apart, so b12 is at 01:00 on the first day.
    for (int n = last; n >= first; --n) {
        const bool former = n % 11 == 0;
        // Every eleventh booking has a null player, standing for a former member. Multiples of
        // three are donations of 10 to 40, the rest match shares of 2 to 6: b33 is a former
        // member's donation of 20 chaos, b34 Mirelle's share of 6 taktik.
        ledger.append(QJsonObject{
            {u"id"_s, u"b%1"_s.arg(n)},
            {u"createdAt"_s, start.addSecs(qint64(n) * 300).toString(Qt::ISODate)},
            {u"player"_s, former ? QJsonValue() : QString::fromUtf16(Members[n % 5])},
            {u"reason"_s, n % 3 ? u"match"_s : u"donation"_s},
            {u"essence"_s, QString::fromUtf16(Essences[n % 7])},
            {u"amount"_s, n % 3 ? 2 + n % 5 : 10 * (1 + n % 4)},
        });
    }
    QJsonArray members;
    for (int m = 0; m < int(std::size(Members)); ++m) {
        // The first member gets p14 and the rank of leader, in line with Player's id and the
        // guild's myRank.
        members.append(QJsonObject{{u"id"_s, u"p%1"_s.arg(14 + m)},
                                   {u"displayName"_s, QString::fromUtf16(Members[m])},
                                   {u"rank"_s, m == 0 ? u"leader"_s : u"member"_s},
                                   {u"lastActiveAt"_s, u"2026-12-01T11:00:00Z"_s}});
    }
    const QJsonObject guild{
        {u"name"_s, u"Die Eisenwacht"_s},
        {u"description"_s, u"Wir halten die Linie."_s},
        {u"members"_s, members},
        {u"maxMembers"_s, 20},
        {u"joinPolicy"_s, u"open"_s},
        {u"myRank"_s, u"leader"_s},
        {u"treasury"_s, QJsonObject{{u"eisen"_s, 1200}, {u"wild"_s, 310}}},
        {u"matchSharePercent"_s, 10},
        {u"requests"_s, QJsonArray()},
        {u"invites"_s, QJsonArray()},
        {u"ledger"_s, ledger},
    };
    return QJsonDocument(QJsonObject{{u"guild"_s, guild}}).toJson(QJsonDocument::Compact);
}

} // namespace BenchData
