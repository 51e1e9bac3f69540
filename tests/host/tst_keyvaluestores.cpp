/*
 * Exercises KeyValueStores against real files, each case in a temporary folder of its own. The
 * path is nearly the same throughout: open() turns a file name into a handle, get(), set() and
 * remove() work on the values held in memory behind it, and save() brings them to disk. What was
 * saved is checked either through a second KeyValueStores on the same folder or with readJson(),
 * which parses the file without help from the class under test. Refusals are expected as a thrown
 * HostError.
 */
#include "KeyValueStores.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that is missing or holds no JSON object gives an empty object, so the caller's comparison
// with the expected members fails and shows the difference.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// QVERIFY returns only from this helper, so a failure is recorded but the calling test runs on.
// The file is closed on return, which puts the bytes on disk before a store opens it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestKeyValueStores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newStoreIsEmptyAndWritesNothingUntilSaved();
    void savedValuesReachANewInstance();
    void sameFileGivesTheSameHandle();
    // QtTest calls the slot ending in _data first, then runs the slot of the same name once for
    // each row.
    void damagedFileOpensEmptyAndIsReplaced_data();
    void damagedFileOpensEmptyAndIsReplaced();
    void failedSaveKeepsMemoryAndFileAsTheyWere();
    void fileNamesCannotLeaveTheFolder_data();
    void fileNamesCannotLeaveTheFolder();
    void unknownHandleFails();
    void openRemovesWhatCutOffSavesLeft();
};

void TestKeyValueStores::newStoreIsEmptyAndWritesNothingUntilSaved()
{
    QTemporaryDir base;
    const QString folder = base.filePath(u"app.vantorel.client"_s);
    KeyValueStores stores(folder);
    const StoreHandle store = stores.open(u"settings.json"_s);

    const StoreEntry entry = stores.get(store, u"serverUrl"_s);
    QVERIFY(!entry.exists);
    QVERIFY(entry.value.isNull() || entry.value.isUndefined());
    // remove() answers whether there was something to remove. Neither it nor get() may create the
    // folder, which the next check confirms.
    QVERIFY(!stores.remove(store, u"serverUrl"_s));
    QVERIFY(!QDir(folder).exists());

    stores.set(store, u"serverUrl"_s, u"http://a:3000"_s);
    QVERIFY(!QFile::exists(folder + u"/settings.json"_s));
    stores.save(store); // makes the missing folder
    QCOMPARE(readJson(folder + u"/settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}}));
    // Only the file itself is left behind, no temporary copy.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"settings.json"_s});
}

void TestKeyValueStores::savedValuesReachANewInstance()
{
    QTemporaryDir base;
    {
        // The inner scope destroys this instance first, so the second one can take its values only
        // from the file.
        KeyValueStores stores(base.path());
        const StoreHandle store = stores.open(u"settings.json"_s);
        stores.set(store, u"serverUrl"_s, u"http://a:3000"_s);
        stores.set(store, u"other"_s, QJsonValue::Null);
        stores.save(store);
    }
    KeyValueStores stores(base.path());
    const StoreHandle store = stores.open(u"settings.json"_s);
    QCOMPARE(stores.get(store, u"serverUrl"_s).value, QJsonValue(u"http://a:3000"_s));
    // A stored null is not a missing key: both have a null value, and only `exists` tells them
    // apart.
    const StoreEntry null = stores.get(store, u"other"_s);
    QVERIFY(null.exists);
    QVERIFY(null.value.isNull());
    QVERIFY(stores.remove(store, u"other"_s));
    QVERIFY(!stores.get(store, u"other"_s).exists);
}

void TestKeyValueStores::sameFileGivesTheSameHandle()
{
    QTemporaryDir base;
    KeyValueStores stores(base.path());
    const StoreHandle first = stores.open(u"settings.json"_s);
    // Not saved on purpose: reading 1 through the second handle shows that open() returned the
    // values in memory and did not read the file again.
    stores.set(first, u"k"_s, 1);
    const StoreHandle second = stores.open(u"settings.json"_s);
    QCOMPARE(second, first);
    QCOMPARE(stores.get(second, u"k"_s).value, QJsonValue(1));
    QVERIFY(!(stores.open(u"other.json"_s) == first));
}

void TestKeyValueStores::damagedFileOpensEmptyAndIsReplaced_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("invalid JSON") << QByteArray("{\"serverUrl\": ");
    QTest::newRow("an array") << QByteArray("[1,2]");
    QTest::newRow("empty file") << QByteArray();
    // The length is given because the data starts with a zero byte; without it the array would end
    // there and repeat the empty case.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
}

void TestKeyValueStores::damagedFileOpensEmptyAndIsReplaced()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir base;
    const QString path = base.filePath(u"settings.json"_s);
    writeBytes(path, contents);

    KeyValueStores stores(base.path());
    const StoreHandle store = stores.open(u"settings.json"_s);
    QVERIFY(!stores.get(store, u"serverUrl"_s).exists);
    stores.set(store, u"serverUrl"_s, u"http://b:3000"_s);
    stores.save(store);
    QCOMPARE(readJson(path), (QJsonObject{{u"serverUrl"_s, u"http://b:3000"_s}}));
}

