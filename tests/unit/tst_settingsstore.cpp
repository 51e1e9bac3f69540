/*
 * Checks how SettingsStore divides the settings of a host: the address goes to settings.json, the
 * token to the credential storage. FakeHostBridge plays both; a test fills its files and
 * credential or plans failures with failWith(), runs a task to its end with TaskWaiter::wait(),
 * then looks at what the host holds and at calls, the operations in their order. Failures of the
 * credential storage fall into two groups: with NoStore the token is held in memory for the run,
 * while a refusal or another failure is reported and nothing takes its place.
 */
#include "FakeHostBridge.h"
#include "SettingsStore.h"
#include "TaskWaiter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using Operation = FakeHostBridge::Operation;
using Kind = CredentialError::Kind;

namespace {

// What libsecret says on a desktop without any Secret Service.
const QString NoServiceText
    = u"The name org.freedesktop.secrets was not provided by any .service files"_s;

// A host whose desktop has no credential store at all.
void withoutStore(FakeHostBridge &host)
{
    // All three operations have to fail alike; a desktop that could still read but not write would
    // be a different case.
    for (Operation operation :
         {Operation::ReadCredential, Operation::WriteCredential, Operation::DeleteCredential})
        host.failWith(operation, Kind::NoStore, NoServiceText);
}

// Whether any saved file holds the text.
bool anyFileHolds(const FakeHostBridge &host, const QString &text)
{
    // Searching the JSON text finds a token under any key. It works for texts without characters
    // that JSON escapes, such as quotes, which holds for the tokens used here.
    for (const QJsonObject &file : host.files) {
        if (QJsonDocument(file).toJson().contains(text.toUtf8()))
            return true;
    }
    return false;
}

} // namespace

// Each test builds its own host, so none depends on what another one left behind. The host is
// declared before the store that works on it and is therefore destroyed after it.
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
    void loadFailures();
    void withoutAStoreTheTokenLivesInMemoryForTheRun();
    void refusedOrFailedStoreIsNotReplacedByMemory_data();
    void refusedOrFailedStoreIsNotReplacedByMemory();
    void clearTextTokenLeavesTheFileWithoutAStore();
    void clearTextTokenStaysWhileTheStoreRefuses();
};

void TestSettingsStore::loadsWhatIsStored_data()
{
    QTest::addColumn<QJsonObject>("file");
    QTest::addColumn<std::optional<QString>>("credential");
    // The expected values are optional because an absent address and an empty one are different
    // results, as the rows below show.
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
    // With no clear-text token to move, loading must only read and leave the file unsaved.
    QVERIFY(!host.calls.contains(u"storeSave"_s));
}

void TestSettingsStore::clearTextTokenMovesToCredentialStorage_data()
{
    // What the credential storage holds before the load; the file has the token "clear" in both
    // rows.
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
    // The token handed out and the one stored must agree. With nothing stored, "clear" moves over;
    // with "kept" stored, "clear" is dropped.
    QCOMPARE(host.credential, std::optional(expectedToken));
    // Comparing the whole object shows that the token's key is gone, not merely emptied.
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
    // The changes run in the order given, and the single save comes last. A credential step that
    // fails therefore stops the call before the file is saved.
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
    // No second openStore appears, since the first call already opened the file. The save follows
    // even though only the token changed.
    QCOMPARE(host.calls, (QStringList{u"deleteCredential"_s, u"storeSave"_s}));
    QCOMPARE(host.files.value(u"settings.json"_s).value(u"serverUrl"_s), u"http://b:3000"_s);

    // A change without a value removes the key, so the file ends up empty instead of holding a
    // null address.
    TaskWaiter::wait(store.saveSettings({SettingsChange::serverUrl(std::nullopt)}));
    QVERIFY(host.files.value(u"settings.json"_s).isEmpty());
}

