// Reload to frame on the tab "Gilde": the real host and window (offscreen, software rendering)
// against a scripted server; the time from GuildTabModel::loadGuild() to the first frame
// swapped after the tab took the new guild, with 10 and with 5000 bookings in the ledger. Each
// reload adds or removes the newest booking (the ledger lists the newest first), so every one
// really changes the list; the page is scrolled to the ledger's start, so the frame draws it.
//
// The main screen's and the tab's reload loops run on the real clock and reload on their own
// only after a minute; the whole run stays well below that, and a stray request spoils the run.
#include "Detached.h"
#include "FakeHostBridge.h"
#include "FrameTiming.h"
#include "GuildTabModel.h"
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

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using FrameTiming::medianOf;
using FrameTiming::spinFor;
using FrameTiming::spinUntil;
using FrameTiming::Timing;

const QByteArray Player = R"({"id":"p14","displayName":"Lumen","riotId":"Lumen#EUW",
    "classId":"waechter","essences":{"eisen":120,"wild":40,"arkan":75,"fokus":10,"schutz":0,
    "chaos":33,"taktik":8}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"waechter",
    "name":"Wächter","mechanic":"Fängt den ersten Treffer jeder Runde ab."}]})";
const QByteArray Kinds = R"({"essences":[
    {"id":"eisen","name":"Eisen"},{"id":"wild","name":"Wildnis"},{"id":"arkan","name":"Arkan"},
    {"id":"fokus","name":"Fokus"},{"id":"schutz","name":"Schutz"},{"id":"chaos","name":"Chaos"},
    {"id":"taktik","name":"Taktik"}]})";
const char16_t *const Essences[]
    = {u"eisen", u"wild", u"arkan", u"fokus", u"schutz", u"chaos", u"taktik"};
const char16_t *const Members[] = {u"Lumen", u"Brakka", u"Sira", u"Tovald", u"Mirelle"};

// The guild with the bookings b{first} … b{last}, the newest (highest) first: donations and
// match shares of the members, a few by former members.
QByteArray guildJson(int first, int last)
{
    QJsonArray ledger;
    const QDateTime start(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC);
    for (int n = last; n >= first; --n) {
        const bool former = n % 11 == 0;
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

class ReloadBench
{
public:
    ReloadBench(Host &host, ScriptedHttpServer &server, GuildTabModel &tab)
        : m_window(host.mainWindow())
        , m_server(server)
        , m_tab(tab)
    {
    }

    // None when no frame showed the guild, the ledger did not hold `count` bookings, or
    // another request got in the way.
    std::optional<Timing> reload(const QByteArray &guild, int count)
    {
        m_server.rescript("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guild));
        const qsizetype requestsBefore = m_server.requests().size();
        const std::optional<Timing> timing = FrameTiming::toFrame(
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
    // bookings and one fewer.
    std::optional<Timing> median(int count, int repeat)
    {
        const QByteArray all = guildJson(1, count);
        const QByteArray newestGone = guildJson(1, count - 1);
        QList<double> applied;
        QList<double> frame;
        for (int i = 0; i < repeat + 3; ++i) {
            const auto timing = i % 2 ? reload(all, count) : reload(newestGone, count - 1);
            if (!timing || (i == 0 && !revealLedger()))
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
    if (!few || !many) {
        std::fprintf(stderr,
                     "guild_refresh: a reload brought no frame, not the new ledger, or "
                     "stray requests\n");
        return 1;
    }
    std::printf("Guild tab reload to frame, median of %d reloads (offscreen, software "
                "rendering)\n",
                repeat);
    std::printf("%-28s %12s %12s\n", "bookings in the ledger", "to frame", "(applied)");
    std::printf("%-28s %9.1f ms %9.1f ms\n", "10", few->frame, few->applied);
    std::printf("%-28s %9.1f ms %9.1f ms\n", "5000", many->frame, many->applied);
    std::printf("%-28s %11.2fx %11.2fx\n", "ratio 5000 / 10", many->frame / few->frame,
                many->applied / few->applied);
    std::printf("(applied: from loadGuild() until the model and the view's bindings hold the "
                "new guild)\n");
    return 0;
}
