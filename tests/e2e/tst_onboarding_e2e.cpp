// New players against a running development game server, one per link mode: connect, link,
// choose a class, arrive on the main screen. Real server process, real client core; only the
// host services are in memory.
#include "ApiError.h"
#include "AppRoot.h"
#include "ClassPickerModel.h"
#include "DevServerProcess.h"
#include "FakeHostBridge.h"
#include "ManualClock.h"
#include "SetupScreenModel.h"
#include "TaskWaiter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Step = SetupScreenModel::Step;

namespace {

// A new player at a fresh client start, facing a server of the given link mode.
struct Journey {
    DevServerProcess server;
    FakeHostBridge host;
    AppRoot root{host};
    ManualClock clock;
    SetupScreenModel setup;

    explicit Journey(const QString &linkMode)
        : server(linkMode)
    {
        TaskWaiter::wait(root.start());
        setup.setClock(clock);
        setup.setRoot(&root);
    }

    // From the address to the account step, with consent given.
    bool connect()
    {
        if (server.address().isEmpty())
            return false;
        setup.setAddressText(server.address());
        TaskWaiter::wait(setup.checkServer());
        setup.setConsent(true);
        return setup.step() == Step::Account;
    }
};

} // namespace

class TestOnboardingEndToEnd : public QObject
{
    Q_OBJECT

private:
    // From the class picker to the main screen with the catalogue's first class.
    static void chooseFirstClass(AppRoot &root)
    {
        QCOMPARE(root.screen(), AppRoot::Screen::Class);
        QVERIFY(root.classes() && !root.classes()->classes.isEmpty());
        ClassPickerModel picker;
        picker.setRoot(&root);
        const QJsonValue first = root.classes()->classes.first().id;
        picker.select(first);
        TaskWaiter::wait(picker.save());
        QCOMPARE(root.screen(), AppRoot::Screen::Main);
        QCOMPARE(root.me()->classId, first);
    }

private Q_SLOTS:
    void openMode()
    {
        Journey journey(u"open"_s);
        QVERIFY(journey.connect());
        auto &[server, host, root, clock, setup] = journey;
        setup.setRiotIdText(u"Novize#NEU"_s);
        setup.setDisplayNameText(u"Novize"_s);

        TaskWaiter::wait(setup.link());
        QVERIFY2(setup.message().isEmpty(), qPrintable(setup.message()));
        QVERIFY(host.credential);
        QCOMPARE(root.me()->displayName, u"Novize"_s);
        chooseFirstClass(root);
    }

    void iconMode()
    {
        Journey journey(u"icon"_s);
        QVERIFY(journey.connect());
        auto &[server, host, root, clock, setup] = journey;
        setup.setRiotIdText(u"Frischling#NEU"_s);

        TaskWaiter::wait(setup.link());
        QCOMPARE(setup.step(), Step::Icon);
        QVERIFY(setup.iconUrl().toString().startsWith(u"https://ddragon.leagueoflegends.com/"_s));
        // The first check finds the old icon still set; the player sets it and checks again.
        TaskWaiter::wait(setup.confirmIcon());
        QCOMPARE(setup.message(), ApiError(u"icon_mismatch"_s, 400).message());
        TaskWaiter::wait(setup.confirmIcon());
        QVERIFY(host.credential);
        chooseFirstClass(root);
    }

    void signOnMode()
    {
        Journey journey(u"rso"_s);
        QVERIFY(journey.connect());
        auto &[server, host, root, clock, setup] = journey;

        TaskWaiter::wait(setup.signOn());
        QCOMPARE(setup.step(), Step::Rso);
        QCOMPARE(host.openedAddresses.size(), 1);
        const QUrl page = host.openedAddresses.first();
        QVERIFY(page.toString().startsWith(server.address()));
        const QString state = QUrlQuery(page).queryItemValue(u"state"_s, QUrl::FullyDecoded);

        // Still pending on the first query; the player then signs in in the browser.
        QTRY_COMPARE(clock.sleepers(), 1);
        clock.advance(2000ms);
        QTRY_COMPARE(clock.sleepers(), 1);
        QCOMPARE(setup.step(), Step::Rso);
        QCOMPARE(server.dev(u"/dev/rso/finish"_s,
                            {{u"state"_s, state},
                             {u"riotId"_s, u"Anfang#NEU"_s},
                             {u"displayName"_s, u"Anfang"_s}}),
                 200);
        clock.advance(2000ms);
        QTRY_COMPARE(root.screen(), AppRoot::Screen::Class);
        QVERIFY(host.credential);
        chooseFirstClass(root);
    }
};

QTEST_GUILESS_MAIN(TestOnboardingEndToEnd)
#include "tst_onboarding_e2e.moc"
