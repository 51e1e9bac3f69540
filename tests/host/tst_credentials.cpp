// Settings and token against the system's real credential storage, each step in a new
// process. On Linux, run through with-secret-service, which provides an empty home and an
// unlocked keyring (a Secret Service); elsewhere, in a throwaway user profile, since the test
// deletes the program's settings and token there (on Windows: the Credential Manager and the
// roaming application-data folder).
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <wincred.h>
#endif

using namespace Qt::StringLiterals;

namespace {

struct ProbeResult {
    int exitCode = -1;
    QJsonObject out;
    QByteArray errors;
};

ProbeResult probe(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SETTINGS_PROBE), arguments);
    if (!process.waitForFinished(60000))
        return {};
    ProbeResult result{process.exitCode(),
                       QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
                       process.readAllStandardError()};
    // The probe's own words say why a step failed.
    if (result.exitCode != 0)
        qWarning("settings_probe %s: %s", qPrintable(arguments.join(u' ')), result.errors.constData());
    return result;
}

// Where the settings file must be, from the environment, not from Qt, so that a program looking
// in the wrong folder fails.
QString settingsPath()
{
#ifdef Q_OS_WIN
    const QString data = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
#endif
    return data + u"/app.vantorel.client/settings.json"_s;
}

QJsonObject fileContents()
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// moc 6.4 loses a class whose body holds a raw string, so fixtures live out here.
const QByteArray OlderSettingsFile
    = R"({"serverUrl": "http://old.example:3000", "token": "clear-9"})";

#ifdef Q_OS_WIN
// Another program's generic entry in the user's Credential Manager.
bool writeForeignEntry(const wchar_t *name, const QByteArray &secret)
{
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t *>(name);
    credential.CredentialBlobSize = DWORD(secret.size());
    credential.CredentialBlob = reinterpret_cast<BYTE *>(const_cast<char *>(secret.data()));
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    return CredWriteW(&credential, 0);
}

// The entry's secret, or a null array when there is none.
QByteArray readEntry(const wchar_t *name)
{
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(name, CRED_TYPE_GENERIC, 0, &credential))
        return {};
    const QByteArray secret(reinterpret_cast<const char *>(credential->CredentialBlob),
                            qsizetype(credential->CredentialBlobSize));
    CredFree(credential);
    return secret;
}
#endif

} // namespace

class TestCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("VANTOREL_TEST_THROWAWAY_PROFILE"))
            QSKIP("needs a throwaway user profile (VANTOREL_TEST_THROWAWAY_PROFILE=1)");
        QVERIFY(!qEnvironmentVariableIsEmpty("APPDATA"));
#else
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
            || !qEnvironmentVariable("HOME").startsWith(QDir::tempPath()))
            QSKIP("needs the private session of with-secret-service");
#endif
    }

    void init()
    {
        QCOMPARE(probe({u"forget-token"_s}).exitCode, 0);
        QFile::remove(settingsPath());
    }

    void firstStartFindsNothingAndWritesNothing()
    {
        const ProbeResult loaded = probe({u"load"_s});
        QCOMPARE(loaded.exitCode, 0);
        QCOMPARE(loaded.out,
                 (QJsonObject{{u"serverUrl"_s, QJsonValue()}, {u"token"_s, u"absent"_s}}));
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void linkSurvivesARestartAndLogoutForgetsOnlyTheToken()
    {
        QCOMPARE(probe({u"save"_s, u"http://game.example:3000"_s, u"tok-7f3a"_s}).exitCode, 0);
        QCOMPARE(fileContents(), (QJsonObject{{u"serverUrl"_s, u"http://game.example:3000"_s}}));
        {
            // Closed again before the next save: Windows replaces no file that is open.
            QFile file(settingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains("tok-7f3a"));
        }

        ProbeResult loaded = probe({u"load"_s, u"tok-7f3a"_s});
        QCOMPARE(loaded.out.value(u"serverUrl"_s), u"http://game.example:3000"_s);
        QCOMPARE(loaded.out.value(u"token"_s), u"same"_s);

        QCOMPARE(probe({u"forget-token"_s}).exitCode, 0);
        // Deleting an entry that is already gone succeeds too.
        const ProbeResult again = probe({u"forget-token"_s});
        QCOMPARE(again.exitCode, 0);
        loaded = probe({u"load"_s});
        QCOMPARE(loaded.out.value(u"token"_s), u"absent"_s);
        QCOMPARE(loaded.out.value(u"serverUrl"_s), u"http://game.example:3000"_s);
    }

    void clearTextTokenMovesIntoTheKeyring()
    {
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(OlderSettingsFile);
        file.close();

        QCOMPARE(probe({u"load"_s, u"clear-9"_s}).out.value(u"token"_s), u"same"_s);
        QCOMPARE(fileContents(), (QJsonObject{{u"serverUrl"_s, u"http://old.example:3000"_s}}));
        // The next start finds it in the keyring.
        QCOMPARE(probe({u"load"_s, u"clear-9"_s}).out.value(u"token"_s), u"same"_s);
    }

#ifdef Q_OS_WIN
    // The Credential Manager is one list for all programs: an entry of another program called
    // "token" is neither read, replaced nor deleted.
    void entryIsTheProgramsOwn()
    {
        QVERIFY(writeForeignEntry(L"token", "theirs"));
        QCOMPARE(probe({u"load"_s}).out.value(u"token"_s), u"absent"_s);
        QCOMPARE(probe({u"save"_s, u"http://game.example:3000"_s, u"tok-7f3a"_s}).exitCode, 0);
        QVERIFY(!readEntry(L"app.vantorel.client/token").isNull());
        QCOMPARE(probe({u"forget-token"_s}).exitCode, 0);
        QVERIFY(readEntry(L"app.vantorel.client/token").isNull());
        QCOMPARE(readEntry(L"token"), "theirs");
        CredDeleteW(L"token", CRED_TYPE_GENERIC, 0);
    }
#endif
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
