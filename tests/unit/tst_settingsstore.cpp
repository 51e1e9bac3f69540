#include "FakeHostBridge.h"
#include "SettingsStore.h"
#include "TaskWaiter.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using Operation = FakeHostBridge::Operation;

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsWhatIsStored_data();
    void loadsWhatIsStored();
    void clearTextTokenMovesToCredentialStorage_data();
    void clearTextTokenMovesToCredentialStorage();
    void savesInOrderThenOnce();
    void failedStepStopsTheRestAndSkipsTheSave();
    void storeIsOpenedOnce();
    void loadFailureReachesTheCaller();
};

void TestSettingsStore::loadsWhatIsStored_data()
{
    QTest::addColumn<QJsonObject>("file");
    QTest::addColumn<std::optional<QString>>("credential");
    QTest::addColumn<std::optional<QString>>("serverUrl");
    QTest::addColumn<std::optional<QString>>("token");

    const auto none = std::optional<QString>();
    QTest::newRow("first start") << QJsonObject{} << none << none << none;
    QTest::newRow("address only") << QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}} << none
                                  << std::optional(u"http://a:3000"_s) << none;
    QTest::newRow("both") << QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}}
                          << std::optional(u"t-1"_s) << std::optional(u"http://a:3000"_s)
                          << std::optional(u"t-1"_s);
    QTest::newRow("null address is absent")
        << QJsonObject{{u"serverUrl"_s, QJsonValue::Null}} << none << none << none;
    QTest::newRow("empty address stays empty")
        << QJsonObject{{u"serverUrl"_s, u""_s}} << none << std::optional(u""_s) << none;
    QTest::newRow("number address is absent")
        << QJsonObject{{u"serverUrl"_s, 3000}} << none << none << none;
}

void TestSettingsStore::loadsWhatIsStored()
{
    QFETCH(QJsonObject, file);
    QFETCH(std::optional<QString>, credential);
    FakeHostBridge host;
    host.files.insert(u"settings.json"_s, file);
    host.credential = credential;
    SettingsStore store(host);

    const Settings settings = TaskWaiter::wait(store.loadSettings());
    QTEST(settings.serverUrl, "serverUrl");
    QTEST(settings.token, "token");
    QVERIFY(!host.calls.contains(u"storeSave"_s));
}

void TestSettingsStore::clearTextTokenMovesToCredentialStorage_data()
{
    QTest::addColumn<std::optional<QString>>("credential");
    QTest::addColumn<QString>("expectedToken");

    QTest::newRow("no credential yet") << std::optional<QString>() << u"clear"_s;
    // The stored credential wins, and the clear-text copy must still leave the file.
    QTest::newRow("credential already there") << std::optional(u"kept"_s) << u"kept"_s;
}

void TestSettingsStore::clearTextTokenMovesToCredentialStorage()
{
    QFETCH(std::optional<QString>, credential);
    QFETCH(QString, expectedToken);
    FakeHostBridge host;
    host.files.insert(u"settings.json"_s,
                      QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}, {u"token"_s, u"clear"_s}});
    host.credential = credential;
    SettingsStore store(host);

    const Settings settings = TaskWaiter::wait(store.loadSettings());
    QCOMPARE(settings.token, std::optional(expectedToken));
    QCOMPARE(settings.serverUrl, std::optional(u"http://a:3000"_s));
    QCOMPARE(host.credential, std::optional(expectedToken));
    QCOMPARE(host.files.value(u"settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}}));
}

void TestSettingsStore::savesInOrderThenOnce()
{
    FakeHostBridge host;
    host.credential = u"old"_s;
    SettingsStore store(host);

    TaskWaiter::wait(store.saveSettings(
        {SettingsChange::serverUrl(u"http://b:3000"_s), SettingsChange::token(u"new"_s)}));
    QCOMPARE(host.calls,
             (QStringList{u"openStore settings.json"_s, u"storeSet serverUrl"_s,
                          u"writeCredential"_s, u"storeSave"_s}));
    QCOMPARE(host.files.value(u"settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, u"http://b:3000"_s}}));
    QCOMPARE(host.credential, std::optional(u"new"_s));

    // Deleting a token that is not there succeeds; the address stays.
    host.credential.reset();
    host.calls.clear();
    TaskWaiter::wait(store.saveSettings({SettingsChange::token(std::nullopt)}));
    QCOMPARE(host.calls, (QStringList{u"deleteCredential"_s, u"storeSave"_s}));
    QCOMPARE(host.files.value(u"settings.json"_s).value(u"serverUrl"_s), u"http://b:3000"_s);

    TaskWaiter::wait(store.saveSettings({SettingsChange::serverUrl(std::nullopt)}));
    QVERIFY(host.files.value(u"settings.json"_s).isEmpty());
}

void TestSettingsStore::failedStepStopsTheRestAndSkipsTheSave()
{
    FakeHostBridge host;
    host.failWith(Operation::StoreSet, u"disk gone"_s);
    SettingsStore store(host);

    try {
        TaskWaiter::wait(store.saveSettings(
            {SettingsChange::serverUrl(u"http://b:3000"_s), SettingsChange::token(u"new"_s)}));
        QFAIL("the failure must reach the caller");
    } catch (const HostError &failure) {
        QCOMPARE(failure.text(), u"disk gone"_s);
    }
    QVERIFY(!host.calls.contains(u"writeCredential"_s));
    QVERIFY(!host.calls.contains(u"storeSave"_s));
    QVERIFY(!host.credential);
}

void TestSettingsStore::storeIsOpenedOnce()
{
    FakeHostBridge host;
    SettingsStore store(host);
    TaskWaiter::wait(store.loadSettings());
    TaskWaiter::wait(store.saveSettings({SettingsChange::token(std::nullopt)}));
    TaskWaiter::wait(store.loadSettings());
    QCOMPARE(host.calls.count(u"openStore settings.json"_s), 1);
}

void TestSettingsStore::loadFailureReachesTheCaller()
{
    FakeHostBridge host;
    host.failWith(Operation::ReadCredential, u"keyring locked"_s);
    SettingsStore store(host);
    QVERIFY_THROWS_EXCEPTION(HostError, TaskWaiter::wait(store.loadSettings()));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
