// The credential storage of the real host on desktops where it cannot keep the token: a
// session bus without any Secret Service, and a Secret Service whose collection is locked and
// whose unlock prompt fails. Run through `with-secret-service --absent` and `--locked`; each
// test skips in the other session.
#include "AppRoot.h"
#include "ClassPickerModel.h"
#include "DesktopHostBridge.h"
#include "Host.h"
#include "ScriptedHttpServer.h"
#include "SetupScreenModel.h"
#include "TaskWaiter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Kind = CredentialError::Kind;

namespace {

const QByteArray Health = R"({"lol":true,"tft":true})";
const QByteArray Player = R"({"id":"p1","displayName":"Lumo","classId":null})";
const QByteArray Catalogue
    = R"({"archetypes":[{"id":"tank","name":"Tank"}],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"}]})";
// Each link hands out a new token, as a server does.
const QByteArray FirstToken = "tok-4c1d-first";
const QByteArray SecondToken = "tok-4c1d-second";

// A game server that links in open mode and logs out whatever it is asked to.
void scriptServer(ScriptedHttpServer &server)
{
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, Health));
    server.script("POST", u"/v1/players/link"_s,
                  ScriptedAnswer::json(200, R"({"token":")" + FirstToken + R"("})"));
    server.script("POST", u"/v1/players/link"_s,
                  ScriptedAnswer::json(200, R"({"token":")" + SecondToken + R"("})"));
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Catalogue));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("POST", u"/v1/me/logout"_s, ScriptedAnswer::json(200, "{}"));
}

QList<QByteArray> logoutsOf(const ScriptedHttpServer &server)
{
    QList<QByteArray> tokens;
    for (const RecordedRequest &request : server.requests()) {
        if (request.method == "POST" && request.target == "/v1/me/logout"_L1)
            tokens.append(request.header("authorization"));
    }
    return tokens;
}

// Every file below the (temporary) home folder whose bytes contain `secret`.
QStringList filesHolding(const QByteArray &secret)
{
    QStringList found;
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            found.append(file.fileName());
    }
    return found;
}

// A setup screen on `root`, in the account step of `server`, with consent and a Riot ID.
void reachAccount(SetupScreenModel &setup, AppRoot &root, const ScriptedHttpServer &server)
{
    setup.setRequestLimit(2s);
    setup.setRoot(&root);
    setup.setAddressText(server.baseUrl());
    TaskWaiter::wait(setup.checkServer());
    setup.setConsent(true);
    setup.setRiotIdText(u"Lumo#EUW"_s);
    QCOMPARE(setup.step(), SetupScreenModel::Step::Account);
}

Kind failureKind(QCoro::Task<> operation)
{
    try {
        TaskWaiter::wait(std::move(operation));
    } catch (const CredentialError &failure) {
        if (failure.text().isEmpty())
            qWarning("the system's text is missing");
        return failure.kind();
    }
    qWarning("the credential operation succeeded");
    return Kind::Other;
}

} // namespace

class TestCredentialFallback : public QObject
{
    Q_OBJECT

private:
    static bool inSession(const char *mode)
    {
        return qEnvironmentVariable("VANTOREL_TEST_SECRET_SERVICE") == QLatin1StringView(mode)
            && qEnvironmentVariable("HOME").startsWith(QDir::tempPath());
    }

private Q_SLOTS:
    void initTestCase() { Host::configureApplication(); }

