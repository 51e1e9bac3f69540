// A linked player with a class on the main screen, against a running development game
// server: sync, the rewards appear, claim them, the balances change, trade. Real server
// process, real client core and view models; only the host services are in memory.
#include "AppRoot.h"
#include "DevServerProcess.h"
#include "FakeHostBridge.h"
#include "LinkedPlayer.h"
#include "MainScreenModel.h"
#include "ManualClock.h"
#include "TaskWaiter.h"
#include "TradeFormModel.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMainEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void syncClaimAndTrade()
    {
        DevServerProcess server(u"open"_s);
        QVERIFY(!server.address().isEmpty());
        FakeHostBridge host;
        AppRoot root(host);
        TaskWaiter::wait(root.start());

        QVERIFY(linkWithFirstClass(root, server.address(), u"Chronist#NEU"_s));

        ManualClock clock;
        MainScreenModel main;
        main.setClock(clock);
        main.setRoot(&root);
        TaskWaiter::wait(main.refresh());
        QCOMPARE(main.grants()->count(), 0);
        QCOMPARE(main.lastSyncedText(), u"noch nie"_s);

        // Sync: the first match's reward is there at once.
        TaskWaiter::wait(main.sync());
        QVERIFY2(main.error().isEmpty(), qPrintable(main.error()));
        TaskWaiter::wait(main.refresh());
        QVERIFY(main.grants()->count() >= 1);
        QCOMPARE(main.lastSyncedText(), u"gerade eben"_s);
        QCOMPARE(main.claimLabel(), u"Alles abholen (%1)"_s.arg(main.grants()->count()));
        qint64 pending = 0;
        for (const Grant &grant : main.grantList())
            pending += grant.amount;
        const QString essence = main.grantList().first().essence;
        const EssenceAmounts before = root.me()->essences;

        // Claim: the note counts them, the chronicle empties, the balances grow.
        const int count = int(main.grantList().size());
        TaskWaiter::wait(main.claimAll());
        QVERIFY2(main.error().isEmpty(), qPrintable(main.error()));
        QVERIFY(main.note().startsWith(count == 1 ? u"1 Belohnung abgeholt."_s
                                                  : u"%1 Belohnungen abgeholt."_s.arg(count)));
        QCOMPARE(main.grants()->count(), 0);
        qint64 gained = 0;
        for (const auto &entry : root.me()->essences.entries())
            gained += entry.value - before.value(entry.key);
        QCOMPARE(gained, pending);
        QVERIFY(root.me()->essences.value(essence) > before.value(essence));

        // Trade: 2:1 from the claimed essence into another one.
        QCOMPARE(server.dev(u"/dev/balances"_s,
                            {{u"player"_s, u"Chronist#NEU"_s},
                             {u"essences"_s, QJsonObject{{essence, 10}}}},
                            "PUT"),
                 200);
        TaskWaiter::wait(main.refresh());
        const QString other = essence == u"arkan"_s ? u"eisen"_s : u"arkan"_s;
        const qint64 otherBefore = root.me()->essences.value(other);
        TradeFormModel trade;
        trade.setScreen(&main);
        trade.setSource(essence);
        trade.setTarget(other);
        trade.setAmountText(u"4"_s);
        QVERIFY(trade.valid());
        TaskWaiter::wait(trade.trade());
        QCOMPARE(trade.message(), u"Getauscht: 4 gegen 2."_s);
        QCOMPARE(root.me()->essences.value(essence), 6);
        QCOMPARE(root.me()->essences.value(other), otherBefore + 2);
        QCOMPARE(trade.sourceBalance(), 6);
    }
};

QTEST_GUILESS_MAIN(TestMainEndToEnd)
#include "tst_main_e2e.moc"
