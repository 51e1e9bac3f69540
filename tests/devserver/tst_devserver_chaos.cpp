// Chaos mode: every kind of fault, before and after the action, on a trade whose effect shows
// in the balances; the same seed gives the same faults; only the API is ever spoilt.
#include "DevServerHarness.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds ShortStall{300};

ServerConfig chaosConfig(const QStringList &kinds, quint64 seed = 11)
{
    ServerConfig config;
    config.seed = seed;
    config.chaosStall = ShortStall;
    config.chaosKinds = kinds;
    return config; // rate 0 until the test is ready
}

void setRate(DevServerHarness &server, double rate)
{
    QCOMPARE(server.put(u"/dev/chaos"_s, {{u"rate"_s, rate}}).status, 200);
}

// The player's eisen, read through a tester's endpoint that chaos never touches.
qint64 eisenOf(DevServerHarness &server, const QString &player)
{
    const Answer answer
        = server.put(u"/dev/balances"_s, {{u"player"_s, player}, {u"essences"_s, QJsonObject()}});
    return qint64(answer.json.value(u"essences"_s).toObject().value(u"eisen"_s).toDouble());
}

// What came over the wire for one request on a connection of its own: nothing between the
// test and the bytes (a network access manager may quietly send a request again when its
// connection breaks).
struct Wire {
    int status = 0;
    QByteArray head;
    QByteArray body;
    qsizetype contentLength = -1;
    bool reset = false;

    Answer answer() const
    {
        Answer result;
        result.status = status;
        result.raw = body;
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                result.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        return result;
    }
};

Wire exchange(const QString &baseUrl, const QByteArray &method, const QString &path,
              const QString &token, const QByteArray &body)
{
    // The server runs in this thread: everything goes through the event loop.
    const QUrl url(baseUrl);
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
        socket.write(method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: " + url.host().toUtf8()
                     + "\r\nAuthorization: Bearer " + token.toUtf8()
                     + "\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::seconds(5), &loop, &QEventLoop::quit);
    socket.connectToHost(url.host(), quint16(url.port()));
    loop.exec();
    received += socket.readAll();
    Wire wire;
    wire.reset = socket.error() == QAbstractSocket::RemoteHostClosedError;
    const qsizetype end = received.indexOf("\r\n\r\n");
    wire.head = received.left(end);
    wire.body = end < 0 ? QByteArray() : received.mid(end + 4);
    wire.status = wire.head.mid(9, 3).toInt();
    const QByteArray length = wire.answer().header("Content-Length");
    wire.contentLength = length.isEmpty() ? -1 : length.toLongLong();
    return wire;
}

// Whether the body is one JSON value; wrapped, since QJsonDocument reads only objects and
// arrays on their own.
bool parses(const QByteArray &body)
{
    QJsonParseError error{};
    QJsonDocument::fromJson('[' + body + ']', &error);
    return !body.trimmed().isEmpty() && error.error == QJsonParseError::NoError;
}

} // namespace