    void withoutSecretService()
    {
        if (!inSession("absent"))
            QSKIP("needs the session of with-secret-service --absent");
        auto host = DesktopHostBridge::forApplication();
        QCOMPARE(failureKind(host->writeCredential(u"probe"_s)), Kind::NoStore);
        QCOMPARE(failureKind(host->deleteCredential()), Kind::NoStore);

        ScriptedHttpServer server;
        scriptServer(server);
        {
            AppRoot root(*host, 2s);
            TaskWaiter::wait(root.start());
            QCOMPARE(root.screen(), AppRoot::Screen::Setup);
            QCOMPARE(root.error(), QString());
            SetupScreenModel setup;
            reachAccount(setup, root, server);

            // The player gets past the setup screen, and the next screen says for how long.
            TaskWaiter::wait(setup.link());
            QCOMPARE(setup.message(), QString());
            QCOMPARE(root.screen(), AppRoot::Screen::Class);
            QVERIFY(root.sessionOnlyInMemory());
            QCOMPARE(root.api()->token(), QString::fromLatin1(FirstToken));
            ClassPickerModel picker;
            picker.setRoot(&root);
            QCOMPARE(picker.note(),
                     u"Kein Schlüsselbund auf diesem Desktop: Deine Anmeldung gilt nur, bis du "
                     "Vantorel beendest. Mit GNOME Keyring oder KWallet bleibt sie gespeichert."_s);
            QCOMPARE(filesHolding(FirstToken), QStringList());
            QVERIFY(QFile::exists(QDir::homePath()
                                  + u"/.local/share/app.vantorel.client/settings.json"_s));

            // The program ends; the token goes with it, on the server too.
            TaskWaiter::wait(root.endRun(2s));
            QCOMPARE(logoutsOf(server), QList<QByteArray>{"Bearer " + FirstToken});
        }

        // The next start offers the saved address and says why the player must link again.
        auto restartedHost = DesktopHostBridge::forApplication();
        AppRoot restarted(*restartedHost, 2s);
        TaskWaiter::wait(restarted.start());
        QCOMPARE(restarted.screen(), AppRoot::Screen::Setup);
        QCOMPARE(restarted.serverUrl(), server.baseUrl());
        const QString why = u"Auf diesem Desktop läuft kein Schlüsselbund, in dem Vantorel deine "
                            "Anmeldung speichern kann. Installiere oder starte GNOME Keyring oder "
                            "KWallet; bis dahin musst du dich nach jedem Programmstart neu "
                            "verbinden. ("_s;
        QVERIFY2(restarted.error().startsWith(why), qPrintable(restarted.error()));
        QVERIFY(restarted.error().endsWith(u')'));
        SetupScreenModel setup;
        setup.setRoot(&restarted);
        QCOMPARE(setup.addressText(), server.baseUrl());
        QCOMPARE(setup.message(), restarted.error());
    }

    void lockedCollectionWhosePromptFails()
    {
        if (!inSession("locked"))
            QSKIP("needs the session of with-secret-service --locked");
        auto host = DesktopHostBridge::forApplication();
        QCOMPARE(failureKind(host->writeCredential(u"probe"_s)), Kind::Refused);

        ScriptedHttpServer server;
        scriptServer(server);
        AppRoot root(*host, 2s);
        TaskWaiter::wait(root.start());
        SetupScreenModel setup;
        reachAccount(setup, root, server);

        // No silent fall-back to memory: the player reads why and stays to try again.
        const QString why = u"Der Schlüsselbund wurde nicht entsperrt, deshalb ist die Anmeldung "
                            "nicht gespeichert. Versuche es erneut und entsperre den "
                            "Schlüsselbund, wenn danach gefragt wird. ("_s;
        for (const QByteArray &token : {FirstToken, SecondToken}) {
            TaskWaiter::wait(setup.link());
            QVERIFY2(setup.message().startsWith(why), qPrintable(setup.message()));
            QCOMPARE(setup.step(), SetupScreenModel::Step::Account);
            QVERIFY(setup.canLink());
            QCOMPARE(root.screen(), AppRoot::Screen::Setup);
            QVERIFY(!root.sessionOnlyInMemory());
            // Each token was logged out before the player read the sentence.
            QCOMPARE(logoutsOf(server).last(), "Bearer " + token);
            QCOMPARE(filesHolding(token), QStringList());
        }
        QCOMPARE(logoutsOf(server).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCredentialFallback)
#include "tst_credentialfallback.moc"
