/*
 * Checks three functions that take and return plain values: how a typed server address is
 * normalised, how a redirect from one address to another is classed, and what the https form of a
 * plain address is. Each slot ending in _data fills a table, and Qt Test runs the slot of the same
 * name once per row, with QFETCH and QTEST reading that row's columns. The rows also fix the order
 * in which normalising works and how narrow the step up to https is.
 */
#include "ServerUrl.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Lets Qt Test hold the enum in a data column, as addColumn stores values by meta type.
Q_DECLARE_METATYPE(RedirectTarget)

class TestServerUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");

        // The blanks have to go before the slash, which is not the last character until they are
        // gone.
        QTest::newRow("blanks and slash")
            << u"  game.example:3000/ \t"_s << u"http://game.example:3000"_s;
        QTest::newRow("upper-case scheme")
            << u"HTTPS://game.example"_s << u"https://game.example"_s;
        QTest::newRow("repeated schemes")
            << u"https://http://game.example//"_s << u"https://game.example"_s;
        QTest::newRow("host keeps its case")
            << u"HTTP://GAME.Example/"_s << u"http://GAME.Example"_s;
        QTest::newRow("path prefix") << u"game.example/api/"_s << u"http://game.example/api"_s;
        QTest::newRow("broken scheme") << u"http:/game.example"_s << u"http://http:/game.example"_s;
        QTest::newRow("other scheme") << u"ftp://game.example"_s << u"http://ftp://game.example"_s;
        QTest::newRow("scheme only") << u"https://"_s << u"http://https:"_s;
        QTest::newRow("empty") << QString() << u"http://"_s;
        QTest::newRow("mixed-case mix") << u"hTtP://HTTPS://h:1/p/"_s << u"http://h:1/p"_s;
        // Only ASCII letters change case: a long s ("ſ", whose capital is "S") is no "s".
        QTest::newRow("long s") << u"httpſ://game.example"_s << u"http://httpſ://game.example"_s;
        QTest::newRow("long s after a scheme")
            << u"https://httpſ://game.example"_s << u"https://httpſ://game.example"_s;
    }

    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        QCOMPARE(normalizeServerUrl(typed), normalized);
    }

    // Where a redirect may lead: the token's origin, and the one step up to https that a TLS
    // proxy in front of a server answers a plain address with.
    void redirects_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<RedirectTarget>("target");
        using enum RedirectTarget;

        QTest::newRow("same address, new path")
            << u"http://h/v1/me"_s << u"http://h/v1/me/"_s << SameOrigin;
        // A port left out counts as the scheme's default, 443 here, so both addresses name one
        // origin.
        QTest::newRow("default port spelt out")
            << u"https://h/health"_s << u"https://h:443/health"_s << SameOrigin;
        QTest::newRow("host case")
            << u"http://Game.Example/a"_s << u"http://game.example/b"_s << SameOrigin;
        QTest::newRow("up to https")
            << u"http://h/health"_s << u"https://h/health"_s << HttpsUpgrade;
        QTest::newRow("up to https, ports spelt out")
            << u"http://h:80/p/health?x=1"_s << u"https://h:443/p/health?x=1"_s << HttpsUpgrade;
        // One difference besides the scheme, be it path, query, user, port or host, is enough to
        // make the step up lead elsewhere.
        QTest::newRow("up to https, other path")
            << u"http://h/health"_s << u"https://h/login"_s << Elsewhere;
        QTest::newRow("up to https, other query")
            << u"http://h/health"_s << u"https://h/health?next=x"_s << Elsewhere;
        QTest::newRow("up to https, with a user")
            << u"http://h/health"_s << u"https://u@h/health"_s << Elsewhere;
        QTest::newRow("up to https on another port")
            << u"http://h/health"_s << u"https://h:8443/health"_s << Elsewhere;
        QTest::newRow("up to https from another port")
            << u"http://h:3000/health"_s << u"https://h/health"_s << Elsewhere;
        QTest::newRow("up to https, another host")
            << u"http://h/health"_s << u"https://www.h/health"_s << Elsewhere;
        QTest::newRow("down to http") << u"https://h/health"_s << u"http://h/health"_s << Elsewhere;
        QTest::newRow("another port") << u"http://h:3000/a"_s << u"http://h:3001/a"_s << Elsewhere;
        QTest::newRow("another host") << u"http://h/a"_s << u"http://evil.example/a"_s << Elsewhere;
    }

    void redirects()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTEST(redirectTarget(QUrl(from), QUrl(to)), "target");
    }

    void httpsAddress_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("secure");
        QTest::newRow("host") << u"http://game.example"_s << u"https://game.example"_s;
        // Port 80 belongs to http; kept, it would send https to the plain port.
        QTest::newRow("default port spelt out")
            << u"http://game.example:80"_s << u"https://game.example"_s;
        QTest::newRow("path prefix")
            << u"http://game.example/api"_s << u"https://game.example/api"_s;
    }

    void httpsAddress()
    {
        QFETCH(QString, plain);
        // The leading colons reach the function under test; without them the name would mean this
        // slot.
        QTEST(::httpsAddress(plain), "secure");
    }
};

QTEST_APPLESS_MAIN(TestServerUrl)
#include "tst_serverurl.moc"
