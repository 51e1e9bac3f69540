/*
 * Checks the reward rules of the development game server through its endpoints: how synced matches
 * become grants, how claiming turns grants into balances and experience, and how essences are
 * traded. Each server test builds its own DevServerHarness, links a player and passes the returned
 * token to later calls, so no state carries over between tests. Time moves through advance(), so
 * delayed grants can be collected without real waiting. Only levelThresholdsRise needs no server:
 * it calls Progression::levelFor directly.
 */
#include "DevServerHarness.h"
#include "Progression.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The grants the server lists at the harness's current time, so the result can grow after
// advance() and is empty again after a claim. A reply without a grants array also yields an empty
// one.
QJsonArray grantsOf(DevServerHarness &server, const QString &token)
{
    return server.get(u"/v1/me/grants"_s, token).json.value(u"grants"_s).toArray();
}

// Takes QJsonValue rather than strings and integers so that data rows can send wrongly typed
// fields, such as the amount "2" as text.
QJsonObject trade(const QJsonValue &from, const QJsonValue &to, const QJsonValue &amount)
{
    return {{u"from"_s, from}, {u"to"_s, to}, {u"amount"_s, amount}};
}

} // namespace

class TestRewards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewardsArriveOverTheFollowingMinute()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        const Answer sync = server.post(u"/v1/me/sync"_s, token);
        QCOMPARE(sync.status, 200);
        const int matches = sync.json.value(u"matches"_s).toInt();
        // At least two matches are needed for the later checks to mean anything: with one match,
        // the first grant would already be the complete set.
        QVERIFY(matches >= 2);
        QCOMPARE(server.get(u"/v1/me"_s, token).json.value(u"lastSyncedAt"_s).toString(),
                 server.clock.now().toString(Qt::ISODateWithMs));

        QCOMPARE(grantsOf(server, token).size(), 1);
        // The first grant is there at once and still alone after 19 seconds; 19 + 41 = 60 seconds
        // after the sync, every match has its grant.
        server.advance(19);
        QCOMPARE(grantsOf(server, token).size(), 1);
        server.advance(41);
        QCOMPARE(grantsOf(server, token).size(), matches);
    }

    void syncedMatchesCoverEveryKindOfReward()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        // Nothing is claimed between the syncs, so the list read afterwards holds the grants of
        // all six. The 60 seconds after each sync let its last grants arrive before the next one
        // starts.
        for (int sync = 0; sync < 6; ++sync) {
            server.post(u"/v1/me/sync"_s, token);
            server.advance(60);
        }
        QSet<QString> modes, roles, outcomeKinds, games;
        int rested = 0;
        bool capped = false;
        double bestForm = 0;
        for (const QJsonValue value : grantsOf(server, token)) {
            const QJsonObject breakdown = value[u"breakdown"_s].toObject();
            games.insert(breakdown.value(u"game"_s).toString());
            modes.insert(breakdown.value(u"mode"_s).toString());
            // Not every breakdown has a role. Inserting a missing one would add an empty string to
            // the set and break the exact comparison with the five roles below.
            if (breakdown.contains(u"role"_s))
                roles.insert(breakdown.value(u"role"_s).toString());
            outcomeKinds.insert(breakdown[u"outcome"_s][u"kind"_s].toString());
            // The bool counts as 0 or 1, so this sums the grants that had the pause bonus; the
            // total must be exactly 3 over all six syncs.
            rested += breakdown.value(u"restedApplied"_s).toBool();
            capped |= breakdown.value(u"softCapApplied"_s).toBool();
            bestForm = std::max(bestForm, breakdown.value(u"formBonus"_s).toDouble());
            QVERIFY(value[u"amount"_s].toInteger() > 0);
        }
        QCOMPARE(games, (QSet<QString>{u"lol"_s, u"tft"_s}));
        QCOMPARE(modes, (QSet<QString>{u"SR"_s, u"ARAM"_s, u"ARENA"_s, u"TFT"_s, u"OTHER"_s}));
        QCOMPARE(roles,
                 (QSet<QString>{u"TOP"_s, u"JUNGLE"_s, u"MIDDLE"_s, u"BOTTOM"_s, u"UTILITY"_s}));
        QCOMPARE(outcomeKinds, (QSet<QString>{u"winloss"_s, u"placement"_s}));
        QCOMPARE(rested, 3);
        QVERIFY(capped);
        QVERIFY(bestForm > 0.15);
        QCOMPARE(server.get(u"/v1/me"_s, token).json.value(u"restedMatches"_s).toInt(), 0);
    }

    void pauseOfADayRefillsThePauseBonusAndTheDailyCap()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        for (int sync = 0; sync < 5; ++sync) {
            server.post(u"/v1/me/sync"_s, token);
            server.advance(60);
        }
        // Claiming empties the list, so that the first grant read after the pause belongs to the
        // new sync and not to the five before it.
        server.post(u"/v1/me/grants/claim"_s, QJsonObject(), token);
        QCOMPARE(server.get(u"/v1/me"_s, token).json.value(u"restedMatches"_s).toInt(), 0);

        server.advance(24 * 3600);
        server.post(u"/v1/me/sync"_s, token);
        const QJsonObject first = grantsOf(server, token).first()[u"breakdown"_s].toObject();
        QVERIFY(first.value(u"restedApplied"_s).toBool());
        QVERIFY(!first.value(u"softCapApplied"_s).toBool());
        // No time passes after the new sync, so only its first grant has arrived. That one used a
        // rested match, which leaves 2 of the 3 that a player can use in a row.
        QCOMPARE(server.get(u"/v1/me"_s, token).json.value(u"restedMatches"_s).toInt(), 2);
    }

    void onlyGamesTheKeyReadsArePlayed_data()
    {
        QTest::addColumn<bool>("lol");
        QTest::addColumn<QString>("game");
        QTest::newRow("League only") << true << u"lol"_s;
        QTest::newRow("TFT only") << false << u"tft"_s;
    }

    void onlyGamesTheKeyReadsArePlayed()
    {
        QFETCH(bool, lol);
        QFETCH(QString, game);
        ServerConfig config;
        config.lol = lol;
        // Exactly one of the two games is enabled in each row, so a grant for the other game fails
        // the comparison.
        config.tft = !lol;
        DevServerHarness server(config);
        const QString token = server.link(u"Lumen"_s);
        for (int sync = 0; sync < 3; ++sync) {
            server.post(u"/v1/me/sync"_s, token);
            server.advance(60);
        }
        for (const QJsonValue grant : grantsOf(server, token))
            QCOMPARE(grant[u"breakdown"_s][u"game"_s].toString(), game);
    }

    void claimingMovesRewardsIntoBalancesAndExperience()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        server.post(u"/dev/grants"_s,
                    {{u"player"_s, u"Lumen#EUW"_s}, {u"essence"_s, u"eisen"_s}, {u"amount"_s, 30}});
        server.post(
            u"/dev/grants"_s,
            {{u"player"_s, u"Lumen#EUW"_s}, {u"essence"_s, u"arkan"_s}, {u"amount"_s, 120}});
        const Answer claim = server.post(u"/v1/me/grants/claim"_s, QJsonObject(), token);
        QCOMPARE(claim.json.value(u"claimed"_s).toInt(), 2);
        // Experience is the sum of the claimed amounts whatever their essence: 30 + 120 = 150.
        // Level 1 takes 100 of it, which leaves the player at level 2 with 50 of the 150 needed
        // for level 3.
        QCOMPARE(claim.json.value(u"xpGained"_s).toInt(), 150);
        const QJsonObject essences = server.get(u"/v1/me"_s, token).json[u"essences"_s].toObject();
        QCOMPARE(essences.value(u"eisen"_s).toInt(), 30);
        QCOMPARE(essences.value(u"arkan"_s).toInt(), 120);
        // The default of -1 tells a missing key from a real zero: an essence the player never
        // received must still be listed with 0.
        QCOMPARE(essences.value(u"taktik"_s).toInt(-1), 0);
        const QJsonObject sheet = server.get(u"/v1/me/character"_s, token).json;
        QCOMPARE(sheet.value(u"level"_s).toInt(), 2);
        QCOMPARE(sheet.value(u"xpIntoLevel"_s).toInt(), 50);
        QCOMPARE(sheet.value(u"xpForNext"_s).toInt(), 150);
        QVERIFY(grantsOf(server, token).isEmpty());

        const Answer nothing = server.post(u"/v1/me/grants/claim"_s, QJsonObject(), token);
        QCOMPARE(nothing.json.value(u"claimed"_s).toInt(-1), 0);
        QCOMPARE(nothing.json.value(u"xpGained"_s).toInt(-1), 0);

        // Far more than the 10450 experience at which the top level starts, so the level has to
        // stop at MaxLevel.
        server.post(u"/dev/grants"_s, {{u"player"_s, u"Lumen#EUW"_s}, {u"amount"_s, 1000000}});
        server.post(u"/v1/me/grants/claim"_s, QJsonObject(), token);
        const QJsonObject top = server.get(u"/v1/me/character"_s, token).json;
        QCOMPARE(top.value(u"level"_s).toInt(), Progression::MaxLevel);
        // The key must be present with a JSON null; an absent key would be undefined, for which
        // isNull() is false.
        QVERIFY(top.value(u"xpForNext"_s).isNull());
    }

    void levelThresholdsRise_data()
    {
        QTest::addColumn<qint64>("xp");
        QTest::addColumn<int>("level");
        QTest::addColumn<qint64>("into");
        QTest::addColumn<qint64>("forNext"); // -1: top level
        // Level 1 needs 100 experience and each further level 50 more than the one before: 100,
        // 150, 200, up to 1000 for level 19. Level 3 thus starts at 100 + 150 = 250, and the top
        // level at the sum of all 19 steps, 10450.
        QTest::newRow("fresh") << 0LL << 1 << 0LL << 100LL;
        QTest::newRow("one short") << 99LL << 1 << 99LL << 100LL;
        QTest::newRow("level 2") << 100LL << 2 << 0LL << 150LL;
        QTest::newRow("level 3") << 250LL << 3 << 0LL << 200LL;
        QTest::newRow("just below the top") << 10449LL << 19 << 999LL << 1000LL;
        QTest::newRow("top") << 10450LL << 20 << 0LL << -1LL;
    }

    void levelThresholdsRise()
    {
        QFETCH(qint64, xp);
        QFETCH(int, level);
        QFETCH(qint64, into);
        QFETCH(qint64, forNext);
        const Progression::Level result = Progression::levelFor(xp);
        QCOMPARE(result.level, level);
        QCOMPARE(result.xpIntoLevel, into);
        QCOMPARE(result.xpForNext.value_or(-1), forNext);
    }

    void tradeAtTwoToOne_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("whole balance") << trade(u"eisen"_s, u"wild"_s, 10) << 200 << QString();
        // Two given make one received, so an odd amount has no whole result.
        QTest::newRow("odd amount") << trade(u"eisen"_s, u"wild"_s, 3) << 400 << u"invalid_trade"_s;
        QTest::newRow("same sort") << trade(u"eisen"_s, u"eisen"_s, 2) << 400 << u"invalid_trade"_s;
        // 12 is even and positive, so only the balance of 10 can be the reason for the refusal.
        QTest::newRow("more than owned")
            << trade(u"eisen"_s, u"wild"_s, 12) << 400 << u"insufficient_essence"_s;
        QTest::newRow("unknown sort")
            << trade(u"gold"_s, u"wild"_s, 2) << 400 << u"unknown_essence"_s;
        QTest::newRow("zero") << trade(u"eisen"_s, u"wild"_s, 0) << 400 << u"invalid_amount"_s;
        QTest::newRow("negative") << trade(u"eisen"_s, u"wild"_s, -2) << 400 << u"invalid_amount"_s;
        // A number that is no positive whole amount gives invalid_amount, while a wrong type or a
        // missing field gives invalid_request.
        QTest::newRow("fraction") << trade(u"eisen"_s, u"wild"_s, 2.5) << 400
                                  << u"invalid_amount"_s;
        QTest::newRow("amount as text")
            << trade(u"eisen"_s, u"wild"_s, u"2"_s) << 400 << u"invalid_request"_s;
        QTest::newRow("no target") << QJsonObject{{u"from"_s, u"eisen"_s}, {u"amount"_s, 2}} << 400
                                   << u"invalid_request"_s;
    }

    void tradeAtTwoToOne()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        // The rows count on these balances: trading all 10 eisen yields 5 wild on top of the 1
        // owned, so 0 and 6 remain.
        server.setBalances(u"Lumen#EUW"_s, {{u"eisen"_s, 10}, {u"wild"_s, 1}});
        const Answer answer = server.post(u"/v1/me/essences/trade"_s, body, token);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.error(), error);
        const QJsonObject essences = server.get(u"/v1/me"_s, token).json[u"essences"_s].toObject();
        if (status == 200) {
            QCOMPARE(answer.json[u"gave"_s][u"eisen"_s].toInt(), 10);
            QCOMPARE(answer.json[u"received"_s][u"wild"_s].toInt(), 5);
            QCOMPARE(essences.value(u"eisen"_s).toInt(), 0);
            QCOMPARE(essences.value(u"wild"_s).toInt(), 6);
        } else {
            // A refused trade must leave both balances as they were, not just the one it would
            // have taken from.
            QCOMPARE(essences.value(u"eisen"_s).toInt(), 10);
            QCOMPARE(essences.value(u"wild"_s).toInt(), 1);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRewards)
#include "tst_devserver_rewards.moc"
