// Players on Linux desktops whose credential storage cannot keep the token, against a running
// development game server, with the real host services. Run through
// `with-secret-service --absent` (no Secret Service on the bus) and `--locked` (a locked
// collection whose unlock prompt fails); each test skips in the other session.
#include "ApiClient.h"
#include "AppRoot.h"
#include "ClassPickerModel.h"
#include "CredentialMessages.h"
#include "DesktopHostBridge.h"
#include "DevServerProcess.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "ManualClock.h"
#include "SetupScreenModel.h"
#include "TaskWaiter.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Step = SetupScreenModel::Step;

namespace {

// How many sessions the server keeps for the player of `token`.
qint64 activeSessions(const QString &address, const QString &token)
{
    const JsonNode exported = TaskWaiter::wait(ApiClient(address, token).exportData());
    return exported[u"account"_s][u"activeSessions"_s].toWhole(-1);
}

// From a fresh setup screen to the account step of `address`, with consent and a Riot ID.
bool reachAccount(SetupScreenModel &setup, AppRoot &root, const QString &address)
{
    setup.setRoot(&root);
    setup.setAddressText(address);
    TaskWaiter::wait(setup.checkServer());
    setup.setConsent(true);
    setup.setRiotIdText(u"Wanderer#NEU"_s);
    return setup.step() == Step::Account;
}

} // namespace

class TestCredentialsEndToEnd : public QObject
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

    // Two program runs on a desktop without any credential store.
    void playableWithoutAStore()
    {
        if (!inSession("absent"))
            QSKIP("needs the session of with-secret-service --absent");
        DevServerProcess server(u"open"_s);
        QVERIFY(!server.address().isEmpty());
        const QString note = CredentialMessages::memorySessionNote();

        // First run: link, choose a class (the picker has the note), play.
        QString firstToken;
        {
            auto host = DesktopHostBridge::forApplication();
            AppRoot root(*host);
            TaskWaiter::wait(root.start());
            SetupScreenModel setup;
            QVERIFY(reachAccount(setup, root, server.address()));
            TaskWaiter::wait(setup.link());
            QVERIFY2(setup.message().isEmpty(), qPrintable(setup.message()));
            QCOMPARE(root.screen(), AppRoot::Screen::Class);
            firstToken = root.api()->token();

            ClassPickerModel picker;
            picker.setRoot(&root);
            QCOMPARE(picker.note(), note);
            picker.select(root.classes()->classes.first().id);
            TaskWaiter::wait(picker.save());
            QCOMPARE(root.screen(), AppRoot::Screen::Main);

            ManualClock clock;
            MainScreenModel main;
            main.setClock(clock);
            main.setRoot(&root);
            QCOMPARE(main.note(), QString()); // said once, on the picker
            TaskWaiter::wait(main.sync());
            TaskWaiter::wait(main.refresh());
            QVERIFY2(main.error().isEmpty(), qPrintable(main.error()));
            QVERIFY(main.grants()->count() >= 1);
            QCOMPARE(activeSessions(server.address(), firstToken), 1);

            TaskWaiter::wait(root.endRun(Host::EndLimit));
        }

        // Second run: the setup screen explains, the player links again and lands on the
        // main screen, which now has the note; the first run's session is gone.
        auto host = DesktopHostBridge::forApplication();
        AppRoot root(*host);
        TaskWaiter::wait(root.start());
        QCOMPARE(root.screen(), AppRoot::Screen::Setup);
        QCOMPARE(root.serverUrl(), server.address());
        QVERIFY2(
            root.error().startsWith(CredentialMessages::sentence(CredentialError::Kind::NoStore)),
            qPrintable(root.error()));
        SetupScreenModel setup;
        QVERIFY(reachAccount(setup, root, server.address()));
        TaskWaiter::wait(setup.link());
        QCOMPARE(root.screen(), AppRoot::Screen::Main);

        ManualClock clock;
        MainScreenModel main;
        main.setClock(clock);
        main.setRoot(&root);
        QCOMPARE(main.note(), note);
        TaskWaiter::wait(main.claimAll());
        QVERIFY2(main.error().isEmpty(), qPrintable(main.error()));
        QVERIFY(main.note().contains(u"abgeholt"_s));
        QCOMPARE(main.grants()->count(), 0);
        QCOMPARE(activeSessions(server.address(), root.api()->token()), 1);
        QVERIFY(root.api()->token() != firstToken);
    }

    // A locked collection whose unlock prompt fails: each attempt ends on the step with the
    // sentence, and the server keeps none of the tokens it handed out.
    void lockedStoreLeavesNoSessions()
    {
        if (!inSession("locked"))
            QSKIP("needs the session of with-secret-service --locked");
        DevServerProcess server(u"open"_s);
        QVERIFY(!server.address().isEmpty());
        auto host = DesktopHostBridge::forApplication();
        AppRoot root(*host);
        TaskWaiter::wait(root.start());
        SetupScreenModel setup;
        QVERIFY(reachAccount(setup, root, server.address()));

        for (int attempt = 0; attempt < 3; ++attempt) {
            TaskWaiter::wait(setup.link());
            QVERIFY2(setup.message().startsWith(
                         CredentialMessages::sentence(CredentialError::Kind::Refused)),
                     qPrintable(setup.message()));
            QCOMPARE(setup.step(), Step::Account);
            QVERIFY(!setup.busy());
        }
        QCOMPARE(root.screen(), AppRoot::Screen::Setup);

        // The same player linked once more by hand: that is the only session the server has.
        const LinkResult linked
            = TaskWaiter::wait(ApiClient(server.address()).link(u"Wanderer"_s, u"NEU"_s));
        QCOMPARE(activeSessions(server.address(), linked.token), 1);
    }
};

QTEST_GUILESS_MAIN(TestCredentialsEndToEnd)
#include "tst_credentials_e2e.moc"