void TestSettingsStore::failedStepStopsTheRestAndSkipsTheSave()
{
    FakeHostBridge host;
    // The address comes first in the list below, so this makes the very first change fail with the
    // token still to come.
    host.failWith(Operation::StoreSet, u"disk gone"_s);
    SettingsStore store(host);

    try {
        TaskWaiter::wait(store.saveSettings(
            {SettingsChange::serverUrl(u"http://b:3000"_s), SettingsChange::token(u"new"_s)}));
        // Reached only if nothing was thrown; without this line a swallowed failure would go
        // unnoticed here.
        QFAIL("the failure must reach the caller");
    } catch (const HostError &failure) {
        QCOMPARE(failure.text(), u"disk gone"_s);
    }
    // Had the token still been written, the credential storage would hold the new token while the
    // address that belongs to it was never saved.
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
    // Loading and saving share the opened file: three tasks in a row, one openStore.
    QCOMPARE(host.calls.count(u"openStore settings.json"_s), 1);
}

void TestSettingsStore::loadFailures()
{
    // The settings file's failures reach the caller.
    FakeHostBridge broken;
    broken.failWith(Operation::StoreGet, u"Permission denied"_s);
    SettingsStore brokenStore(broken);
    // Unlike a failure of the credential storage, this one leaves no settings to hand out, so the
    // task throws.
    QVERIFY_THROWS_EXCEPTION(HostError, TaskWaiter::wait(brokenStore.loadSettings()));

    // The credential storage's are given with the address, which is still read.
    FakeHostBridge host;
    host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}});
    host.failWith(Operation::ReadCredential, Kind::Refused, u"The operation was cancelled"_s);
    SettingsStore store(host);
    const Settings settings = TaskWaiter::wait(store.loadSettings());
    QCOMPARE(settings.serverUrl, std::optional(u"http://a:3000"_s));
    QVERIFY(!settings.token);
    // The token is absent both when none is stored and when it could not be read;
    // credentialFailure is what tells a caller which it was.
    QVERIFY(settings.credentialFailure);
    QCOMPARE(settings.credentialFailure->kind(), Kind::Refused);
    QCOMPARE(settings.credentialFailure->text(), u"The operation was cancelled"_s);
}

