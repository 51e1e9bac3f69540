// Renders every screen that exists to PNG files for review, at the start size and at the
// minimum size of the window (and at sizes a scenario adds):  screenshots OUTPUT_FOLDER
// Screens are reached the way a user reaches them: through the real host and application
// root, with an in-memory host bridge and a scripted server.
#include "CharacterTabModel.h"
#include "ClosedPort.h"
#include "FakeHostBridge.h"
#include "FriendsTabModel.h"
#include "GuildTabModel.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "QuickItems.h"
#include "ScriptedHttpServer.h"
#include "SetupScreenModel.h"
#include "TradeFormModel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Takes scenarios from a static table, starts the real application against a fresh in-memory host
// and a scripted HTTP server, waits for the expected screen and saves the window as PNG files, one
// per size. In a scenario, prepare fills the host and the server before the start, act plays the
// user once, and frame runs again after each resize. The JSON constants are the server's answers.
// Control runs from main() through renderScenario() and render() to save(), whose results decide
// the exit code. The helpers that wait for a tab or a step report a timeout on stderr, and the
// picture is still taken.
const QList<QSize> Sizes{{1040, 740}, {420, 560}};

const QByteArray PlayerWithClass
    = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW","classId":"warden"})";
// The null classId is what separates a player who still has to choose: the scenario "class-picker"
// answers with this player and expects Screen::Class.
const QByteArray PlayerWithoutClass
    = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW","classId":null})";
// Three archetypes with several classes each, so the class picker shows grouping, wrapping
// and bars of different lengths.
const QByteArray Catalogue = R"({
  "archetypes": [
    {"id": "tank", "name": "Beschützer"},
    {"id": "fighter", "name": "Kämpfer"},
    {"id": "caster", "name": "Zauberwirker"}
  ],
  "classes": [
    {"id": "warden", "name": "Wächter", "archetype": "tank", "position": "front",
     "mechanic": "Fängt Treffer für die Gruppe ab und wird mit jedem Block zäher.",
     "baseStats": {"hp": 140, "attack": 40, "magic": 10, "defense": 90, "speed": 30}},
    {"id": "bulwark", "name": "Bollwerk", "archetype": "tank", "position": "front",
     "mechanic": "Errichtet Schilde, die Schaden auf Verbündete verteilen.",
     "baseStats": {"hp": 120, "attack": 30, "magic": 40, "defense": 100, "speed": 20}},
    {"id": "duelist", "name": "Duellant", "archetype": "fighter", "position": "middle",
     "mechanic": "Stapelt Schwung bei jedem Treffer auf dasselbe Ziel.",
     "baseStats": {"hp": 90, "attack": 110, "magic": 10, "defense": 50, "speed": 80}},
    {"id": "ranger", "name": "Waldläufer", "archetype": "fighter", "position": "back",
     "mechanic": "Trifft aus der Ferne; bewegte Ziele nehmen mehr Schaden.",
     "baseStats": {"hp": 70, "attack": 100, "magic": 20, "defense": 30, "speed": 110}},
    {"id": "berserker", "name": "Berserker", "archetype": "fighter", "position": "front",
     "mechanic": "Wird stärker, je weniger Leben ihm bleibt.",
     "baseStats": {"hp": 110, "attack": 120, "magic": 0, "defense": 30, "speed": 70}},
    {"id": "mystic", "name": "Mystiker", "archetype": "caster", "position": "back",
     "mechanic": "Sammelt Arkanladungen und entlädt sie auf einmal.",
     "baseStats": {"hp": 60, "attack": 20, "magic": 130, "defense": 30, "speed": 60}},
    {"id": "oracle", "name": "Orakel", "archetype": "caster", "position": "middle",
     "mechanic": "Sieht die nächste Runde voraus und heilt vorab.",
     "baseStats": {"hp": 70, "attack": 10, "magic": 110, "defense": 40, "speed": 50}}
  ]
})";
// The three health answers differ in linkMode, which decides how the setup screen links an
// account. Without it the scenarios stop at the account step, "icon" goes with the link/start and
// link/confirm answers, and "rso" with auth/rso/start.
const QByteArray OpenHealth = R"({"lol":true,"tft":true,"publicUrl":"https://spiel.example.de/"})";
const QByteArray IconHealth = R"({"lol":true,"tft":true,"linkMode":"icon"})";
const QByteArray SignOnHealth = R"({"lol":true,"tft":true,"linkMode":"rso"})";
// Answer to link/start in the scenario "setup-icon"; the confirmation that follows is then refused
// with icon_mismatch, so the picture shows the challenge together with an error.
const QByteArray Challenge
    = R"({"challengeId":"c-1","iconId":7,"iconUrl":"https://ddragon.leagueoflegends.com/cdn/14.1.1/img/profileicon/7.png","expiresInMinutes":10})";
const QByteArray EssenceKinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";
// Every essence of the game, and a player who holds some of them.
const QByteArray AllEssenceKinds = R"({"essences":[
  {"id":"eisen","name":"Eisen","source":"Matches auf der Top-Lane"},
  {"id":"wild","name":"Wildnis","source":"Matches im Dschungel"},
  {"id":"arkan","name":"Arkan","source":"Matches auf der Mid-Lane"},
  {"id":"fokus","name":"Fokus","source":"Matches auf der Bot-Lane"},
  {"id":"schutz","name":"Schutz","source":"Matches als Support"},
  {"id":"chaos","name":"Chaos","source":"ARAM, Arena und andere Modi"},
  {"id":"taktik","name":"Taktik","source":"TFT-Runden"}]})";
