#include "ContentPolicy.h"
#include "ExternalLinks.h"
#include "FakeHostBridge.h"
#include "TaskWaiter.h"
#include "UrlOpener.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHostPolicies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void urlOpenerAdmitsOnlyItsPatterns_data();
    void urlOpenerAdmitsOnlyItsPatterns();
    void urlOpenerReportsARefusingSystem();
    void openExternalPassesOnlyWebAddresses_data();
    void openExternalPassesOnlyWebAddresses();
    void openExternalPassesOnTheHostsFailure();
    void interfaceContentSources_data();
    void interfaceContentSources();
};

void TestHostPolicies::urlOpenerAdmitsOnlyItsPatterns_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");

    QTest::newRow("https") << u"https://game.example/datenschutz.html"_s << true;
    QTest::newRow("http") << u"http://localhost:3000/rso"_s << true;
    QTest::newRow("capital scheme") << u"HTTPS://game.example/"_s << true;
    QTest::newRow("mailto") << u"mailto:support@game.example"_s << true;
    QTest::newRow("tel") << u"tel:+4930123456"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("http without slashes") << u"http:evil"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("custom handler") << u"steam://run/1"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestHostPolicies::urlOpenerAdmitsOnlyItsPatterns()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> launched;
    const UrlOpener opener([&launched](const QUrl &url) {
        launched.append(url);
        return true;
    });

    bool refused = false;
    try {
        opener.open(QUrl(address));
    } catch (const HostError &) {
        refused = true;
    }
    QCOMPARE(refused, !opened);
    QCOMPARE(launched.size(), opened ? 1 : 0);
}

void TestHostPolicies::urlOpenerReportsARefusingSystem()
{
    const UrlOpener opener([](const QUrl &) { return false; });
    QVERIFY_THROWS_EXCEPTION(HostError, opener.open(QUrl(u"https://game.example/"_s)));
}

void TestHostPolicies::openExternalPassesOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handedOver");

    QTest::newRow("https") << u"https://game.example/impressum.html"_s << true;
    QTest::newRow("capital scheme") << u"HTTPS://game.example/"_s << true;
    QTest::newRow("mixed case") << u"hTTp://game.example/"_s << true;
    QTest::newRow("mailto is not a web address") << u"mailto:a@b.example"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("none") << QString() << false;
}

void TestHostPolicies::openExternalPassesOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, handedOver);
    FakeHostBridge host;
    TaskWaiter::wait(openExternal(host, address));
    QCOMPARE(host.openedAddresses.size(), handedOver ? 1 : 0);
}

void TestHostPolicies::openExternalPassesOnTheHostsFailure()
{
    FakeHostBridge host;
    host.failWith(FakeHostBridge::Operation::OpenAddress, u"no browser"_s);
    QVERIFY_THROWS_EXCEPTION(HostError,
                             TaskWaiter::wait(openExternal(host, u"https://game.example/"_s)));
}

void TestHostPolicies::interfaceContentSources_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("content");
    QTest::addColumn<bool>("code");

    QTest::newRow("resources") << u"qrc:/Vantorel/Host/Main.qml"_s << true << true;
    QTest::newRow("data picture") << u"data:image/png;base64,iVBORw0KGgo="_s << true << false;
    QTest::newRow("profile icon") << u"https://ddragon.leagueoflegends.com/cdn/14.1.1/img/profileicon/7.png"_s
                                  << true << false;
    QTest::newRow("image host over http") << u"http://ddragon.leagueoflegends.com/x.png"_s << false
                                          << false;
    QTest::newRow("look-alike host") << u"https://ddragon.leagueoflegends.com.evil.example/x.png"_s
                                     << false << false;
    QTest::newRow("user info") << u"https://x@ddragon.leagueoflegends.com/x.png"_s << false << false;
    QTest::newRow("other port") << u"https://ddragon.leagueoflegends.com:8443/x.png"_s << false
                                << false;
    QTest::newRow("other host") << u"https://game.example/x.png"_s << false << false;
    QTest::newRow("local file picture") << u"file:///home/u/x.png"_s << false << true;
    QTest::newRow("remote code") << u"https://game.example/Main.qml"_s << false << false;
}

void TestHostPolicies::interfaceContentSources()
{
    QFETCH(QString, address);
    QTEST(ContentPolicy::isPermittedContent(QUrl(address)), "content");
    QTEST(ContentPolicy::isPermittedCode(QUrl(address)), "code");
}

QTEST_GUILESS_MAIN(TestHostPolicies)
#include "tst_hostpolicies.moc"