void TestSettingsStore::withoutAStoreTheTokenLivesInMemoryForTheRun()
{
    FakeHostBridge host;
    withoutStore(host);
    SettingsStore store(host);

    TaskWaiter::wait(store.saveSettings(
        {SettingsChange::serverUrl(u"http://b:3000"_s), SettingsChange::token(u"secret-1"_s)}));
    // The save above must not throw: with no store at all, the token goes to memory and the
    // remaining steps run, so the address still reaches the file.
    QVERIFY(store.tokenOnlyInMemory());
    QCOMPARE(host.files.value(u"settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, u"http://b:3000"_s}}));
    // The file must not become the fallback for the token, under whatever key.
    QVERIFY(!anyFileHolds(host, u"secret-1"_s));

    Settings loaded = TaskWaiter::wait(store.loadSettings());
    QCOMPARE(loaded.token, std::optional(u"secret-1"_s));
    // The reason comes along even though there is a token, so a caller can tell that this token
    // will not last.
    QCOMPARE(loaded.credentialFailure->kind(), Kind::NoStore);

    // The next start of the program finds the address and the reason, and no token.
    SettingsStore restarted(host);
    // A second store on the same host plays the restart: the host's files carry over, the token in
    // the first store's memory does not.
    loaded = TaskWaiter::wait(restarted.loadSettings());
    QCOMPARE(loaded.serverUrl, std::optional(u"http://b:3000"_s));
    QVERIFY(!loaded.token);
    QCOMPARE(loaded.credentialFailure->kind(), Kind::NoStore);
    QCOMPARE(loaded.credentialFailure->text(), NoServiceText);
    // This tells of a token being held, not of a missing store: here the store is missing, but
    // there is no token either.
    QVERIFY(!restarted.tokenOnlyInMemory());

    // Logout forgets the token in memory; nothing was stored anywhere else.
    TaskWaiter::wait(store.saveSettings({SettingsChange::token(std::nullopt)}));
    // Deleting the credential fails with NoStore too, yet the logout succeeds, because memory was
    // the only place the token was in.
    QVERIFY(!store.tokenOnlyInMemory());
    QVERIFY(!TaskWaiter::wait(store.loadSettings()).token);
    QCOMPARE(host.files.value(u"settings.json"_s).value(u"serverUrl"_s), u"http://b:3000"_s);
}

void TestSettingsStore::refusedOrFailedStoreIsNotReplacedByMemory_data()
{
    // NoStore is not among the rows, as it is the one kind that does lead to a token in memory.
    QTest::addColumn<Kind>("kind");
    QTest::newRow("unlock cancelled") << Kind::Refused;
    QTest::newRow("other failure") << Kind::Other;
}

void TestSettingsStore::refusedOrFailedStoreIsNotReplacedByMemory()
{
    QFETCH(Kind, kind);
    FakeHostBridge host;
    host.failWith(Operation::WriteCredential, kind, u"The operation was cancelled"_s);
    SettingsStore store(host);

    try {
        TaskWaiter::wait(store.saveSettings(
            {SettingsChange::serverUrl(u"http://b:3000"_s), SettingsChange::token(u"secret-2"_s)}));
        QFAIL("the failure must reach the caller");
    } catch (const CredentialError &failure) {
        // The kind has to arrive unchanged, since it is how a caller tells a cancelled unlock from
        // other failures.
        QCOMPARE(failure.kind(), kind);
    }
    // A store exists here but did not take the token. Keeping it in memory would hide that from
    // the caller.
    QVERIFY(!store.tokenOnlyInMemory());
    // The address change came before the failed token; without the save, the call does not leave
    // half of its changes saved.
    QVERIFY(!host.calls.contains(u"storeSave"_s));
    QVERIFY(!anyFileHolds(host, u"secret-2"_s));
}

void TestSettingsStore::clearTextTokenLeavesTheFileWithoutAStore()
{
    FakeHostBridge host;
    withoutStore(host);
    host.files.insert(u"settings.json"_s,
                      QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}, {u"token"_s, u"clear"_s}});
    SettingsStore store(host);

    const Settings settings = TaskWaiter::wait(store.loadSettings());
    // Neither reading nor writing a credential works here, so the token from the file is taken
    // into memory and serves for this run.
    QCOMPARE(settings.token, std::optional(u"clear"_s));
    QVERIFY(store.tokenOnlyInMemory());
    // The clear text leaves the file although the token has no lasting place, so the next start
    // will find none.
    QCOMPARE(host.files.value(u"settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}}));
}

void TestSettingsStore::clearTextTokenStaysWhileTheStoreRefuses()
{
    FakeHostBridge host;
    host.failWith(Operation::ReadCredential, Kind::Refused, u"The operation was cancelled"_s);
    // Kept apart from the host so that the file can be compared with it as a whole after the load.
    const QJsonObject older{{u"serverUrl"_s, u"http://a:3000"_s}, {u"token"_s, u"clear"_s}};
    host.files.insert(u"settings.json"_s, older);
    SettingsStore store(host);

    // Deleting it now would lose the session; a start that can unlock moves it.
    const Settings settings = TaskWaiter::wait(store.loadSettings());
    // The token in the file is not handed out either: the locked store may hold another one, and a
    // stored credential wins over the clear text.
    QVERIFY(!settings.token);
    QCOMPARE(settings.credentialFailure->kind(), Kind::Refused);
    QCOMPARE(host.files.value(u"settings.json"_s), older);
    // After a refused read, no write is tried; it could overwrite a credential that could not be
    // seen.
    QVERIFY(!host.calls.contains(u"writeCredential"_s));
}

// Creates a QCoreApplication but no GUI, so an event loop can run while a task is waited for.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