// The purse that the prices below are measured against: 124 eisen, 18 wild, 1 arkan and 40 taktik.
// The essences fokus, schutz and chaos are absent from the object, so any price that names one of
// them is out of reach for this player.
const QByteArray PlayerWithEssences = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
  "classId":"warden","restedMatches":2,"lastSyncedAt":"2026-01-01T10:00:00Z",
  "essences":{"eisen":124,"wild":18,"arkan":1,"taktik":40}})";
// Rewards of every kind: League wins and defeats with and without role, TFT places, all chips.
const QByteArray Grants = R"({"grants":[
  {"id":"g1","essence":"eisen","amount":36,"breakdown":{"game":"lol","mode":"SR","role":"TOP",
   "championName":"Garen","minutes":31.5,"formBonus":0.2,"restedApplied":true,
   "outcome":{"kind":"winloss","win":true}}},
  {"id":"g2","essence":"schutz","amount":11,"breakdown":{"game":"lol","mode":"SR",
   "role":"UTILITY","championName":"Lulu","minutes":24.2,"formBonus":0,
   "outcome":{"kind":"winloss","win":false}}},
  {"id":"g3","essence":"taktik","amount":24,"breakdown":{"game":"tft","mode":"TFT","minutes":35,
   "formBonus":0.05,"outcome":{"kind":"placement","placement":2}}},
  {"id":"g4","essence":"chaos","amount":3,"breakdown":{"game":"lol","mode":"ARENA",
   "championName":"Aurelion Sol","minutes":18.7,"softCapApplied":true,
   "outcome":{"kind":"placement","placement":6}}},
  {"id":"g5","essence":"eisen","amount":19,"breakdown":{"game":"lol","mode":"URF",
   "minutes":20,"outcome":{"kind":"winloss","win":true}}}]})";

// The tab "Charakter": a weapon and a helmet worn, three slots empty, and an inventory with
// an item that beats the worn one, one the class cannot wear, one fully upgraded and one
// whose upgrade the player cannot pay.
const QByteArray EquipmentCatalogue = R"({"equipment":{
  "slots":[{"id":"waffe","name":"Waffe"},{"id":"kopf","name":"Kopf"},{"id":"brust","name":"Brust"},
    {"id":"haende","name":"Hände"},{"id":"schmuck","name":"Schmuck"}],
  "rarities":[{"id":"common","name":"Gewöhnlich"},{"id":"uncommon","name":"Ungewöhnlich"},
    {"id":"rare","name":"Selten"},{"id":"epic","name":"Episch"},{"id":"legendary","name":"Legendär"}]}})";
// The total is the sum of the three parts and has to be kept in step by hand: hp is 140 + 14 + 20
// = 174, attack is 40 + 4 + 19 = 63.
const QByteArray SheetStats = R"({
  "fromClass":{"hp":140,"attack":40,"magic":10,"defense":90,"speed":30},
  "fromLevel":{"hp":14,"attack":4,"magic":1,"defense":9,"speed":3},
  "fromEquipment":{"hp":20,"attack":19,"magic":0,"defense":6,"speed":0},
  "total":{"hp":174,"attack":63,"magic":11,"defense":105,"speed":33}})";
// The next upgrade costs 24 eisen and 12 wild, which the purse of 124 and 18 covers, so this is
// the worn item whose upgrade can be paid. The helmet below needs 2 schutz, and the player holds
// none.
const QByteArray WornBlade = R"({"id":"i1","name":"Eisenklinge","rarity":"rare","slot":"waffe",
  "upgrade":2,"stats":{"hp":0,"attack":19,"magic":0,"defense":4,"speed":0},"equipped":true,
  "usable":true,"perk":"Der erste Treffer jeder Runde betäubt kurz.",
  "upgradeCost":{"eisen":24,"wild":12},"salvageValue":{"eisen":30,"wild":14}})";
const QByteArray WornHelmet = R"({"id":"i2","name":"Wachhelm","rarity":"common","slot":"kopf",
  "upgrade":0,"stats":{"hp":20,"attack":0,"magic":0,"defense":4,"speed":0},"equipped":true,
  "usable":true,"upgradeCost":{"eisen":4,"schutz":2},"salvageValue":{"eisen":3,"schutz":1}})";
// The axe i3 is the better weapon, with attack 26 against 19 on the worn blade, but its upgrade
// asks for 20 chaos, which the player lacks. The staff i4 has usable false. The helmet i5 has
// upgradeCost null instead of an object, which stands for no further upgrade at level 5.
const QByteArray CarriedItems = R"([
  {"id":"i3","name":"Sturmaxt","rarity":"epic","slot":"waffe","upgrade":0,
   "stats":{"hp":0,"attack":26,"magic":0,"defense":0,"speed":2},"equipped":false,"usable":true,
   "perk":"Jeder dritte Hieb trifft auch den Nachbarn.",
   "upgradeCost":{"eisen":40,"chaos":20},"salvageValue":{"eisen":22,"chaos":11}},
  {"id":"i4","name":"Runenstab","rarity":"uncommon","slot":"waffe","upgrade":0,
   "stats":{"hp":0,"attack":0,"magic":15,"defense":0,"speed":1},"equipped":false,"usable":false,
   "perk":"Der erste Zauber jeder Runde kostet nichts.",
   "upgradeCost":{"arkan":8,"fokus":4},"salvageValue":{"arkan":5,"fokus":2}},
  {"id":"i5","name":"Wachhelm","rarity":"legendary","slot":"kopf","upgrade":5,
   "stats":{"hp":105,"attack":0,"magic":0,"defense":21,"speed":0},"equipped":false,"usable":true,
   "upgradeCost":null,"salvageValue":{"eisen":120,"schutz":60}},
  {"id":"i6","name":"Lederhandschuhe","rarity":"common","slot":"haende","upgrade":1,
   "stats":{"hp":4,"attack":3,"magic":0,"defense":2,"speed":1},"equipped":false,"usable":true,
   "upgradeCost":{"wild":6,"fokus":3},"salvageValue":{"wild":4,"fokus":2}}])";