class TestDevServerChaos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindBeforeAndAfter_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : Chaos::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void everyKindBeforeAndAfter()
    {
        QFETCH(QString, kind);
        DevServerHarness server(chaosConfig({kind}));
        const QString token = server.link(u"Chaot"_s);
        const QString player = u"Chaot#EUW"_s;
        setRate(server, 1);

        QSet<QString> phasesSeen;
        for (int attempt = 0; attempt < 20 && phasesSeen.size() < 2; ++attempt) {
            server.setBalances(player, {{u"eisen"_s, 100}, {u"wild"_s, 0}});
            QElapsedTimer took;
            took.start();
            const QJsonObject trade{
                {u"from"_s, u"eisen"_s}, {u"to"_s, u"wild"_s}, {u"amount"_s, 10}};
            // A reset is read off the wire itself: a network access manager may quietly send
            // the request again over a new connection.
            const Wire wire = kind == u"reset"_s
                ? exchange(server.baseUrl, "POST", u"/v1/me/essences/trade"_s, token,
                           QJsonDocument(trade).toJson(QJsonDocument::Compact))
                : Wire();
            const Answer answer = kind == u"reset"_s
                ? wire.answer()
                : server.post(u"/v1/me/essences/trade"_s, trade, token);
            const qint64 elapsed = took.elapsed();
            QCOMPARE(answer.header("X-Chaos-Fault"), kind.toLatin1());
            const QString phase = QString::fromLatin1(answer.header("X-Chaos-Phase"));
            QVERIFY2(phase == u"before"_s || phase == u"after"_s, qPrintable(phase));
            phasesSeen.insert(phase);
            const bool after = phase == u"after"_s;
            // Before: nothing happened. After: the trade is made, whatever the answer says.
            QCOMPARE(eisenOf(server, player), after ? 90 : 100);

            if (kind.startsWith(u"http-"_s)) {
                QCOMPARE(answer.status, kind.mid(5, 3).toInt());
                QCOMPARE(answer.raw.isEmpty(), kind.endsWith(u"-empty"_s));
                if (kind == u"http-500"_s)
                    QCOMPARE(answer.error(), u"internal_error"_s);
            } else if (kind == u"json-empty"_s) {
                QCOMPARE(answer.status, 200);
                QVERIFY(answer.raw.isEmpty());
            } else if (kind == u"json-malformed"_s || kind == u"json-truncated"_s) {
                QCOMPARE(answer.status, 200);
                QVERIFY2(!parses(answer.raw), answer.raw.constData());
            } else if (kind == u"json-wrong-types"_s) {
                QCOMPARE(answer.status, 200);
                QVERIFY2(parses(answer.raw), answer.raw.constData());
                // Before there is no answer to twist, so the whole of it is of the wrong type.
                if (!after)
                    QVERIFY(!QJsonDocument::fromJson(answer.raw).isObject());
            } else if (kind == u"stall"_s) {
                QVERIFY(elapsed >= ShortStall.count());
                QCOMPARE(answer.status, after ? 200 : 504);
            } else if (kind == u"reset"_s) {
                // The whole body announced, half of it sent, then the reset.
                QCOMPARE(answer.status, after ? 200 : 502);
                QVERIFY(wire.reset);
                QVERIFY(wire.contentLength > 1);
                QCOMPARE(wire.body.size(), wire.contentLength / 2);
            } else if (kind == u"rate-limited"_s) {
                QCOMPARE(answer.status, 429);
                QCOMPARE(answer.error(), u"Too Many Requests"_s);
                const int retryAfter = answer.header("Retry-After").toInt();
                QVERIFY(retryAfter >= 1 && retryAfter <= 120);
            } else if (kind == u"unauthorized"_s) {
                QCOMPARE(answer.status, 401);
                QCOMPARE(answer.error(), u"unauthorized"_s);
            }
        }
        QCOMPARE(phasesSeen.size(), 2);

        // The token was never really refused, and the count knows every fault.
        setRate(server, 0);
        QCOMPARE(server.get(u"/v1/me"_s, token).status, 200);
        const QJsonObject counted
            = server.get(u"/dev/chaos"_s).json.value(u"faults"_s).toObject().value(kind).toObject();
        QVERIFY(counted.value(u"before"_s).toInt() >= 1);
        QVERIFY(counted.value(u"after"_s).toInt() >= 1);
    }

    // Broken JSON stays broken for the client's own parser, wherever the breakage falls: a
    // lenient parser takes some breakages (a control character inside a text) for a mere
    // change, and the answer would only lose a field.
    void malformedNeverParses()
    {
        DevServerHarness server(chaosConfig({u"json-malformed"_s}));
        const QString token = server.link(u"Chaot"_s);
        setRate(server, 1);
        for (int i = 0; i < 60; ++i) {
            const Answer answer = server.get(u"/v1/me/character"_s, token);
            QCOMPARE(answer.header("X-Chaos-Fault"), "json-malformed");
            QVERIFY2(!parses(answer.raw), answer.raw.constData());
        }
    }

    void theSeedFixesTheFaults()
    {
        // Not the stall, which is slow, nor the reset, after which a client may quietly send
        // the request again.
        QStringList kinds = Chaos::kinds();
        kinds.removeAll(u"stall"_s);
        kinds.removeAll(u"reset"_s);
        const auto run = [&kinds](quint64 seed) {
            ServerConfig config = chaosConfig(kinds, seed);
            config.chaosRate = 0.5;
            DevServerHarness server(config);
            QList<QByteArray> faults;
            for (int i = 0; i < 60; ++i) {
                const Answer answer = server.get(u"/health"_s);
                faults.append(answer.header("X-Chaos-Fault") + ' '
                              + answer.header("X-Chaos-Phase"));
            }
            return std::make_pair(faults, server.get(u"/dev/chaos"_s).json);
        };
        const auto [first, firstReport] = run(3);
        const auto [again, againReport] = run(3);
        const auto [other, otherReport] = run(4);
        QCOMPARE(again, first);
        QVERIFY(other != first);
        QCOMPARE(firstReport.value(u"requests"_s).toInt(), 60);
        const int total = firstReport.value(u"total"_s).toInt();
        QCOMPARE(total, int(first.size() - first.count(" ")));
        QVERIFY2(total > 15 && total < 45, qPrintable(QString::number(total)));
        // Without a token no answer turns into a spurious 401.
        QCOMPARE(firstReport.value(u"faults"_s)
                     .toObject()
                     .value(u"unauthorized"_s)
                     .toObject()
                     .value(u"before"_s)
                     .toInt(),
                 0);
    }

    void onlyTheApiIsSpoilt()
    {
        ServerConfig config = chaosConfig({u"http-500"_s});
        config.chaosRate = 1;
        DevServerHarness server(config);
        QCOMPARE(server.get(u"/health"_s).status, 500);
        QCOMPARE(server.get(u"/v1/content/essences"_s).status, 500);
        // The tester's endpoints, the pages and unknown paths answer as ever.
        QCOMPARE(server.get(u"/dev/players"_s).status, 200);
        QCOMPARE(server.get(u"/"_s).status, 200);
        const Answer missing = server.get(u"/v2/nothing"_s);
        QCOMPARE(missing.status, 404);
        QVERIFY(missing.header("X-Chaos-Fault").isEmpty());
        // Rate 0 stops it; a rate outside 0..1 is refused.
        QCOMPARE(server.put(u"/dev/chaos"_s, {{u"rate"_s, 2}}).status, 400);
        setRate(server, 0);
        const Answer health = server.get(u"/health"_s);
        QCOMPARE(health.status, 200);
        QVERIFY(health.header("X-Chaos-Fault").isEmpty());
        QCOMPARE(server.get(u"/dev/chaos"_s).json.value(u"total"_s).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDevServerChaos)
#include "tst_devserver_chaos.moc"
