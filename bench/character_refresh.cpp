// Reload to frame on the tab "Charakter": the real host and window (offscreen, software
// rendering) against a scripted server; the time from CharacterTabModel::loadCharacter() to the
// first frame swapped after the tab took the new sheet, with 10 and with 500 items in the
// inventory. Each reload adds or removes the newest item, so every one really changes the list;
// the page is scrolled to the end of the inventory, so the frame draws that change.
//
// The main screen's refresh loop runs on the real clock and refreshes on its own only after a
// minute; the whole run stays well below that, and a stray request spoils the run.
#include "CharacterTabModel.h"
#include "Detached.h"
#include "FakeHostBridge.h"
#include "FrameTiming.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "ScriptedHttpServer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using FrameTiming::medianOf;
using FrameTiming::spinFor;
using FrameTiming::spinUntil;
using FrameTiming::Timing;

const QByteArray Player = R"({"id":"p14","displayName":"Lumen","riotId":"Lumen#EUW",
    "classId":"waechter","restedMatches":3,"lastSyncedAt":"2025-06-01T11:58:00Z",
    "essences":{"eisen":120,"wild":40,"arkan":75,"fokus":10,"schutz":0,"chaos":33,"taktik":8}})";
const QByteArray Catalogue = R"({"archetypes":[{"id":"kaempfer","name":"Kämpfer"}],
    "classes":[{"id":"waechter","name":"Wächter","archetype":"kaempfer","position":"front",
    "mechanic":"Fängt den ersten Treffer jeder Runde für den schwächsten Verbündeten ab.",
    "baseStats":{"hp":120,"attack":8,"magic":2,"defense":14,"speed":4}}]})";
const QByteArray Kinds = R"({"essences":[
    {"id":"eisen","name":"Eisen","source":"Matches auf der Top-Lane"},
    {"id":"wild","name":"Wildnis","source":"Matches im Dschungel"},
    {"id":"arkan","name":"Arkan","source":"Matches auf der Mid-Lane"},
    {"id":"fokus","name":"Fokus","source":"Matches auf der Bot-Lane"},
    {"id":"schutz","name":"Schutz","source":"Matches als Support"},
    {"id":"chaos","name":"Chaos","source":"ARAM, Arena und andere Modi"},
    {"id":"taktik","name":"Taktik","source":"TFT-Runden"}]})";
const QByteArray Grants = R"({"grants":[{"id":"g1","essence":"eisen","amount":20,
    "breakdown":{"game":"lol","mode":"SR","role":"TOP","championName":"Garen","minutes":31,
    "formBonus":0.1,"restedApplied":true,"softCapApplied":false,
    "outcome":{"kind":"winloss","win":true}},"arrivedAt":"2025-06-01T11:40:00Z"}]})";
const QByteArray Equipment = R"({"equipment":{
    "slots":[{"id":"waffe","name":"Waffe"},{"id":"kopf","name":"Kopf"},
             {"id":"brust","name":"Brust"},{"id":"haende","name":"Hände"},
             {"id":"schmuck","name":"Schmuck"}],
    "rarities":[{"id":"common","name":"Gewöhnlich"},{"id":"uncommon","name":"Ungewöhnlich"},
                {"id":"rare","name":"Selten"},{"id":"epic","name":"Episch"},
                {"id":"legendary","name":"Legendär"}]}})";

// What the items are made of: a base per slot with its essences and stats.
struct Base {
    const char16_t *id, *name, *slot, *primary, *secondary, *perk;
    int hp, attack, magic, defense, speed;
};
const Base Bases[] = {
    {u"eisenklinge", u"Eisenklinge", u"waffe", u"eisen", u"wild",
     u"Der erste Treffer jeder Runde betäubt kurz.", 0, 10, 0, 2, 0},
    {u"wachhelm", u"Wachhelm", u"kopf", u"eisen", u"schutz", u"", 20, 0, 0, 4, 0},
    {u"plattenharnisch", u"Plattenharnisch", u"brust", u"eisen", u"schutz",
     u"Halbiert den ersten Schaden jeder Runde.", 35, 0, 0, 8, -1},
    {u"kettenhandschuhe", u"Kettenhandschuhe", u"haende", u"wild", u"taktik", u"", 5, 4, 0, 3, 1},
    {u"sturmamulett", u"Sturmamulett", u"schmuck", u"chaos", u"fokus",
     u"Jeder dritte Angriff trifft zweimal.", 0, 3, 3, 0, 4},
};
const char16_t *const Rarities[] = {u"common", u"uncommon", u"rare", u"epic", u"legendary"};
const double RarityFactor[] = {1.0, 1.4, 1.9, 2.6, 3.5};
constexpr int MaxUpgrade = 5;