// The variants cover both sides of what the player can pay. For the blade, common (10 and 5) and
// uncommon (20 and 10) fit into 124 eisen and 18 wild, while rare already needs 20 wild. The
// helmet lists two rarities instead of five and has no perk, the armour has a single variant with
// a negative speed, and stats that a variant does not change are left out.
const QByteArray Recipes = R"({"recipes":[
  {"baseId":"eisenklinge","name":"Eisenklinge","slot":"waffe",
   "essences":{"primary":"eisen","secondary":"wild"},
   "perk":"Der erste Treffer jeder Runde betäubt kurz.","variants":[
    {"rarity":"common","stats":{"attack":10,"defense":2},"cost":{"eisen":10,"wild":5}},
    {"rarity":"uncommon","stats":{"attack":14,"defense":3},"cost":{"eisen":20,"wild":10}},
    {"rarity":"rare","stats":{"attack":19,"defense":4},"cost":{"eisen":40,"wild":20}},
    {"rarity":"epic","stats":{"attack":26,"defense":5},"cost":{"eisen":80,"wild":40}},
    {"rarity":"legendary","stats":{"attack":35,"defense":7},"cost":{"eisen":160,"wild":80}}]},
  {"baseId":"wachhelm","name":"Wachhelm","slot":"kopf",
   "essences":{"primary":"eisen","secondary":"schutz"},"variants":[
    {"rarity":"common","stats":{"hp":20,"defense":4},"cost":{"eisen":8,"schutz":4}},
    {"rarity":"legendary","stats":{"hp":70,"defense":14},"cost":{"eisen":128,"schutz":64}}]},
  {"baseId":"plattenharnisch","name":"Plattenharnisch","slot":"brust",
   "essences":{"primary":"eisen","secondary":"schutz"},
   "perk":"Hält den ersten Treffer jeder Runde zur Hälfte ab.","variants":[
    {"rarity":"common","stats":{"hp":30,"defense":8,"speed":-1},"cost":{"eisen":12,"schutz":6}}]}]})";

// A sheet at level 7: `worn` holds the members of "equipped", `carried` the inventory array,
// `limit` its size.
QByteArray characterSheet(const QByteArray &worn, const QByteArray &carried, int limit)
{
    // The body is joined from text, so each argument must be valid JSON for its place. `worn`
    // comes without braces, because they are added here, while `carried` brings its own brackets.
    // The empty sheet is therefore "" and "[]", which gives "equipped":{} and "inventory":[].
    return R"({"classId":"warden","level":7,"xpIntoLevel":140,"xpForNext":300,"stats":)"
        + SheetStats + R"(,"equipped":{)" + worn + R"(},"inventory":)" + carried
        + R"(,"inventoryLimit":)" + QByteArray::number(limit) + "}";
}
// Built from the two items above while the program initialises its globals. Within one source file
// that happens from top to bottom, so this line has to stay below WornBlade and WornHelmet; above
// them it would join empty arrays.
const QByteArray BothWorn = R"("waffe":)" + WornBlade + R"(,"kopf":)" + WornHelmet;
// Six pairs of gloves, the most an inventory of six holds.
const QByteArray FullInventory = [] {
    // Run once, by the call right after the lambda, to fill the constant.
    QByteArray list = "[";
    // The count has to equal the limit of 6 that the scenario "character-full" passes to
    // characterSheet(), otherwise the inventory is not exactly full. The comma goes before each
    // item but the first, and %1 becomes the index, so the ids are f0 to f5 and stay distinct.
    for (int i = 0; i < 6; ++i)
        list += (i ? "," : "")
            + QByteArray(R"({"id":"f%1","name":"Lederhandschuhe","rarity":"common","slot":"haende",
  "upgrade":0,"stats":{"hp":4,"attack":3,"defense":2},"equipped":false,"usable":true,
  "upgradeCost":{"wild":6,"fokus":3},"salvageValue":{"wild":3,"fokus":1}})")
                  .replace("%1", QByteArray::number(i));
    return list + "]";
}();

// A time `minutesAgo` before now, as the server writes it; presence is judged on the real clock.
QByteArray ago(int minutesAgo)
{
    // The time is taken in UTC, so the ISO text ends in "Z" and does not depend on the time zone
    // of the machine. The minutes become negative seconds: ago(90) adds -5400. The LL makes the
    // product 64 bits wide, as addSecs() takes it.
    return QDateTime::currentDateTimeUtc()
        .addSecs(-60LL * minutesAgo)
        .toString(Qt::ISODate)
        .toUtf8();
}

// Friends of every presence, one request each way.
QByteArray friendsOverview()
{
    // A function and not a constant, because the times must be fresh when the scenario starts. As
    // a constant they would be fixed at program start and grow older while earlier scenarios
    // render. The three friends were active 3 minutes ago, 200 minutes ago and never (null).
    return R"({"friends":[
  {"id":"p2","displayName":"Lumo","riotId":"Lumo#EUW","lastActiveAt":")"
        + ago(3) + R"("},
  {"id":"p3","displayName":"Oskar der Weise","riotId":"Oskar#TFT","lastActiveAt":")"
        + ago(200) + R"("},
  {"id":"p4","displayName":"Nebelkatze","riotId":"Nebelkatze#1337","lastActiveAt":null}],
 "incoming":[{"id":"p5","displayName":"Kiran","riotId":"Kiran#EUW"}],
 "outgoing":[{"id":"p6","displayName":"Fenn","riotId":"Fenn#EUW"}]})";
}
// With this answer the heading stays at "Freunde (0)", the very text openFriends() waits to see
// replaced, so the scenario "friends-empty" does not use that helper.
const QByteArray NoFriends = R"({"friends":[],"incoming":[],"outgoing":[]})";

