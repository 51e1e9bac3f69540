// A request still running when the program ends fails as "no answer" while the application
// object goes, so that no coroutine is left waiting for good. A plain main: the test is the
// end of the application object itself.
#include "ApiClient.h"
#include "ApiError.h"
#include "ScriptedHttpServer.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> record(ApiClient client, QString &outcome)
{
    try {
        co_await client.me();
        outcome = u"answer"_s;
    } catch (const ApiError &error) {
        outcome = error.code();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QString outcome;
    {
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        ScriptedHttpServer server;
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::neverAnswer());
        QCoro::Task<> running = record(ApiClient(server.baseUrl(), u"t"_s), outcome);
        if (!QTest::qWaitFor([&server] { return !server.requests().isEmpty(); })) {
            std::fprintf(stderr, "FAIL: the request never reached the server\n");
            return 1;
        }
        app.reset();
        if (!running.isReady()) {
            std::fprintf(stderr, "FAIL: the request is still waiting after the end\n");
            return 1;
        }
    }
    if (outcome != u"network"_s) {
        std::fprintf(stderr, "FAIL: ended with \"%s\", not \"network\"\n", qPrintable(outcome));
        return 1;
    }
    std::printf("PASS: a request running at the end fails as \"network\"\n");
    return 0;
}