void TestKeyValueStores::failedSaveKeepsMemoryAndFileAsTheyWere()
{
    // A plain file where the folder should be: no folder can be made, even by root.
    QTemporaryDir base;
    const QString blocker = base.filePath(u"blocked"_s);
    writeBytes(blocker, "not a folder");
    KeyValueStores stores(blocker + u"/app.vantorel.client"_s);
    // Opening works although the folder can never be made; only save() needs it.
    const StoreHandle store = stores.open(u"settings.json"_s);
    stores.set(store, u"serverUrl"_s, u"http://a:3000"_s);

    try {
        stores.save(store);
        QFAIL("the save must fail");
    } catch (const HostError &failure) {
        QVERIFY(!failure.text().isEmpty());
    }
    // The failed save must not have dropped the value, since the retry below writes it from
    // memory.
    QCOMPARE(stores.get(store, u"serverUrl"_s).value, QJsonValue(u"http://a:3000"_s));

    // Once the way is clear, a later save succeeds with the same contents.
    QVERIFY(QFile::remove(blocker));
    stores.save(store);
    QCOMPARE(readJson(blocker + u"/app.vantorel.client/settings.json"_s),
             (QJsonObject{{u"serverUrl"_s, u"http://a:3000"_s}}));
}

void TestKeyValueStores::fileNamesCannotLeaveTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << u"../settings.json"_s;
    QTest::newRow("absolute") << u"/etc/passwd"_s;
    // Expected to be refused on every platform, also where a backslash is an ordinary character in
    // a file name.
    QTest::newRow("backslash") << u"..\\settings.json"_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("empty") << QString();
}

void TestKeyValueStores::fileNamesCannotLeaveTheFolder()
{
    QFETCH(QString, name);
    QTemporaryDir base;
    KeyValueStores stores(base.path());
    QVERIFY_THROWS_EXCEPTION(HostError, stores.open(name));
}

void TestKeyValueStores::unknownHandleFails()
{
    QTemporaryDir base;
    KeyValueStores stores(base.path());
    // Nothing has been opened, so both numbers are unknown, 0 included.
    QVERIFY_THROWS_EXCEPTION(HostError, stores.get(StoreHandle{7}, u"k"_s));
    QVERIFY_THROWS_EXCEPTION(HostError, stores.save(StoreHandle{0}));
}

// A save cut off by a crash leaves its temporary file; the next start removes it once it is
// a minute old, and leaves everything else alone.
void TestKeyValueStores::openRemovesWhatCutOffSavesLeft()
{
    QTemporaryDir folder;
    const auto place = [&folder](const QString &name, qint64 ageSeconds) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"serverUrl\": \"http://half");
        QVERIFY(file.flush()); // else closing writes, and the time is now again
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    };
    writeBytes(folder.filePath(u"settings.json"_s), R"({"serverUrl": "http://a:3000"})");
    // Six letters after the file name and an age above 60 seconds: this one and the next go. The
    // others fail one condition each, such as the age of 5 seconds or the seven characters of
    // AbcXyz1.
    place(u"settings.json.AbcXyz"_s, 120);
    place(u"settings.json.qWeRtY"_s, 3600);
    place(u"settings.json.NowNow"_s, 5); // a save of another instance, still running
    place(u"settings.json.bak"_s, 3600);
    place(u"settings.json.AbcXyz1"_s, 3600);
    place(u"other.json.AbcXyz"_s, 3600); // belongs to another store

    KeyValueStores stores(folder.path());
    const StoreHandle store = stores.open(u"settings.json"_s);

    QCOMPARE(stores.get(store, u"serverUrl"_s).value, QJsonValue(u"http://a:3000"_s));
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Plain sorting puts capitals before small letters, hence NowNow before bak in the expected
    // list.
    left.sort();
    QCOMPARE(left,
             (QStringList{u"other.json.AbcXyz"_s, u"settings.json"_s, u"settings.json.AbcXyz1"_s,
                          u"settings.json.NowNow"_s, u"settings.json.bak"_s}));
}

QTEST_GUILESS_MAIN(TestKeyValueStores)
#include "tst_keyvaluestores.moc"
