// Requests that the main screen sends while nobody can see the window: ten minutes on a
// manual clock with the window hidden (the goal is none), then, so that a zero is known to
// mean something, the same ten minutes with the window shown.
#include "AppRoot.h"
#include "FakeHostBridge.h"
#include "MainScreenModel.h"
#include "ManualClock.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray Player = R"({"id":"p14","displayName":"Lumen","riotId":"Lumen#EUW",
    "classId":"waechter","essences":{"eisen":120}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"waechter","name":"Wächter"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen","source":"Top-Lane"}]})";
const QByteArray Grants = R"({"grants":[{"id":"g1","essence":"eisen","amount":12}]})";

constexpr auto Span = 10min;

void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Requests that reach the server while ten minutes pass on the clock, in the loop's own steps.
qsizetype requestsOver(AppRoot &root, ManualClock &clock, ScriptedHttpServer &server, bool visible)
{
    root.setWindowVisible(visible);
    server.clearRequests();
    for (auto passed = 0ms; passed < Span; passed += MainScreenModel::TickInterval) {
        clock.advance(MainScreenModel::TickInterval);
        spinFor(5);
    }
    // A request sent at the last step still has time to arrive.
    spinFor(500);
    return server.requests().size();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);

    ScriptedHttpServer server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, Grants));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    FakeHostBridge host;
    host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
    host.credential = u"bench-token"_s;
    AppRoot root(host);
    TaskWaiter::wait(root.start());
    if (root.screen() != AppRoot::Screen::Main) {
        std::fprintf(stderr, "main_hidden_requests: no session on the main screen\n");
        return 1;
    }

    ManualClock clock;
    MainScreenModel model;
    model.setClock(clock);
    model.setRoot(&root);
    model.start();
    // The screen's start: player, rewards and the health query.
    QElapsedTimer waited;
    waited.start();
    while ((server.requests().size() < 6 || model.grantList().isEmpty())
           && !waited.hasExpired(5000))
        spinFor(10);
    if (model.grantList().isEmpty()) {
        std::fprintf(stderr, "main_hidden_requests: the main screen did not load\n");
        return 1;
    }
    spinFor(100);

    const qsizetype hidden = requestsOver(root, clock, server, false);
    const qsizetype shown = requestsOver(root, clock, server, true);
    std::printf("Requests from the main screen in 10 min (manual clock)\n");
    std::printf("%-28s %8lld   (goal 0)\n", "window hidden", (long long)hidden);
    std::printf("%-28s %8lld   (for comparison)\n", "window shown", (long long)shown);
    return 0;
}