// The browser's answers: an invitation, one open request, and results of every kind.
const QByteArray GuildInvites = R"({"invites":[{"guildId":"g3","name":"Schattenbund",
  "description":"Wer zu uns gehört, wird gefragt."}],"requests":[{"guildId":"g2","name":"Sternenzirkel"}]})";
// One guild for each case of joining: open with room (3 of 20), on request and already asked (g2),
// by invitation (g3), open but full (3 of 3), and on request without an open one (g5). Two
// descriptions are empty, to show a row without text.
const QByteArray GuildResults = R"({"guilds":[
  {"id":"g1","name":"Die Eisenwacht","description":"Wir halten die Linie. Jeder ist willkommen.",
   "members":3,"maxMembers":20,"joinPolicy":"open"},
  {"id":"g2","name":"Sternenzirkel","description":"Ruhige Runden, viel TFT. Anfrage genügt.",
   "members":2,"maxMembers":20,"joinPolicy":"request"},
  {"id":"g3","name":"Schattenbund","description":"","members":1,"maxMembers":20,"joinPolicy":"invite"},
  {"id":"g4","name":"Volles Haus","description":"Klein, fein und voll.","members":3,"maxMembers":3,
   "joinPolicy":"open"},
  {"id":"g5","name":"Nachtwache","description":"","members":5,"maxMembers":20,"joinPolicy":"request"}]})";

// The player's guild seen with `rank`: four members of every rank, a join request, an open
// invitation and a ledger with every kind of booking.
QByteArray guildSeenAs(const QByteArray &rank, bool withLedger = true)
{
    // `rank` goes into the JSON twice, as myRank and as the rank of Ayla, who is the player p1, so
    // the two cannot disagree. Brakka takes the lead unless the player has it: for "leader" he
    // becomes an officer, for "officer" or "member" he is the leader, which leaves exactly one
    // leader. Without a ledger the array is written empty. The bookings run from newest to oldest,
    // one has no player (null), and the negative amount is a payment out of the treasury.
    return R"({"guild":{"name":"Die Eisenwacht","description":"Wir halten die Linie. Jeder ist willkommen.",
  "maxMembers":20,"joinPolicy":"open","myRank":")"
        + rank + R"(","matchSharePercent":10,
  "treasury":{"eisen":1240,"wild":85,"taktik":7},
  "members":[
    {"id":"p7","displayName":"Brakka","rank":")"
        + (rank == "leader" ? "officer" : "leader") + R"(","lastActiveAt":")" + ago(2) + R"("},
    {"id":"p1","displayName":"Ayla","rank":")"
        + rank + R"(","lastActiveAt":")" + ago(0) + R"("},
    {"id":"p8","displayName":"Sira","rank":"officer","lastActiveAt":")"
        + ago(90) + R"("},
    {"id":"p9","displayName":"Tovald","rank":"member","lastActiveAt":null}],
  "requests":[{"playerId":"p10","displayName":"Runa"}],
  "invites":[{"displayName":"Fenn"},{"displayName":"Ilka"}],
  "ledger":[)"
        + (withLedger ? QByteArray(
               R"(
    {"id":"l4","createdAt":")"
               + ago(4) + R"(","player":"Ayla","reason":"donation","essence":"eisen","amount":50},
    {"id":"l3","createdAt":")"
               + ago(75) + R"(","player":"Sira","reason":"match","essence":"wild","amount":3},
    {"id":"l2","createdAt":")"
               + ago(2000) + R"(","player":null,"reason":"match","essence":"taktik","amount":2},
    {"id":"l1","createdAt":")"
               + ago(4000)
               + R"(","player":"Brakka","reason":"boss","essence":"eisen","amount":-120})")
                      : QByteArray())
        + "]}}";
}

// What a scenario prepares before the host starts: saved settings and the server's answers.
struct Stage {
    // References, not owners: renderScenario() creates both objects and runs prepare while it
    // still holds them. A prepare callback must not keep the stage, since it lives in that
    // function's frame.
    FakeHostBridge &host;
    ScriptedHttpServer &server;

    // Address and token together make a saved session. The insert replaces the whole settings
    // file, so a later call with another address wins.
    void saveSession(const QString &serverUrl)
    {
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, serverUrl}});
        host.credential = u"screenshot-token"_s;
    }
    // No saved session; the address field points at the scripted server.
    void offerServer(const QByteArray &health)
    {
        // The address is saved without a credential, which is what keeps the application on the
        // setup screen. CheckServer then reads the health answer scripted on the next line.
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, health));
    }
    // A player with a class on the main screen, with `grants` pending and public pages.
    void answerMain(const QByteArray &grants)
    {
        // Saves the session and scripts five answers. The character, friends and guild variants
        // below call this first and add the answers of their own tab, so a change here reaches all
        // scenarios that open the main screen.
        saveSession(server.baseUrl());
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, PlayerWithEssences));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, AllEssenceKinds));
        server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, grants));
        server.script("GET", u"/health"_s, ScriptedAnswer::json(200, OpenHealth));
    }
    // The main screen as in answerMain(), and the character tab's three answers.
    void answerCharacter(const QByteArray &sheet)
    {
        // The pending grants are the full set, although the pictures show another tab; the main
        // screen still has to load before the tab can be chosen.
        answerMain(Grants);
        server.script("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, sheet));
        server.script("GET", u"/v1/content/equipment"_s,
                      ScriptedAnswer::json(200, EquipmentCatalogue));
        server.script("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(200, Recipes));
    }
    // The main screen as in answerMain(), and the friends tab's overview.
    void answerFriends(const QByteArray &overview)
    {
        answerMain(Grants);
        server.script("GET", u"/v1/me/friends"_s, ScriptedAnswer::json(200, overview));
    }
    // The main screen as in answerMain(), and the guild tab's answers: `guild` for the
    // player's guild, the browser's lists for a player without one.
    void answerGuild(const QByteArray &guild)
    {
        answerMain(Grants);
        server.script("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guild));
        server.script("GET", u"/v1/me/guild-invites"_s, ScriptedAnswer::json(200, GuildInvites));
        server.script("GET", u"/v1/guilds"_s, ScriptedAnswer::json(200, GuildResults));
    }
    // Scripts the answers only. The caller has to save the session itself, as "class-picker" does,
    // or the application has no credential to start with.
    void answerSession(const QByteArray &player)
    {
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, player));
        server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, EssenceKinds));
    }
};

