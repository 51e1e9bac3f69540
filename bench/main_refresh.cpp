// Refresh to frame on the main screen: the real host and window (offscreen, software
// rendering) against a scripted server; the time from MainScreenModel::refresh() to the first
// frame swapped after the model took the new rewards, with 10 and with 1000 of them. Each
// refresh adds or removes the newest reward, so every one really changes the chronicle. Then
// the same answers again: a refresh whose answers are byte-identical to the previous ones,
// which changes nothing on screen (when no frame comes, the row says so).
//
// The model's refresh loop runs on the real clock and refreshes on its own only after a
// minute; the whole run stays well below that, and a stray request spoils the run.
#include "BenchData.h"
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
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using BenchData::grantsJson;
using FrameTiming::Settled;
using FrameTiming::spinFor;
using FrameTiming::spinUntil;

const QByteArray Catalogue = R"({"archetypes":[{"id":"kaempfer","name":"Kämpfer"}],
    "classes":[{"id":"waechter","name":"Wächter","archetype":"kaempfer","position":"front"}]})";

class RefreshBench
{
public:
    RefreshBench(Host &host, ScriptedHttpServer &server, MainScreenModel &model)
        : m_window(host.mainWindow())
        , m_server(server)
        , m_model(model)
    {
    }

    // None when the model did not take the rewards or another request got in the way.
    std::optional<Settled> refresh(const QByteArray &grants)
    {
        m_server.rescript("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, grants));
        const qsizetype requestsBefore = m_server.requests().size();
        const std::optional<Settled> timing
            = FrameTiming::toFrameOrQuiet(m_window, &m_model, &MainScreenModel::grantsChanged,
                                          [this] { detach(m_model.refresh()); });
        if (!timing || m_server.requests().size() - requestsBefore != 2)
            return std::nullopt;
        return timing;
    }

    // Medians over `repeat` refreshes after a few unmeasured ones, alternating between `count`
    // rewards and one fewer; none when one of them brought no frame.
    std::optional<RefreshTable::Figures> median(int count, int repeat)
    {
        const QByteArray all = grantsJson(1, count);
        const QByteArray newestGone = grantsJson(2, count - 1);
        return RefreshTable::measure(repeat, [&](int i) -> std::optional<Settled> {
            // Starts with the shorter list, so the first refresh changes something too.
            const auto timing = refresh(i % 2 ? all : newestGone);
            return timing && timing->frame ? timing : std::nullopt;
        });
    }

    // Medians over `repeat` refreshes that bring the answers of the one before, byte for byte.
    std::optional<RefreshTable::Figures> sameAgain(int count, int repeat)
    {
        const QByteArray all = grantsJson(1, count);
        return RefreshTable::measure(repeat, [&](int) { return refresh(all); });
    }

private:
    QQuickWindow *m_window;
    ScriptedHttpServer &m_server;
    MainScreenModel &m_model;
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
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, BenchData::Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, BenchData::Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, grantsJson(1, 10)));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    auto bridge = std::make_unique<FakeHostBridge>();
    bridge->files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
    bridge->credential = u"bench-token"_s;
    Host host(std::move(bridge));
    if (!host.start().isEmpty())
        return 1;

    MainScreenModel *model = nullptr;
    const bool onMainScreen = spinUntil(
        [&] {
            return host.appRoot().screen() == AppRoot::Screen::Main
                && (model = host.mainWindow()->findChild<MainScreenModel *>())
                && model->grantList().size() == 10;
        },
        10000);
    if (!onMainScreen) {
        std::fprintf(stderr, "main_refresh: the main screen did not come up\n");
        return 1;
    }
    spinFor(300);

    RefreshBench bench(host, server, *model);
    const auto few = bench.median(10, repeat);
    const auto many = bench.median(1000, repeat);
    const auto same = bench.sameAgain(1000, repeat);
    if (!few || !many || !same) {
        std::fprintf(stderr, "main_refresh: a refresh brought no frame or stray requests\n");
        return 1;
    }
    std::printf("Main screen refresh to frame, median of %d refreshes (offscreen, software "
                "rendering)\n",
                repeat);
    RefreshTable::print("rewards in the chronicle", 10, *few, 1000, *many, *same, "refresh()");
    return 0;
}
