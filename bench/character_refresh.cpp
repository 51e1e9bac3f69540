// Reload to frame on the tab "Charakter": the real host and window (offscreen, software
// rendering) against a scripted server; the time from CharacterTabModel::loadCharacter() to the
// first frame swapped after the tab took the new sheet, with 10 and with 500 items in the
// inventory. Each reload adds or removes the newest item, so every one really changes the list;
// the page is scrolled to the end of the inventory, so the frame draws that change. Then the
// same answers again: a reload whose answers are byte-identical to the previous ones, which
// changes nothing on screen (when no frame comes, the row says so).
//
// The main screen's refresh loop runs on the real clock and refreshes on its own only after a
// minute; the whole run stays well below that, and a stray request spoils the run.
#include "BenchData.h"
#include "CharacterTabModel.h"
#include "Detached.h"
#include "FakeHostBridge.h"
#include "FrameTiming.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "RefreshTable.h"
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

using BenchData::Equipment;
using BenchData::recipesJson;
using BenchData::sheetJson;
using FrameTiming::Settled;
using FrameTiming::spinFor;
using FrameTiming::spinUntil;

using BenchData::Catalogue;
using BenchData::Kinds;
using BenchData::Player;
const QByteArray Grants = R"({"grants":[{"id":"g1","essence":"eisen","amount":20,
    "breakdown":{"game":"lol","mode":"SR","role":"TOP","championName":"Garen","minutes":31,
    "formBonus":0.1,"restedApplied":true,"softCapApplied":false,
    "outcome":{"kind":"winloss","win":true}},"arrivedAt":"2025-06-01T11:40:00Z"}]})";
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
    std::optional<Settled> reload(const QByteArray &sheet, int count)
    {
        m_server.rescript("GET", u"/v1/me/character"_s, ScriptedAnswer::json(200, sheet));
        const qsizetype requestsBefore = m_server.requests().size();
        const std::optional<Settled> timing
            = FrameTiming::toFrameOrQuiet(m_window, &m_tab, &CharacterTabModel::sheetChanged,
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
    std::optional<RefreshTable::Figures> median(int count, int repeat)
    {
        const int limit = count + 1;
        const QByteArray all = sheetJson(count, limit);
        const QByteArray newestGone = sheetJson(count - 1, limit);
        return RefreshTable::measure(repeat, [&](int i) -> std::optional<Settled> {
            // Starts with the shorter list, so the first reload changes something too.
            const auto timing = i % 2 ? reload(all, count) : reload(newestGone, count - 1);
            if (!timing || !timing->frame || (i == 0 && !revealInventoryEnd()))
                return std::nullopt;
            return timing;
        });
    }

    // Medians over `repeat` reloads that bring the answers of the one before, byte for byte.
    std::optional<RefreshTable::Figures> sameAgain(int count, int repeat)
    {
        const QByteArray all = sheetJson(count, count + 1);
        return RefreshTable::measure(repeat, [&](int) { return reload(all, count); });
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
    const auto same = bench.sameAgain(500, repeat);
    if (!few || !many || !same) {
        std::fprintf(stderr,
                     "character_refresh: a reload brought no frame, not the new "
                     "inventory, or stray requests\n");
        return 1;
    }
    std::printf("Character tab reload to frame, median of %d reloads (offscreen, software "
                "rendering)\n",
                repeat);
    RefreshTable::print("items in the inventory", 10, *few, 500, *many, *same, "loadCharacter()");
    return 0;
}