// An aggregate filled by position, so the order of the fields is part of the table below: a
// scenario that needs frame or sizes but no act writes {} in the gap. An empty function counts as
// false and is skipped. The name becomes part of the file name, so it has to be unique, or one
// scenario overwrites the pictures of another.
struct Scenario {
    QString name;
    AppRoot::Screen screen;
    std::function<void(Stage &)> prepare;
    // What the user does on the shown screen before the picture is taken.
    std::function<void(QQuickWindow *)> act = {};
    // What is done again at each window size before its picture (scrolling, say).
    std::function<void(QQuickWindow *)> frame = {};
    // Window sizes to show besides the two of every screen.
    QList<QSize> sizes = {};
};

// Either side of the width where the character tab puts hero and equipment side by side.
const QList<QSize> CharacterSizes{{820, 740}, {821, 740}};

// The setup screen's model, to walk through its steps as the buttons would.
SetupScreenModel *setupOf(QQuickWindow *window)
{
    // Searches the whole object tree below the window and gives null when there is no such model.
    // The callers use the result without a test, so they may run only while the setup screen is
    // shown, which renderScenario() has waited for.
    return window->findChild<SetupScreenModel *>();
}

// Checks the scripted server and gives consent: the account step.
void toAccount(QQuickWindow *window)
{
    // The check goes over HTTP, so its result arrives later. qWaitFor() keeps the event loop
    // running for up to 5 seconds until the step changes; a blocking wait would stop the answer
    // from ever being handled. The fields are filled only after that, so the account step is there
    // to take them.
    SetupScreenModel *setup = setupOf(window);
    setup->perform(SetupScreenModel::Action::CheckServer);
    if (!QTest::qWaitFor([setup] { return setup->step() == SetupScreenModel::Step::Account; },
                         5000))
        std::fprintf(stderr, "account step not reached\n");
    setup->setConsent(true);
    setup->setRiotIdText(u"Lumo#EUW"_s);
    setup->setDisplayNameText(u"Lumo"_s);
}

void performAndSettle(QQuickWindow *window, SetupScreenModel::Action action)
{
    // Two outcomes count as settled: a message, which is how a refused request shows, or the
    // sign-on step. The message has to be empty before the call, or the wait ends at once on the
    // old text. An action that succeeds in another way, such as Link with an icon challenge,
    // matches neither and would run into the timeout.
    SetupScreenModel *setup = setupOf(window);
    setup->perform(action);
    const bool settled = QTest::qWaitFor(
        [setup] {
            return !setup->message().isEmpty() || setup->step() == SetupScreenModel::Step::Rso;
        },
        5000);
    if (!settled)
        std::fprintf(stderr, "the action did not settle\n");
}

// Scrolls the main screen's page so that the item `name` is at the top (or as far as the page
// goes).
void scrollMainTo(QQuickWindow *window, const QString &name)
{
    // Both items are searched by name from the content item of the window. If either is not found,
    // the page keeps its position and the picture is taken unscrolled.
    QQuickItem *page = QuickItems::find(window->contentItem(), u"mainPage"_s);
    QQuickItem *item = QuickItems::find(window->contentItem(), name);
    if (!page || !item) {
        std::fprintf(stderr, "%s not found\n", qPrintable(name));
        return;
    }
    // The position is measured against the content item, which moves along with the scrolling, so
    // the result does not depend on how far the page was scrolled before. That matters because the
    // function runs again at each window size.
    auto *content = page->property("contentItem").value<QQuickItem *>();
    const qreal most = page->property("contentHeight").toReal() - page->height();
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y() - 20;
    // The 20 pixels leave a margin above the item. With content 1200 high in a page of 500, the
    // furthest position is 700: an item at 900 gives 880 and is cut to 700, one at 10 gives -10
    // and becomes 0. If the content is shorter than the page, `most` is negative; the inner max()
    // raises it to 0, because std::clamp() requires a lower bound that is not above the upper one.
    page->setProperty("contentY", std::clamp(top, 0.0, std::max(0.0, most)));
}

// Scrolls the select list `name` into sight and opens it.
void openSelectList(QQuickWindow *window, const QString &name)
{
    // Scrolling comes first and is given 100 ms, so the list opens next to the field in its final
    // place.
    scrollMainTo(window, name);
    QTest::qWait(100);
    QQuickItem *field = QuickItems::find(window->contentItem(), name);
    // The popup is reached through the property of the control and opened by name, so no private
    // type of the controls is needed. A field that is not found and a field without a popup end in
    // the same message.
    if (auto *popup = field ? field->property("popup").value<QObject *>() : nullptr)
        QMetaObject::invokeMethod(popup, "open");
    else
        std::fprintf(stderr, "no select list %s\n", qPrintable(name));
}

