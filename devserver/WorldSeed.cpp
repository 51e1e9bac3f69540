/*
 * Builds the starting state from two fixed tables: first the players, then the guilds, whose
 * member lists point into the player table. Ages, experience, essences and bookings come from one
 * generator started with `seed`. The draws happen in a fixed order, so adding, removing or moving
 * one shifts the values drawn after it.
 */
#include "WorldSeed.h"

#include <random>

using namespace Qt::StringLiterals;

namespace WorldSeed {

namespace {

// One row of the player table. Guilds refer to rows by position, so a row inserted in the middle
// gives the guilds below other members; new rows belong at the end.
struct SeededPlayer {
    const char16_t *gameName;
    const char16_t *tagLine;
    const char16_t *displayName;
    const char16_t *persona;
    bool online;
    const char16_t *classId;
};

// friendly: accepts requests and invitations after a short while; social: as friendly,
// and greets newcomers; shy: never answers.
constexpr SeededPlayer Players[] = {
    {u"Lumo", u"EUW", u"Lumo", u"friendly", true, u"waldlaeufer"},
    {u"Kiran", u"EUW", u"Kiran", u"social", true, u"berserker"},
    {u"Nebelkatze", u"1337", u"Nebelkatze", u"shy", false, u"elementarist"},
    {u"Brakka", u"EUNE", u"Brakka", u"friendly", false, u"waechter"},
    {u"Sira", u"EUW", u"Sira", u"friendly", true, u"runenweber"},
    {u"Tovald", u"DE1", u"Tovald", u"shy", false, u"klingentaenzer"},
    {u"Mirelle", u"EUW", u"Mirelle", u"friendly", true, u"lichtbringer"},
    {u"Oskar", u"TFT", u"Oskar der Weise", u"shy", false, u"runenweber"},
    {u"Yara", u"EUW", u"Yara", u"social", true, u"schattenklinge"},
    {u"Fenn", u"EUW", u"Fenn", u"friendly", true, u"waldlaeufer"},
    {u"Runa", u"NORD", u"Runa", u"friendly", false, u"waechter"},
    {u"Grimbart", u"EUW", u"Grimbart", u"shy", false, u"berserker"},
    {u"Ilka", u"EUW", u"Ilka", u"shy", false, u"elementarist"},
};

// One row of the guild table. create() takes the member list as it stands: each index must exist
// in Players, and the number of members has to fit maxMembers.
struct SeededGuild {
    const char16_t *name;
    const char16_t *description;
    const char16_t *joinPolicy;
    int maxMembers;
    // Indexes into Players; the first leads, the second is an officer.
    std::initializer_list<int> members;
};

// For example, {3, 4, 5} makes Brakka the leader, Sira an officer and Tovald a member. The last
// guild has three members and a limit of 3, so it starts full.
const SeededGuild Guilds[] = {
    {u"Die Eisenwacht", u"Wir halten die Linie. Jeder ist willkommen.", u"open", 20, {3, 4, 5}},
    {u"Sternenzirkel", u"Ruhige Runden, viel TFT. Anfrage genügt.", u"request", 20, {6, 7}},
    {u"Schattenbund", u"Wer zu uns gehört, wird gefragt.", u"invite", 20, {8}},
    {u"Volles Haus", u"Klein, fein und voll.", u"open", 3, {2, 11, 12}},
};

} // namespace

GameState create(const Content &content, const QDateTime &now, quint64 seed)
{
    std::mt19937_64 random(seed);
    auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    GameState state;
    for (const SeededPlayer &seeded : Players) {
        PlayerRecord player;
        player.id = state.newId(u'p');
        player.gameName = QString::fromUtf16(seeded.gameName);
        player.tagLine = QString::fromUtf16(seeded.tagLine);
        player.displayName = QString::fromUtf16(seeded.displayName);
        player.persona = QString::fromUtf16(seeded.persona);
        player.online = seeded.online;
        player.classId = QString::fromUtf16(seeded.classId);
        // Created 20 to 90 days ago. Absent players were last active 90 to 8640 minutes ago, at
        // most six days, so activity never comes before creation.
        player.createdAt = now.addDays(-between(20, 90));
        // Those not always around were last seen hours to days ago.
        player.lastActiveAt
            = seeded.online ? now : now.addSecs(qint64(-60) * between(90, 6 * 24 * 60));
        player.xp = between(200, 4000);
        for (const EssenceDef &essence : content.essences())
            player.essences.insert(essence.id, between(0, 120));
        state.players.append(player);
    }

    // Needs the finished player list, since members are looked up there by their index to get
    // their ids.
    for (const SeededGuild &seeded : Guilds) {
        GuildRecord guild;
        guild.id = state.newId(u'g');
        guild.name = QString::fromUtf16(seeded.name);
        guild.description = QString::fromUtf16(seeded.description);
        guild.joinPolicy = QString::fromUtf16(seeded.joinPolicy);
        guild.maxMembers = seeded.maxMembers;
        guild.createdAt = now.addDays(-between(30, 120));
        int position = 0;
        for (const int index : seeded.members) {
            const QString rank = position == 0 ? u"leader"_s
                : position == 1                ? u"officer"_s
                                               : u"member"_s;
            const QString playerId = state.players.at(index).id;
            // Members join one day apart, the leader on the day of creation, and each booking
            // below follows a day after its member joined.
            guild.members.append({playerId, rank, guild.createdAt.addDays(position)});
            // A few bookings, so the ledger is not empty on first sight.
            const EssenceDef &essence = content.essences().at(between(0, 6));
            const qint64 amount = between(5, 40);
            // Treasury and ledger receive the same amount and so agree. Two members may draw the
            // same essence, which is why it is added: 12 and 30 leave 42.
            guild.treasury[essence.id] += amount;
            guild.ledger.append({state.newId(u'l'), guild.createdAt.addDays(position + 1), playerId,
                                 u"donation"_s, essence.id, amount});
            ++position;
        }
        state.guilds.append(guild);
    }
    return state;
}

} // namespace WorldSeed