QJsonObject stats(const Base &base, double factor)
{
    return {{u"hp"_s, qRound(base.hp * factor)},
            {u"attack"_s, qRound(base.attack * factor)},
            {u"magic"_s, qRound(base.magic * factor)},
            {u"defense"_s, qRound(base.defense * factor)},
            {u"speed"_s, qRound(base.speed * factor)}};
}

QJsonObject amounts(const Base &base, int primary, int secondary)
{
    return {{QString::fromUtf16(base.primary), primary},
            {QString::fromUtf16(base.secondary), secondary}};
}

// The item i{n}: its base, rarity and upgrade follow from n, so a list differs only in length.
QJsonObject item(int n, bool equipped)
{
    const Base &base = Bases[n % std::size(Bases)];
    const int rarity = (n / 5) % int(std::size(Rarities));
    const int upgrade = (n / 3) % (MaxUpgrade + 1);
    const double factor = RarityFactor[rarity] * (1 + 0.1 * upgrade);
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
QByteArray sheetJson(int count, int limit)
{
    QJsonArray inventory;
    for (int n = 1; n <= count; ++n)
        inventory.append(item(n, false));
    QJsonObject equipped;
    for (int slot = 0; slot < int(std::size(Bases)); ++slot)
        equipped.insert(QString::fromUtf16(Bases[slot].slot), item(10000 + slot, true));
    const QJsonObject fromClass{
        {u"hp"_s, 120}, {u"attack"_s, 8}, {u"magic"_s, 2}, {u"defense"_s, 14}, {u"speed"_s, 4}};
    const QJsonObject fromLevel{{u"hp"_s, 24},
                                {u"attack"_s, 1.6},
                                {u"magic"_s, 0.4},
                                {u"defense"_s, 2.8},
                                {u"speed"_s, 0.8}};
    const QJsonObject fromEquipment{
        {u"hp"_s, 86}, {u"attack"_s, 23}, {u"magic"_s, 5}, {u"defense"_s, 27}, {u"speed"_s, 6}};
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
QByteArray recipesJson()
{
    QJsonArray list;
    for (const Base &base : Bases) {
        QJsonArray variants;
        for (int rarity = 0; rarity < int(std::size(Rarities)); ++rarity) {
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

class ReloadBench
{
public:
    ReloadBench(Host &host, ScriptedHttpServer &server, CharacterTabModel &tab)
        : m_window(host.mainWindow())
        , m_server(server)
        , m_tab(tab)
    {
    }

    // None when no frame showed the sheet, the inventory did not hold `count` items, or
    // another request got in the way.
    std::optional<Timing> reload(const QByteArray &sheet, int count)
    {
        m_server.rescript("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, sheet));
        const qsizetype requestsBefore = m_server.requests().size();
        const std::optional<Timing> timing
            = FrameTiming::toFrame(m_window, &m_tab, &CharacterTabModel::sheetChanged,
                                   [this] { detach(m_tab.loadCharacter()); });
        // The catalogue is held since the tab opened: only the sheet and the recipes come.
        if (!timing || m_tab.inventory()->count() != count
            || m_server.requests().size() - requestsBefore != 2)
            return std::nullopt;
        return timing;
    }

    // Scrolls the page so that the end of the inventory, where the newest item comes and goes,
    // sits in the middle of the window; false when the view lacks the page or the inventory.
    bool revealInventoryEnd()
    {
        auto *page = m_window->findChild<QQuickItem *>(u"mainPage"_s);
        auto *panel = m_window->findChild<QQuickItem *>(u"inventoryPanel"_s);
        auto *content = page ? page->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!panel || !content)
            return false;
        const qreal end = panel->mapToItem(content, QPointF(0, panel->height())).y();
        const qreal last = std::max(0.0, page->property("contentHeight").toReal() - page->height());
        page->setProperty("contentY", std::clamp(end - page->height() / 2, 0.0, last));
        spinFor(100);
        return true;
    }

    // Medians over `repeat` reloads after a few unmeasured ones, alternating between `count`
    // items and one fewer.
    std::optional<Timing> median(int count, int repeat)
    {
        const int limit = count + 1;
        const QByteArray all = sheetJson(count, limit);
        const QByteArray newestGone = sheetJson(count - 1, limit);
        QList<double> applied;
        QList<double> frame;
        for (int i = 0; i < repeat + 3; ++i) {
            // Starts with the shorter list, so the first reload changes something too.
            const auto timing = i % 2 ? reload(all, count) : reload(newestGone, count - 1);
            if (!timing || (i == 0 && !revealInventoryEnd()))
                return std::nullopt;
            if (i >= 3) {
                applied.append(timing->applied);
                frame.append(timing->frame);
            }
        }
        return Timing{medianOf(applied), medianOf(frame)};
    }

private:
    QQuickWindow *m_window;
    ScriptedHttpServer &m_server;
    CharacterTabModel &m_tab;
};

} // namespace

int main(int argc, char *argv[])
{
    // Drawn on this thread without a GPU, the same on every machine.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    Host::configureApplication();
    const int repeat = std::max(1, QCoreApplication::arguments().value(1, u"15"_s).toInt());

    ScriptedHttpServer server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, Grants));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, sheetJson(10, 11)));
    server.script("GET", u"/v1/content/equipment"_s, ScriptedAnswer::json(200, Equipment));
    server.script("GET", u"/v1/me/forge"_s, ScriptedAnswer::json(200, recipesJson()));
    auto bridge = std::make_unique<FakeHostBridge>();
    bridge->files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
    bridge->credential = u"bench-token"_s;
    Host host(std::move(bridge));
    if (!host.start().isEmpty())
        return 1;

    MainScreenModel *screen = nullptr;
    const bool onMainScreen = spinUntil(
        [&] {
            return host.appRoot().screen() == AppRoot::Screen::Main
                && (screen = host.mainWindow()->findChild<MainScreenModel *>())
                && screen->grantList().size() == 1;
        },
        10000);
    if (!onMainScreen) {
        std::fprintf(stderr, "character_refresh: the main screen did not come up\n");
        return 1;
    }

    // The view creates the tab's model when the tab is shown, and it loads on its own.
    screen->selectTab(u"character"_s);
    CharacterTabModel *tab = nullptr;
    const bool onCharacterTab = spinUntil(
        [&] {
            return (tab = host.mainWindow()->findChild<CharacterTabModel *>()) && tab->loaded()
                && tab->inventory()->count() == 10;
        },
        10000);
    if (!onCharacterTab) {
        std::fprintf(stderr, "character_refresh: the tab \"Charakter\" did not load\n");
        return 1;
    }
    spinFor(300);

    ReloadBench bench(host, server, *tab);
    const auto few = bench.median(10, repeat);
    const auto many = bench.median(500, repeat);
    if (!few || !many) {
        std::fprintf(stderr,
                     "character_refresh: a reload brought no frame, not the new "
                     "inventory, or stray requests\n");
        return 1;
    }
    std::printf("Character tab reload to frame, median of %d reloads (offscreen, software "
                "rendering)\n",
                repeat);
    std::printf("%-28s %12s %12s\n", "items in the inventory", "to frame", "(applied)");
    std::printf("%-28s %9.1f ms %9.1f ms\n", "10", few->frame, few->applied);
    std::printf("%-28s %9.1f ms %9.1f ms\n", "500", many->frame, many->applied);
    std::printf("%-28s %11.2fx %11.2fx\n", "ratio 500 / 10", many->frame / few->frame,
                many->applied / few->applied);
    std::printf("(applied: from loadCharacter() until the model and the view's bindings hold "
                "the new sheet)\n");
    return 0;
}