// Switches the main screen to the tab "Charakter" and waits until it has loaded.
void openCharacter(QQuickWindow *window)
{
    // The tab is chosen through the model, without a click, so the call works at any window size.
    window->findChild<MainScreenModel *>()->selectTab(u"character"_s);
    const bool loaded = QTest::qWaitFor(
        [window] {
            // The tab's model is searched again on each poll, because it need not exist yet when
            // the wait begins. A pointer taken once before the wait could stay null for good.
            auto *tab = window->findChild<CharacterTabModel *>();
            return tab && tab->loaded();
        },
        5000);
    if (!loaded)
        std::fprintf(stderr, "the character tab did not load\n");
}

// Switches the main screen to the tab `tab` and waits until `loaded` holds.
void openTab(QQuickWindow *window, const QString &tab, const std::function<bool()> &loaded)
{
    // `loaded` is called again and again until it holds or 5 seconds are over, so it must cope
    // with a tab whose model does not exist yet; both callers test the pointer first.
    window->findChild<MainScreenModel *>()->selectTab(tab);
    if (!QTest::qWaitFor(loaded, 5000))
        std::fprintf(stderr, "the tab %s did not load\n", qPrintable(tab));
}

void openFriends(QQuickWindow *window)
{
    // An idle model alone is not enough, since it is also idle before the request goes out. The
    // heading settles it: the scripted overview has three friends, so any text other than "Freunde
    // (0)" means that the answer has arrived.
    openTab(window, u"friends"_s, [window] {
        auto *tab = window->findChild<FriendsTabModel *>();
        return tab && !tab->busy() && tab->friendsHeading() != u"Freunde (0)"_s;
    });
    QTest::qWait(300);
}

void openGuild(QQuickWindow *window)
{
    // The guild model reports by itself when it has loaded, for a guild as well as for the
    // browser, so no text has to be compared here.
    openTab(window, u"guild"_s, [window] {
        auto *tab = window->findChild<GuildTabModel *>();
        return tab && tab->loaded();
    });
}

