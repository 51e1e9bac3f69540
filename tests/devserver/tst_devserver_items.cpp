/*
 * Plays through the life of items on the dev server: forging, wearing, upgrading and salvaging.
 * Tests start from Warden, a player with a class and ample essences, and change class or balance
 * only where a refusal is wanted. Crafting yields an item id, which the item actions then take,
 * while the character sheet and the balances are read before and after to see what a step did. A
 * worn item is listed under equipped and not in the inventory, which is why tests can take
 * inventory entry 0 for the item they mean.
 */
#include "DevServerHarness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// 100000 of each essence is enough to fill a whole inventory, so a refusal in these tests comes
// from the rule being tested and not from an empty purse.
QJsonObject rich()
{
    QJsonObject essences;
    for (const char16_t *id :
         {u"eisen", u"wild", u"arkan", u"fokus", u"schutz", u"chaos", u"taktik"})
        essences.insert(QString::fromUtf16(id), 100000);
    return essences;
}

// Takes JSON values so that a test can also send a rarity that is not text.
QJsonObject craftBody(const QJsonValue &baseId, const QJsonValue &rarity)
{
    return {{u"baseId"_s, baseId}, {u"rarity"_s, rarity}};
}

// A linked warden (a Kämpfer) with plenty of every essence.
struct Warden {
    DevServerHarness server;
    // Has to stay below server: members are initialized in the order they are declared, and
    // linking needs a running server.
    QString token = server.link(u"Lumen"_s);

    Warden()
    {
        server.put(u"/v1/me/class"_s, {{u"classId"_s, u"waechter"_s}}, token);
        server.setBalances(u"Lumen#EUW"_s, rich());
    }

    // Returns an empty string when the forge refuses, because the answer then carries no item.
    // Tests that need the reason post to the forge directly.
    QString craft(const QString &baseId, const QString &rarity = u"common"_s)
    {
        const Answer answer
            = server.post(u"/v1/me/forge/craft"_s, craftBody(baseId, rarity), token);
        return answer.json[u"item"_s][u"id"_s].toString();
    }
    Answer action(const QString &id, const QString &verb)
    {
        return server.post(u"/v1/me/items/%1/%2"_s.arg(id, verb), token);
    }
    QJsonObject sheet() { return server.get(u"/v1/me/character"_s, token).json; }
    // Read as a 64-bit integer; an essence that is missing counts as 0.
    qint64 balance(const QString &essence)
    {
        return server.get(u"/v1/me"_s, token).json[u"essences"_s][essence].toInteger();
    }
};

} // namespace

class TestItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forgeOffersEveryRarityOfWhatTheClassWears()
    {
        Warden warden;
        const QJsonArray recipes
            = warden.server.get(u"/v1/me/forge"_s, warden.token).json[u"recipes"_s].toArray();
        QVERIFY(recipes.size() >= 5);
        QStringList bases;
        for (const QJsonValue recipe : recipes) {
            bases.append(recipe[u"baseId"_s].toString());
            // One variant for each rarity.
            QCOMPARE(recipe[u"variants"_s].toArray().size(), 5);
        }
        QVERIFY(bases.contains(u"eisenklinge"_s));
        QVERIFY(!bases.contains(u"runenstab"_s)); // a Mystiker's weapon

        // Without a class the forge lists everything: at least eight blueprints.
        DevServerHarness fresh;
        const QString token = fresh.link(u"Neuling"_s);
        QVERIFY(fresh.get(u"/v1/me/forge"_s, token).json[u"recipes"_s].toArray().size() >= 8);
    }

    // Takes the price from the forge's own list instead of a fixed number, so prices can change
    // without breaking this test.
    void craftingSpendsTheVariantsCost()
    {
        Warden warden;
        const QJsonArray recipes
            = warden.server.get(u"/v1/me/forge"_s, warden.token).json[u"recipes"_s].toArray();
        QJsonObject cost;
        for (const QJsonValue recipe : recipes) {
            if (recipe[u"baseId"_s] != u"eisenklinge"_s)
                continue;
            for (const QJsonValue variant : recipe[u"variants"_s].toArray()) {
                if (variant[u"rarity"_s] == u"epic"_s)
                    cost = variant[u"cost"_s].toObject();
            }
        }
        // Without this check a renamed blueprint or rarity would leave the cost empty, and the
        // comparison below would expect a price of 0.
        QVERIFY(!cost.isEmpty());
        const qint64 before = warden.balance(u"eisen"_s);
        const QString id = warden.craft(u"eisenklinge"_s, u"epic"_s);
        QVERIFY(!id.isEmpty());
        QCOMPARE(warden.balance(u"eisen"_s), before - cost.value(u"eisen"_s).toInteger());
        const QJsonObject item = warden.sheet()[u"inventory"_s][0].toObject();
        QCOMPARE(item.value(u"rarity"_s).toString(), u"epic"_s);
        // A new item goes to the inventory and is not put on by itself, even if the class can wear
        // it.
        QVERIFY(item.value(u"usable"_s).toBool());
        QVERIFY(!item.value(u"equipped"_s).toBool());
    }

    void craftingRefusals_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown blueprint")
            << craftBody(u"laserschwert"_s, u"common"_s) << u"unknown_item_base"_s;
        QTest::newRow("unknown rarity")
            << craftBody(u"eisenklinge"_s, u"mythic"_s) << u"unknown_rarity"_s;
        // Depends on the class that Warden sets, for which the forge does not offer this
        // blueprint.
        QTest::newRow("another class's blueprint")
            << craftBody(u"runenstab"_s, u"common"_s) << u"wrong_class"_s;
        QTest::newRow("rarity not text") << craftBody(u"eisenklinge"_s, 3) << u"invalid_request"_s;
    }

    void craftingRefusals()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        Warden warden;
        QCOMPARE(warden.server.post(u"/v1/me/forge/craft"_s, body, warden.token).error(), error);
        // A refusal must not leave an item behind.
        QVERIFY(warden.sheet()[u"inventory"_s].toArray().isEmpty());
    }

    void craftingNeedsEssenceAndRoom()
    {
        Warden warden;
        // One short of the 20 eisen that a common wachhelm costs.
        warden.server.setBalances(u"Lumen#EUW"_s, {{u"eisen"_s, 19}});
        QCOMPARE(
            warden.server
                .post(u"/v1/me/forge/craft"_s, craftBody(u"wachhelm"_s, u"common"_s), warden.token)
                .error(),
            u"insufficient_essence"_s);

        warden.server.setBalances(u"Lumen#EUW"_s, rich());
        // The limit comes from the server, so the loop fills the inventory exactly, whatever its
        // size.
        const int limit = warden.sheet()[u"inventoryLimit"_s].toInt();
        QString first;
        for (int i = 0; i < limit; ++i) {
            const QString id = warden.craft(u"wachhelm"_s);
            QVERIFY(!id.isEmpty());
            // Remembers the first helmet, which is put on once the inventory is full.
            first = first.isEmpty() ? id : first;
        }
        const Answer full = warden.server.post(u"/v1/me/forge/craft"_s,
                                               craftBody(u"wachhelm"_s, u"common"_s), warden.token);
        QCOMPARE(full.status, 409);
        QCOMPARE(full.error(), u"inventory_full"_s);

        // Worn items leave the inventory; taking one off needs room there again.
        QCOMPARE(warden.action(first, u"equip"_s).status, 200);
        // Wearing the first helmet freed one place and this craft takes it, so there is no room
        // for the unequip that follows.
        QVERIFY(!warden.craft(u"wachhelm"_s).isEmpty());
        QCOMPARE(warden.action(first, u"unequip"_s).error(), u"inventory_full"_s);
    }

    void equippingFillsTheSlotAndTheStats()
    {
        Warden warden;
        // Two swords of the same blueprint, so both compete for the slot waffe and only their ids
        // tell which one is worn.
        const QString sword = warden.craft(u"eisenklinge"_s, u"rare"_s);
        const QString better = warden.craft(u"eisenklinge"_s, u"legendary"_s);
        QCOMPARE(warden.action(sword, u"equip"_s).status, 200);
        QJsonObject sheet = warden.sheet();
        QCOMPARE(sheet[u"equipped"_s][u"waffe"_s][u"id"_s].toString(), sword);
        QCOMPARE(sheet[u"inventory"_s].toArray().size(), 1);
        const QJsonObject stats = sheet[u"stats"_s].toObject();
        const int swordAttack = sheet[u"equipped"_s][u"waffe"_s][u"stats"_s][u"attack"_s].toInt();
        QVERIFY(swordAttack > 0);
        // The sword is the only thing worn, so its attack is all that equipment adds.
        QCOMPARE(stats[u"fromEquipment"_s][u"attack"_s].toInt(), swordAttack);
        QCOMPARE(stats[u"total"_s][u"attack"_s].toInt(),
                 stats[u"fromClass"_s][u"attack"_s].toInt()
                     + stats[u"fromLevel"_s][u"attack"_s].toInt() + swordAttack);

        // A second weapon takes the slot; the first goes back to the inventory.
        QCOMPARE(warden.action(better, u"equip"_s).status, 200);
        // The sheet is a copy from the time of the request and has to be fetched again after each
        // change.
        sheet = warden.sheet();
        QCOMPARE(sheet[u"equipped"_s][u"waffe"_s][u"id"_s].toString(), better);
        QCOMPARE(sheet[u"inventory"_s][0][u"id"_s].toString(), sword);
    }

    void classDecidesWhatCanBeWorn()
    {
        Warden warden;
        const QString sword = warden.craft(u"eisenklinge"_s);
        const QString helmet = warden.craft(u"wachhelm"_s);
        warden.action(sword, u"equip"_s);
        warden.action(helmet, u"equip"_s);

        // A Mystiker cannot hold the sword: it comes off; the helmet fits everyone.
        QCOMPARE(
            warden.server.put(u"/v1/me/class"_s, {{u"classId"_s, u"elementarist"_s}}, warden.token)
                .status,
            200);
        const QJsonObject sheet = warden.sheet();
        QVERIFY(!sheet[u"equipped"_s].toObject().contains(u"waffe"_s));
        QCOMPARE(sheet[u"equipped"_s][u"kopf"_s][u"id"_s].toString(), helmet);
        // The fallback of true makes a missing key fail. Entry 0 is the sword, the only item not
        // worn.
        QCOMPARE(sheet[u"inventory"_s][0][u"usable"_s].toBool(true), false);
        // Taking the sword off was not a one-time step: putting it back on is refused while the
        // class stays.
        const Answer refused = warden.action(sword, u"equip"_s);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.error(), u"wrong_class"_s);
        QCOMPARE(warden.server.put(u"/v1/me/class"_s, {{u"classId"_s, u"paladin"_s}}, warden.token)
                     .error(),
                 u"unknown class"_s);
    }

    void upgradesCostMoreEachLevelUpToFive()
    {
        Warden warden;
        const QString sword = warden.craft(u"eisenklinge"_s);
        // Starting from 0 means the first upgrade must already cost something, and each later one
        // more than the one before.
        qint64 lastCost = 0;
        for (int level = 1; level <= 5; ++level) {
            // Fetched anew each round, since the price shown is for the next level only.
            const QJsonObject item = warden.sheet()[u"inventory"_s][0].toObject();
            const qint64 cost = item[u"upgradeCost"_s][u"eisen"_s].toInteger();
            QVERIFY2(cost > lastCost, qPrintable(u"level %1"_s.arg(level)));
            lastCost = cost;
            const qint64 before = warden.balance(u"eisen"_s);
            QCOMPARE(warden.action(sword, u"upgrade"_s).status, 200);
            QCOMPARE(warden.balance(u"eisen"_s), before - cost);
        }
        const QJsonObject top = warden.sheet()[u"inventory"_s][0].toObject();
        QCOMPARE(top.value(u"upgrade"_s).toInt(), 5);
        // At the top level there is no next price, so the server sends null instead of a number.
        QVERIFY(top.value(u"upgradeCost"_s).isNull());
        QCOMPARE(warden.action(sword, u"upgrade"_s).error(), u"max_upgrade"_s);

        warden.server.setBalances(u"Lumen#EUW"_s, {{u"eisen"_s, 0}});
        const QString other = warden.craft(u"chaosamulett"_s);
        // Chaos is emptied only after the amulet is made. The other way round, crafting would fail
        // and there would be no item to upgrade.
        warden.server.setBalances(u"Lumen#EUW"_s, {{u"chaos"_s, 0}});
        QCOMPARE(warden.action(other, u"upgrade"_s).error(), u"insufficient_essence"_s);
    }

    void salvageReturnsHalfOfWhatWentIn()
    {
        Warden warden;
        const QString helmet = warden.craft(u"wachhelm"_s); // 20 eisen, 10 schutz
        warden.action(helmet, u"upgrade"_s); // 5 eisen, 3 schutz
        const QJsonObject value = warden.sheet()[u"inventory"_s][0][u"salvageValue"_s].toObject();
        // 20 + 5 = 25 eisen went in and half is 12.5, rounded down to 12. For schutz it is 10 + 3
        // = 13, which gives 6.
        QCOMPARE(value.value(u"eisen"_s).toInt(), 12);
        QCOMPARE(value.value(u"schutz"_s).toInt(), 6);

        warden.action(helmet, u"equip"_s);
        // The refusal must leave the helmet intact and worn, because it is taken off and salvaged
        // below.
        const Answer worn = warden.action(helmet, u"salvage"_s);
        QCOMPARE(worn.status, 409);
        QCOMPARE(worn.error(), u"item_equipped"_s);
        warden.action(helmet, u"unequip"_s);
        // Read after the upgrade has been paid for, so the difference is the salvage value alone.
        const qint64 before = warden.balance(u"eisen"_s);
        QCOMPARE(warden.action(helmet, u"salvage"_s).status, 200);
        QCOMPARE(warden.balance(u"eisen"_s), before + 12);
        QVERIFY(warden.sheet()[u"inventory"_s].toArray().isEmpty());
    }

    void unknownItemsAreNotFound_data()
    {
        QTest::addColumn<QString>("verb");
        for (const char *verb : {"equip", "unequip", "upgrade", "salvage"})
            QTest::newRow(verb) << QString::fromLatin1(verb);
    }

    void unknownItemsAreNotFound()
    {
        QFETCH(QString, verb);
        Warden warden;
        // Someone else's item is as unknown as one that never existed.
        DevServerHarness &server = warden.server;
        // The neighbour plays on the same server, so the foreign item really exists there and only
        // its owner differs.
        const QString otherToken = server.link(u"Nachbar"_s);
        server.setBalances(u"Nachbar#EUW"_s, rich());
        const QString foreign
            = server
                  .post(u"/v1/me/forge/craft"_s, craftBody(u"wachhelm"_s, u"common"_s), otherToken)
                  .json[u"item"_s][u"id"_s]
                  .toString();
        for (const QString &id : {foreign, u"i999999"_s}) {
            const Answer answer = warden.action(id, verb);
            // Both ids get the same answer, so the reply does not give away that the foreign item
            // exists. A 403 would.
            QCOMPARE(answer.status, 404);
            QCOMPARE(answer.error(), u"item_not_found"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestItems)
#include "tst_devserver_items.moc"
