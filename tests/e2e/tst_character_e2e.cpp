// A linked player with a class in the tab "Charakter", against a running development game
// server: craft, equip, upgrade, unequip and salvage one item, with the balances moving.
#include "AppRoot.h"
#include "CharacterTabModel.h"
#include "DevServerProcess.h"
#include "FakeHostBridge.h"
#include "LinkedPlayer.h"
#include "MainScreenModel.h"
#include "ManualClock.h"
#include "TaskWaiter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The sum of all balances: what a cost takes away and a salvage gives back.
qint64 wealth(const AppRoot &root)
{
    qint64 sum = 0;
    for (const auto &entry : root.me()->essences.entries())
        sum += entry.value;
    return sum;
}

} // namespace

class TestCharacterEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void craftEquipUpgradeUnequipSalvage()
    {
        DevServerProcess server(u"open"_s);
        QVERIFY(!server.address().isEmpty());
        FakeHostBridge host;
        AppRoot root(host);
        TaskWaiter::wait(root.start());
        QVERIFY(linkWithFirstClass(root, server.address(), u"Schmied#NEU"_s));

        // Plenty of every essence.
        QJsonObject plenty;
        for (const EssenceKind &kind : root.essences())
            plenty.insert(kind.id, 5000);
        QCOMPARE(server.dev(u"/dev/balances"_s,
                            {{u"player"_s, u"Schmied#NEU"_s}, {u"essences"_s, plenty}}, "PUT"),
                 200);
        ManualClock clock;
        MainScreenModel main;
        main.setClock(clock);
        main.setRoot(&root);
        TaskWaiter::wait(main.refresh());
        CharacterTabModel tab;
        tab.setScreen(&main);
        TaskWaiter::wait(tab.loadCharacter());
        QVERIFY2(tab.loaded(), qPrintable(tab.error()));
        QCOMPARE(tab.inventory()->count(), 0);
        QVERIFY(tab.recipes()->count() > 0);

        const auto act = [&](auto action) {
            action();
            return QTest::qWaitFor([&] { return !tab.busy(); }, 10000) && tab.error().isEmpty();
        };
        const auto firstItem = [&] {
            return tab.inventory()->rows().value(0).values.value(u"itemKey"_s).toString();
        };

        // Craft: an item in the inventory, the cost paid.
        qint64 before = wealth(root);
        const QVariantMap recipe = tab.recipes()->rows().first().values;
        QVERIFY(recipe.value(u"craftable"_s).toBool());
        QVERIFY(act([&] { tab.craft(recipe.value(u"recipeKey"_s).toString()); }));
        QCOMPARE(tab.note(),
                 u"%1 (Gewöhnlich) geschmiedet."_s.arg(recipe.value(u"name"_s).toString()));
        QCOMPARE(tab.inventory()->count(), 1);
        QVERIFY(wealth(root) < before);
        const QString item = firstItem();

        // Equip: the slot holds it.
        QVERIFY(act([&] { tab.equip(item); }));
        bool worn = false;
        for (const RecordListModel::Row &slot : tab.slots()->rows())
            worn = worn || slot.values.value(u"itemKey"_s).toString() == item;
        QVERIFY(worn);

        // Upgrade the worn item: +1, paid.
        before = wealth(root);
        QVERIFY(act([&] { tab.upgrade(item); }));
        QVERIFY(tab.note().endsWith(u"auf +1 aufgewertet."_s));
        QVERIFY(wealth(root) < before);

        // Unequip, then salvage: the inventory empties and essences come back.
        QVERIFY(act([&] { tab.unequip(item); }));
        QCOMPARE(firstItem(), item);
        before = wealth(root);
        QVERIFY(act([&] { tab.salvage(item); }));
        QVERIFY(tab.note().endsWith(u" zerlegt."_s));
        QCOMPARE(tab.inventory()->count(), 0);
        QVERIFY(wealth(root) > before);
    }
};

QTEST_GUILESS_MAIN(TestCharacterEndToEnd)
#include "tst_character_e2e.moc"
