/*
 * Checks which addresses may leave the program and which may enter its interface. UrlOpener is
 * tested with a launcher function that stands in for the system, and openExternal with a fake host
 * that records what it was handed. The rules of ContentPolicy are first asked directly, address by
 * address, and then tried in a real QML engine with its interceptor and network factory installed.
 * That last test uses a local server to see whether a request gets out.
 */
#include "ContentPolicy.h"
#include "ExternalLinks.h"
#include "FakeHostBridge.h"
#include "TaskWaiter.h"
#include "UrlOpener.h"

#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "ScriptedHttpServer.h"

using namespace Qt::StringLiterals;

namespace {

// Encodes the picture in memory, so that it can be put into a data: address without a file.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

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
    void engineLoadsNoPictureFromElsewhere();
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
    // The scheme alone is not enough: without the two slashes after it, an http address is
    // refused.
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
    // Stands in for the system and reports success, so a HostError can only come from the opener's
    // own check.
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
    // Both sides matter: a refused address must raise the error and must also not have reached the
    // launcher. An admitted one is launched exactly once.
    QCOMPARE(refused, !opened);
    QCOMPARE(launched.size(), opened ? 1 : 0);
}

void TestHostPolicies::urlOpenerReportsARefusingSystem()
{
    // The address itself is admitted; here the launcher's false has to become a HostError.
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
    // UrlOpener admits mailto, but openExternal is narrower and passes on only http and https.
    QTest::newRow("mailto is not a web address") << u"mailto:a@b.example"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("none") << QString() << false;
}

void TestHostPolicies::openExternalPassesOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, handedOver);
    FakeHostBridge host;
    // An address that is not passed on is no error here: the task still ends normally, as an
    // exception from wait would fail the test. With UrlOpener the same case throws.
    TaskWaiter::wait(openExternal(host, address));
    QCOMPARE(host.openedAddresses.size(), handedOver ? 1 : 0);
}

void TestHostPolicies::openExternalPassesOnTheHostsFailure()
{
    FakeHostBridge host;
    // Makes the fake's next step fail for an address that does pass the check, so the error must
    // come back through openExternal's task instead of being swallowed.
    host.failWith(FakeHostBridge::Operation::OpenAddress, u"no browser"_s);
    QVERIFY_THROWS_EXCEPTION(HostError,
                             TaskWaiter::wait(openExternal(host, u"https://game.example/"_s)));
}

void TestHostPolicies::interfaceContentSources_data()
{
    // The two answers are independent. A data: picture is content but not code, a local file is
    // code but not content, and only the program's resources are both.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("content");
    QTest::addColumn<bool>("code");

    QTest::newRow("resources") << u"qrc:/Vantorel/Host/Main.qml"_s << true << true;
    QTest::newRow("data picture") << u"data:image/png;base64,iVBORw0KGgo="_s << true << false;
    QTest::newRow("profile icon")
        << u"https://ddragon.leagueoflegends.com/cdn/14.1.1/img/profileicon/7.png"_s << true
        << false;
    QTest::newRow("image host over http")
        << u"http://ddragon.leagueoflegends.com/x.png"_s << false << false;
    // Starts with the permitted host name but belongs to another domain, so the host has to match
    // as a whole and not by its beginning.
    QTest::newRow("look-alike host")
        << u"https://ddragon.leagueoflegends.com.evil.example/x.png"_s << false << false;
    // In this row and the next the host is the permitted one, yet a user name or an explicit other
    // port is enough to refuse the address.
    QTest::newRow("user info") << u"https://x@ddragon.leagueoflegends.com/x.png"_s << false
                               << false;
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

void TestHostPolicies::engineLoadsNoPictureFromElsewhere()
{
    // A real picture on disk and a server that would answer: neither may reach the interface.
    QTemporaryDir folder;
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString file = folder.filePath(u"x.png"_s);
    QVERIFY(picture.save(file));
    ScriptedHttpServer server;
    server.setDefaultAnswer(ScriptedAnswer::json(200, "{}"));

    // The engine does not own the interceptor or the factory. Declared before it, they are
    // destroyed after it, and both are in place before the component is created.
    ContentPolicy::Interceptor interceptor;
    ContentPolicy::NetworkFactory factory;
    QQmlEngine engine;
    engine.addUrlInterceptor(&interceptor);
    engine.setNetworkAccessManagerFactory(&factory);
    QQmlComponent component(&engine);
    // The aliases make the two inner images reachable as properties of the root. The qrc address
    // given along with the text makes the component count as part of the resources.
    component.setData("import QtQuick\nItem { property alias local: a; property alias remote: b\n"
                      "Image { id: a } Image { id: b } }",
                      QUrl(u"qrc:/policy-test.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *local = root->property("local").value<QQuickItem *>();
    auto *remote = root->property("remote").value<QQuickItem *>();
    local->setProperty("source", QUrl::fromLocalFile(file));
    remote->setProperty("source", QUrl(server.baseUrl() + u"/x.png"_s));

    // There is no signal for a load that never happens, so this gives a wrongly started one time
    // to show itself.
    QTest::qWait(300);
    // The server would answer with JSON, which is no picture, so the image's status alone could
    // not tell a blocked request from an answered one. The list of requests does.
    QVERIFY(server.requests().isEmpty());
    constexpr int Ready = 1; // Image.Ready
    QVERIFY(local->property("status").toInt() != Ready);
    QVERIFY(remote->property("status").toInt() != Ready);

    // The same picture from the resources' side of the policy does load.
    local->setProperty(
        "source",
        QUrl(u"data:image/png;base64,"_s + QString::fromLatin1(pngBytes(picture).toBase64())));
    // The same Image item now loads the same picture, so its earlier failure was due to the file
    // address and not to the item or the picture.
    QTRY_COMPARE(local->property("status").toInt(), Ready);
}

// Images and Quick items need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestHostPolicies)
#include "tst_hostpolicies.moc"