const QList<Scenario> &scenarios()
{
    // Built on the first call, which comes from main() after all constants above are ready, and
    // kept for the rest of the run. The answers inside the prepare callbacks are put together
    // later, when a scenario starts, so the times from ago() are counted from that moment.
    static const QList<Scenario> all{
        {u"loading"_s, AppRoot::Screen::Loading,
         [](Stage &stage) {
             // A saved session makes the application contact the server at the start. No path is
             // scripted, so each request falls to the default answer, which never comes, and the
             // loading screen stays up long enough for its picture.
             stage.saveSession(stage.server.baseUrl());
             stage.server.setDefaultAnswer(ScriptedAnswer::neverAnswer());
         }},
        {u"setup"_s, AppRoot::Screen::Setup, [](Stage &) {}},
        {u"setup-error"_s, AppRoot::Screen::Setup,
         [](Stage &stage) { stage.saveSession(closedServerUrl()); }},
        {u"setup-account"_s, AppRoot::Screen::Setup,
         [](Stage &stage) { stage.offerServer(OpenHealth); }, toAccount},
        {u"setup-account-error"_s, AppRoot::Screen::Setup,
         [](Stage &stage) {
             // The server is accepted first and refuses the Riot ID afterwards; performAndSettle()
             // then ends on the message that the 404 brings.
             stage.offerServer(IconHealth);
             stage.server.script("POST", u"/v1/players/link/start"_s,
                                 ScriptedAnswer::json(404, R"({"error":"riot_id_not_found"})"));
         },
         [](QQuickWindow *window) {
             toAccount(window);
             performAndSettle(window, SetupScreenModel::Action::Link);
         }},
        {u"setup-account-signon"_s, AppRoot::Screen::Setup,
         [](Stage &stage) { stage.offerServer(SignOnHealth); }, toAccount},
        {u"setup-icon"_s, AppRoot::Screen::Setup,
         [](Stage &stage) {
             stage.offerServer(IconHealth);
             stage.server.script("POST", u"/v1/players/link/start"_s,
                                 ScriptedAnswer::json(200, Challenge));
             stage.server.script("POST", u"/v1/players/link/confirm"_s,
                                 ScriptedAnswer::json(400, R"({"error":"icon_mismatch"})"));
         },
         [](QQuickWindow *window) {
             toAccount(window);
             // A plain pause follows this action instead of performAndSettle(), because a
             // successful start brings the challenge and no message. The refused confirmation does
             // bring one, so the second action can wait for it.
             setupOf(window)->perform(SetupScreenModel::Action::Link);
             QTest::qWait(300);
             performAndSettle(window, SetupScreenModel::Action::ConfirmIcon);
         }},
        {u"setup-signon"_s, AppRoot::Screen::Setup,
         [](Stage &stage) {
             stage.offerServer(SignOnHealth);
             stage.server.script(
                 "POST", u"/v1/auth/rso/start"_s,
                 ScriptedAnswer::json(200, R"({"state":"s","url":"https://riot.example/"})"));
             // Only the start of the sign-on is scripted. Whatever the application asks for after
             // that gets no reply, so the screen is still waiting for the sign-on when the picture
             // is taken.
             stage.server.setDefaultAnswer(ScriptedAnswer::neverAnswer());
         },
         [](QQuickWindow *window) {
             toAccount(window);
             performAndSettle(window, SetupScreenModel::Action::SignOn);
         }},
        {u"class-picker"_s, AppRoot::Screen::Class,
         [](Stage &stage) {
             stage.saveSession(stage.server.baseUrl());
             stage.answerSession(PlayerWithoutClass);
         }},
        {u"main"_s, AppRoot::Screen::Main, [](Stage &stage) { stage.answerMain(Grants); }},
        {u"main-chronicle"_s,
         AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerMain(Grants); },
         {},
         [](QQuickWindow *window) { scrollMainTo(window, u"totalsLine"_s); }},
        {u"main-footer"_s,
         AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerMain(Grants); },
         {},
         [](QQuickWindow *window) { scrollMainTo(window, u"serverLine"_s); }},
        {u"main-empty"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerMain(R"({"grants":[]})"); }},
        {u"main-trade"_s, AppRoot::Screen::Main, [](Stage &stage) { stage.answerMain(Grants); },
         [](QQuickWindow *window) {
             MainScreenModel *main = window->findChild<MainScreenModel *>();
             main->setTradeOpen(true);
             // The model of the form is looked up only after this pause, which gives the form time
             // to be created once it is opened; the result is used without a test.
             QTest::qWait(100);
             TradeFormModel *trade = window->findChild<TradeFormModel *>();
             trade->setSource(u"eisen"_s);
             trade->setTarget(u"arkan"_s);
             // 10 of the 124 eisen the player holds, with source and target different, so the form
             // is shown filled in and within the purse.
             trade->setAmountText(u"10"_s);
         }},
        {u"main-trade-form"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerMain(Grants); },
         [](QQuickWindow *window) {
             window->findChild<MainScreenModel *>()->setTradeOpen(true);
             QTest::qWait(100);
             // A source and no target yet: the form is not valid.
             window->findChild<TradeFormModel *>()->setSource(u"taktik"_s);
         },
         [](QQuickWindow *window) { scrollMainTo(window, u"tradeForm"_s); }},
        {u"main-trade-list"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerMain(Grants); },
         [](QQuickWindow *window) {
             // The form is opened once here, while the list is opened in the frame step, because
             // the scrolling and the position of the list depend on the window size.
             window->findChild<MainScreenModel *>()->setTradeOpen(true);
             QTest::qWait(100);
         },
         [](QQuickWindow *window) { openSelectList(window, u"sourceField"_s); }},
        {u"main-error"_s, AppRoot::Screen::Main,
         [](Stage &stage) {
             // The main screen loads normally and only the sync fails. The pause that
             // renderScenario() makes after act leaves time for the 502 to be reported on the
             // screen.
             stage.answerMain(Grants);
             stage.server.script("POST", u"/v1/me/sync"_s, ScriptedAnswer::json(502, ""));
         },
         [](QQuickWindow *window) {
             window->findChild<MainScreenModel *>()->perform(MainScreenModel::Action::Sync);
         }},
        {u"character"_s,
         AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerCharacter(characterSheet(BothWorn, CarriedItems, 20)); },
         openCharacter,
         {},
         CharacterSizes},
        {u"character-inventory"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerCharacter(characterSheet(BothWorn, CarriedItems, 20)); },
         openCharacter, [](QQuickWindow *window) { scrollMainTo(window, u"inventoryPanel"_s); }},
        {u"character-forge"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerCharacter(characterSheet(BothWorn, CarriedItems, 20)); },
         openCharacter, [](QQuickWindow *window) { scrollMainTo(window, u"forgePanel"_s); }},
        {u"character-empty"_s,
         AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerCharacter(characterSheet("", "[]", 20)); },
         openCharacter,
         {},
         CharacterSizes},
        {u"character-full"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerCharacter(characterSheet(BothWorn, FullInventory, 6)); },
         openCharacter, [](QQuickWindow *window) { scrollMainTo(window, u"forgePanel"_s); },
         CharacterSizes},
        {u"friends"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerFriends(friendsOverview()); }, openFriends},
        {u"friends-empty"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerFriends(NoFriends); },
         [](QQuickWindow *window) {
             window->findChild<MainScreenModel *>()->selectTab(u"friends"_s);
             // A fixed pause, since the heading for no friends reads the same before and after the
             // answer and so cannot show that it has arrived.
             QTest::qWait(500);
         }},
        {u"guild-loading"_s, AppRoot::Screen::Main,
         [](Stage &stage) {
             stage.answerGuild(R"({"guild":null})");
             // answerGuild() has already scripted an answer for this path, so the failure goes in
             // through rescript() and has to come after that call.
             stage.server.rescript("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(502, ""));
         },
         [](QQuickWindow *window) {
             // openGuild() is not used here: it waits for a loaded tab, and this scenario is about
             // one whose main request fails.
             window->findChild<MainScreenModel *>()->selectTab(u"guild"_s);
             QTest::qWait(500);
         }},
        {u"guild-browser"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(R"({"guild":null})"); }, openGuild},
        {u"guild-browser-found"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(R"({"guild":null})"); }, openGuild,
         [](QQuickWindow *window) { scrollMainTo(window, u"foundPanel"_s); }},
        {u"guild-leader"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("leader")); }, openGuild},
        {u"guild-leader-members"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("leader")); }, openGuild,
         [](QQuickWindow *window) { scrollMainTo(window, u"invitationPanel"_s); }},
        {u"guild-leader-settings"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("leader")); },
         [](QQuickWindow *window) {
             // The guild has to be there before the settings are opened, since openSettings() is
             // called on the tab's model at once and without a test for null.
             openGuild(window);
             window->findChild<GuildTabModel *>()->openSettings();
         }},
        {u"guild-treasury"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("leader")); },
         [](QQuickWindow *window) {
             openGuild(window);
             window->findChild<GuildTabModel *>()->chooseDonation(0);
         },
         [](QQuickWindow *window) { scrollMainTo(window, u"treasuryPanel"_s); }},
        {u"guild-donation-list"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("leader")); }, openGuild,
         [](QQuickWindow *window) { openSelectList(window, u"donationEssence"_s); }},
        {u"guild-officer"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("officer")); }, openGuild,
         [](QQuickWindow *window) { scrollMainTo(window, u"membersPanel"_s); }},
        {u"guild-member"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("member", false)); }, openGuild,
         [](QQuickWindow *window) { scrollMainTo(window, u"membersPanel"_s); }},
        {u"guild-ledger"_s, AppRoot::Screen::Main,
         [](Stage &stage) { stage.answerGuild(guildSeenAs("leader")); }, openGuild,
         [](QQuickWindow *window) { scrollMainTo(window, u"ledgerPanel"_s); }},
    };
    // The list is static, so the reference stays valid after the return.
    return all;
}

