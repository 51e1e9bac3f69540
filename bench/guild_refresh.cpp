// Reload to frame on the tab "Gilde": the real host and window (offscreen, software rendering)
// against a scripted server; the time from GuildTabModel::loadGuild() to the first frame
// swapped after the tab took the new guild, with 10 and with 5000 bookings in the ledger. Each
// reload adds or removes the newest booking (the ledger lists the newest first), so every one
// really changes the list; the page is scrolled to the ledger's start, so the frame draws it.
// Then the same answer again: a reload whose answer is byte-identical to the previous one,
// which changes nothing on screen (when no frame comes, the row says so).
//
// The main screen's and the tab's reload loops run on the real clock and reload on their own
// only after a minute; the whole run stays well below that, and a stray request spoils the run.
#include "BenchData.h"
#include "Detached.h"
#include "FakeHostBridge.h"
#include "FrameTiming.h"
#include "GuildTabModel.h"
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

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using BenchData::guildJson;
using FrameTiming::Settled;
using FrameTiming::spinFor;
using FrameTiming::spinUntil;

const QByteArray Player = R"({"id":"p14","displayName":"Lumen","riotId":"Lumen#EUW",
    "classId":"waechter","essences":{"eisen":120,"wild":40,"arkan":75,"fokus":10,"schutz":0,
    "chaos":33,"taktik":8}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"waechter",
    "name":"Wächter","mechanic":"Fängt den ersten Treffer jeder Runde ab."}]})";
const QByteArray Kinds = R"({"essences":[
    {"id":"eisen","name":"Eisen"},{"id":"wild","name":"Wildnis"},{"id":"arkan","name":"Arkan"},
    {"id":"fokus","name":"Fokus"},{"id":"schutz","name":"Schutz"},{"id":"chaos","name":"Chaos"},
    {"id":"taktik","name":"Taktik"}]})";
class ReloadBench
{
public:
    ReloadBench(Host &host, ScriptedHttpServer &server, GuildTabModel &tab)
        : m_window(host.mainWindow())
        , m_server(server)
        , m_tab(tab)
    {
    }

    // None when the tab did not take the guild, the ledger did not hold `count` bookings, or
    // another request got in the way.
    std::optional<Settled> reload(const QByteArray &guild, int count)
    {
        m_server.rescript("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guild));
        const qsizetype requestsBefore = m_server.requests().size();
        const std::optional<Settled> timing = FrameTiming::toFrameOrQuiet(
            m_window, &m_tab, &GuildTabModel::guildChanged, [this] { detach(m_tab.loadGuild()); });
        // With a guild a load asks for nothing else.
        if (!timing || m_tab.ledger()->count() != count
            || m_server.requests().size() - requestsBefore != 1)
            return std::nullopt;
        return timing;
    }

    // Scrolls the page so that the ledger's start sits at the top of the window.
    bool revealLedger()
    {
        auto *page = m_window->findChild<QQuickItem *>(u"mainPage"_s);
        auto *panel = m_window->findChild<QQuickItem *>(u"ledgerPanel"_s);
        auto *content = page ? page->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!panel || !content)
            return false;
        const qreal top = panel->mapToItem(content, QPointF(0, 0)).y();
        const qreal last = std::max(0.0, page->property("contentHeight").toReal() - page->height());
        page->setProperty("contentY", std::clamp(top, 0.0, last));
        spinFor(100);
        return true;
    }

    // Medians over `repeat` reloads after a few unmeasured ones, alternating between `count`
    // bookings and one fewer; none when one of them brought no frame.
    std::optional<RefreshTable::Figures> median(int count, int repeat)
    {
        const QByteArray all = guildJson(1, count);
        const QByteArray newestGone = guildJson(1, count - 1);
        return RefreshTable::measure(repeat, [&](int i) -> std::optional<Settled> {
            const auto timing = i % 2 ? reload(all, count) : reload(newestGone, count - 1);
            if (!timing || !timing->frame || (i == 0 && !revealLedger()))
                return std::nullopt;
            return timing;
        });
    }

    // Medians over `repeat` reloads that bring the answer of the one before, byte for byte.
    std::optional<RefreshTable::Figures> sameAgain(int count, int repeat)
    {
        const QByteArray all = guildJson(1, count);
        return RefreshTable::measure(repeat, [&](int) { return reload(all, count); });
    }

private:
    QQuickWindow *m_window;
    ScriptedHttpServer &m_server;
    GuildTabModel &m_tab;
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
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guildJson(1, 10)));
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
                && host.appRoot().me().has_value();
        },
        10000);
    if (!onMainScreen) {
        std::fprintf(stderr, "guild_refresh: the main screen did not come up\n");
        return 1;
    }

    // The view creates the tab's model when the tab is shown, and it loads on its own.
    screen->selectTab(u"guild"_s);
    GuildTabModel *tab = nullptr;
    const bool onGuildTab = spinUntil(
        [&] {
            return (tab = host.mainWindow()->findChild<GuildTabModel *>()) && tab->loaded()
                && tab->ledger()->count() == 10;
        },
        10000);
    if (!onGuildTab) {
        std::fprintf(stderr, "guild_refresh: the tab \"Gilde\" did not load\n");
        return 1;
    }
    spinFor(300);

    ReloadBench bench(host, server, *tab);
    const auto few = bench.median(10, repeat);
    const auto many = bench.median(5000, repeat);
    const auto same = bench.sameAgain(5000, repeat);
    if (!few || !many || !same) {
        std::fprintf(stderr,
                     "guild_refresh: a reload brought no frame, not the new ledger, or "
                     "stray requests\n");
        return 1;
    }
    std::printf("Guild tab reload to frame, median of %d reloads (offscreen, software "
                "rendering)\n",
                repeat);
    RefreshTable::print("bookings in the ledger", 10, *few, 5000, *many, *same, "loadGuild()");
    return 0;
}