bool save(QQuickWindow *window, const QString &folder, const QString &name)
{
    // The size comes from the window itself and not from the scenario, so the name tells what was
    // really drawn, for example "screenshots/main-1040x740.png". The folder must already exist,
    // because saving an image does not create one; main() takes care of that.
    const QString path
        = u"%1/%2-%3x%4.png"_s.arg(folder, name).arg(window->width()).arg(window->height());
    const bool saved = window->grabWindow().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

bool render(QQuickWindow *window, const QString &folder, const Scenario &scenario)
{
    bool ok = true;
    // The two common sizes come first, then those of the scenario: "character" yields 1040x740,
    // 420x560, 820x740 and 821x740. What act did is not repeated, so its state has to last through
    // all of them.
    for (const QSize &size : Sizes + scenario.sizes) {
        window->resize(size);
        QTest::qWait(150); // layouts settle over a few frames
        if (scenario.frame) {
            // Runs after the resize has settled, because a new width moves the items and changes
            // how far the page can scroll. The second pause lets the scrolled view or an opened
            // list be drawn.
            scenario.frame(window);
            QTest::qWait(150);
        }
        // save() stands on the left of && on purpose: the other way round, one failed picture
        // would keep the remaining sizes from being saved.
        ok = save(window, folder, scenario.name) && ok;
    }
    return ok;
}

bool renderScenario(const Scenario &scenario, const QString &folder)
{
    // Server and host are new for each scenario, so no answers or settings carry over. The server
    // is declared before the application and is therefore destroyed after it, so it is still there
    // while the application shuts down.
    ScriptedHttpServer server;
    auto host = std::make_unique<FakeHostBridge>();
    Stage stage{*host, server};
    scenario.prepare(stage);
    // Ownership of the bridge passes to the application and `host` is null from here on, so the
    // stage has to be prepared before this line.
    Host app(std::move(host));
    if (const QString failure = app.start(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return false;
    }
    // Checks that the prepared answers led to the intended screen. If not, no picture is written
    // for this scenario and the run counts as failed, while main() goes on with the next one.
    if (!QTest::qWaitFor([&] { return app.appRoot().screen() == scenario.screen; }, 10000)) {
        std::fprintf(stderr, "%s: screen not reached\n", qPrintable(scenario.name));
        return false;
    }
    QTest::qWait(300); // a failed connection may still be reported
    // Only now is it certain that the expected screen is up, which the act callbacks rely on when
    // they fetch its model.
    if (scenario.act) {
        scenario.act(app.mainWindow());
        QTest::qWait(300);
    }
    return render(app.mainWindow(), folder, scenario);
}

bool renderThemeSample(const QString &folder)
{
    // A view of its own, without host or server, since the sample is a single QML file from the
    // resources.
    QQuickView view;
    // The import path has to be set before the source, because the imports are resolved while the
    // file loads.
    view.engine()->addImportPath(u"qrc:/"_s);
    // The window takes the size of the sample's root item, so there is one picture at that size
    // and the common sizes do not apply.
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(u"qrc:/Vantorel/Samples/ThemeSample.qml"_s));
    // A QML error or an import that is not found leaves the view in another state; this ends in a
    // failed run instead of an empty picture.
    if (view.status() != QQuickView::Ready)
        return false;
    view.show();
    QTest::qWait(300);
    return save(&view, folder, u"theme-sample"_s);
}

} // namespace

// Pulls the statically linked QML plugin into the program; without a reference to it the linker
// may leave it out, and the sample's module would not be found. It stands outside the unnamed
// namespace because it refers to symbols that the plugin defines.
Q_IMPORT_QML_PLUGIN(Vantorel_SamplesPlugin)

int main(int argc, char *argv[])
{
    // The application object has to exist before any window, and its argument list is what the
    // lines below read.
    QApplication app(argc, argv);
    Host::configureApplication();
    // The folder defaults to "screenshots", relative to the working directory, and is created with
    // its parents if needed.
    const QString folder = app.arguments().value(1, u"screenshots"_s);
    QDir().mkpath(folder);

    bool ok = true;
    // A second argument renders only the scenarios whose name starts with it.
    const QString only = app.arguments().value(2);
    for (const Scenario &scenario : scenarios()) {
        // Without a second argument `only` is empty, and each name starts with the empty text, so
        // all scenarios run. The match is by prefix: "guild-leader" also renders
        // "guild-leader-members" and "guild-leader-settings".
        if (scenario.name.startsWith(only))
            ok = renderScenario(scenario, folder) && ok;
    }
    // The theme sample is no scenario and has no name to match, so it belongs to the full run
    // only.
    if (only.isEmpty())
        ok = renderThemeSample(folder) && ok;
    // The result is 1 as soon as one screen was not reached or one file was not written. Timeouts
    // inside the act and frame helpers appear on stderr but do not change it.
    return ok ? 0 : 1;
}
