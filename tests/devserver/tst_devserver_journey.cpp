// A player's first hour, driven through the client core against a real development server
// process: link, class, sync, claim, trade, craft, equip, friend, found a guild, donate.
#include "ApiClient.h"
#include "ApiError.h"
#include "TaskWaiter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the JSON body for the /dev requests, which go through the general request() call. A key
// given twice keeps its last value, since insert() replaces.
QJsonObject devBody(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject body;
    for (const auto &[key, value] : fields)
        body.insert(key, value);
    return body;
}

} // namespace

// The whole journey is one slot because each step spends or checks what an earlier step left on
// the server. Split into several slots, a part run alone would find no player, no essences and no
// item.
class TestJourney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server.setProgram(QStringLiteral(VANTOREL_DEVSERVER_PATH));
        // Port 0 lets the system pick a free port, so a run can't collide with another server. The
        // real port is then known only from the line the server prints.
        m_server.setArguments({u"--port"_s, u"0"_s, u"--seed"_s, u"4"_s});
        // Error output goes straight to the test's own error stream. Standard output stays
        // readable here, and a log line can't be mistaken for the address.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
        // The server prints one line with its address once it listens.
        while (!m_server.canReadLine())
            QVERIFY2(m_server.waitForReadyRead(10000), "the server printed no address");
        const QString line = QString::fromUtf8(m_server.readLine()).trimmed();
        const QRegularExpressionMatch address
            = QRegularExpression(u"(http://127\\.0\\.0\\.1:\\d+)"_s).match(line);
        QVERIFY2(address.hasMatch(), qPrintable(line));
        m_baseUrl = address.captured(1);
    }

    void cleanupTestCase()
    {
        // Asks the process to end and gives it five seconds. If it is still running after that,
        // the QProcess destructor kills it.
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    void journey()
    {
        const ApiClient guest(m_baseUrl);
        const HealthInfo health = TaskWaiter::wait(guest.health());
        QVERIFY(health.lol || health.tft);
        QCOMPARE(health.linkMode, u"open"_s);
        // The client offers "http://localhost:3000" by default; that name reaches it too.
        QString byName = m_baseUrl;
        byName.replace(u"127.0.0.1"_s, u"localhost"_s);
        QCOMPARE(TaskWaiter::wait(ApiClient(byName).health()).linkMode, u"open"_s);

        // Link and choose a class.
        const LinkResult linked
            = TaskWaiter::wait(guest.link(u"Reisende"_s, u"EUW"_s, u"Reisende"_s));
        QVERIFY(!linked.token.isEmpty());
        const ApiClient api = guest.withToken(linked.token);
        const ClassCatalog catalog = TaskWaiter::wait(api.classes());
        QVERIFY(catalog.archetypes.size() >= 3);
        QVERIFY(!TaskWaiter::wait(api.me()).hasClass());
        // Any class will do, because the stat checks further down compare the parts of the sheet
        // with each other and not with fixed numbers.
        const ClassDef chosen = catalog.classes.constFirst();
        TaskWaiter::wait(api.setClass(chosen.id));
        Me me = TaskWaiter::wait(api.me());
        QCOMPARE(me.classId, chosen.id);
        const QList<EssenceKind> essences = TaskWaiter::wait(api.essences());
        QCOMPARE(essences.size(), 7);

        // Sync; the dev clock skips the minute that the other matches take to arrive.
        TaskWaiter::wait(api.sync());
        QVERIFY(!TaskWaiter::wait(api.me()).lastSyncedAt.isEmpty());
        TaskWaiter::wait(api.request("POST", u"/dev/time"_s, devBody({{u"seconds"_s, 60}})));
        // Something to spend in the forge, too.
        TaskWaiter::wait(api.request("POST", u"/dev/grants"_s,
                                     devBody({{u"player"_s, u"Reisende#EUW"_s},
                                              {u"essence"_s, u"eisen"_s},
                                              {u"amount"_s, 200}})));
        TaskWaiter::wait(api.request("POST", u"/dev/grants"_s,
                                     devBody({{u"player"_s, u"Reisende#EUW"_s},
                                              {u"essence"_s, u"schutz"_s},
                                              {u"amount"_s, 100}})));
        const QList<Grant> grants = TaskWaiter::wait(api.grants());
        // With the two gifts above counted as one grant each, at least two more must have come
        // from the synced matches.
        QVERIFY(grants.size() >= 4);
        qint64 total = 0;
        for (const Grant &grant : grants)
            total += grant.amount;

        // Claim.
        const ClaimResult claimed = TaskWaiter::wait(api.claimAll());
        // Nothing may arrive between reading the list and claiming it, or the count and the sum
        // would no longer match.
        QCOMPARE(claimed.claimed, grants.size());
        // Each unit of essence claimed is worth one XP, whatever its kind: the two gifts alone
        // bring 200 + 100 = 300.
        QCOMPARE(claimed.xpGained, total);
        QVERIFY(TaskWaiter::wait(api.grants()).isEmpty());
        me = TaskWaiter::wait(api.me());
        // These balances are the base for all later sums. The amount from matches isn't fixed, so
        // eisen is checked as at least the 200 given by hand.
        const qint64 eisen = me.essences.value(u"eisen"_s);
        const qint64 wild = me.essences.value(u"wild"_s);
        QVERIFY(eisen >= 200);

        // Trade 40 Eisen for 20 Wildnis.
        const TradeResult traded = TaskWaiter::wait(api.trade(u"eisen"_s, u"wild"_s, 40));
        QCOMPARE(traded.gave.value(u"eisen"_s), 40);
        QCOMPARE(traded.received.value(u"wild"_s), 20);
        me = TaskWaiter::wait(api.me());
        QCOMPARE(me.essences.value(u"eisen"_s), eisen - 40);
        QCOMPARE(me.essences.value(u"wild"_s), wild + 20);
        try {
            TaskWaiter::wait(api.trade(u"eisen"_s, u"wild"_s, 3));
            // Without this line a trade that went through would pass unnoticed. At two for one, 3
            // eisen would be worth 1.5 wild, so the server has to refuse.
            QFAIL("an odd amount was traded");
        } catch (const ApiError &error) {
            QCOMPARE(error.code(), u"invalid_trade"_s);
            QCOMPARE(error.status(), 400);
        }

        // Craft a helmet, which every class can wear, and put it on.
        const QList<Recipe> recipes = TaskWaiter::wait(api.recipes());
        const auto helmet = std::find_if(recipes.cbegin(), recipes.cend(), [](const Recipe &r) {
            return r.baseId == QJsonValue(u"wachhelm"_s);
        });
        // Must come before the iterator is used. It points into `recipes`, which therefore has to
        // stay alive until helmet->slot is read below.
        QVERIFY(helmet != recipes.cend());
        QCOMPARE(helmet->variants.size(), 5);
        TaskWaiter::wait(api.craft(helmet->baseId, u"common"_s));
        CharacterSheet sheet = TaskWaiter::wait(api.character());
        QCOMPARE(sheet.inventory.size(), 1);
        // A copy, because `sheet` is replaced after equipping and the item's id and stats are
        // still needed then.
        const Item item = sheet.inventory.constFirst();
        QVERIFY(item.usable);
        QVERIFY(item.upgradeCost.has_value());
        TaskWaiter::wait(api.equip(item.id));
        sheet = TaskWaiter::wait(api.character());
        // Equipping moves the item: it leaves the inventory and appears in the slot its recipe
        // names.
        QVERIFY(sheet.inventory.isEmpty());
        QCOMPARE(sheet.equipped.value(helmet->slot).id, item.id);
        // The helmet is the sole item worn, so its hp is all that equipment adds. With, say, 500
        // from class, 20 from level and 30 from the helmet, the total must be 550.
        QCOMPARE(sheet.stats.fromEquipment.value(u"hp"_s), item.stats.value(u"hp"_s));
        QCOMPARE(sheet.stats.total.value(u"hp"_s),
                 sheet.stats.fromClass.value(u"hp"_s) + sheet.stats.fromLevel.value(u"hp"_s)
                     + item.stats.value(u"hp"_s));

        // A friend request to Fenn, who answers after half a minute.
        const StatusResult requested = TaskWaiter::wait(api.addFriend(u"Fenn#EUW"_s));
        QVERIFY(requested.status != u"accepted"_s);
        QCOMPARE(TaskWaiter::wait(api.friends()).outgoing.size(), 1);
        TaskWaiter::wait(api.request("POST", u"/dev/time"_s, devBody({{u"seconds"_s, 30}})));
        const FriendsOverview friends = TaskWaiter::wait(api.friends());
        QCOMPARE(friends.friends.size(), 1);
        QCOMPARE(friends.friends.constFirst().displayName, u"Fenn"_s);

        // Found a guild and donate to it.
        QVERIFY(!TaskWaiter::wait(api.myGuild()).has_value());
        TaskWaiter::wait(api.createGuild(u"Reisegruppe"_s, u"Unterwegs."_s, u"open"_s));
        // The lower-case part "reise" has to find "Reisegruppe", so the search ignores case. One
        // hit also means that no other guild in the seeded world matches.
        const QList<GuildSummary> found = TaskWaiter::wait(api.guilds(u"reise"_s));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.constFirst().members, 1);
        TaskWaiter::wait(api.donate(u"wild"_s, 10));
        const std::optional<Guild> guild = TaskWaiter::wait(api.myGuild());
        QVERIFY(guild.has_value());
        QCOMPARE(guild->myRank, u"leader"_s);
        QCOMPARE(guild->treasury.value(u"wild"_s), 10);
        QCOMPARE(guild->ledger.constFirst().reason, u"donation"_s);
        // The ledger entry's player is optional. A missing one becomes an empty string, which
        // fails the comparison instead of reading an empty optional.
        QCOMPARE(guild->ledger.constFirst().player.value_or(QString()), u"Reisende"_s);
        // Starting from 12 wild, the trade makes 32 and the donation leaves 22. The sum also holds
        // the helmet to costing no wild.
        QCOMPARE(TaskWaiter::wait(api.me()).essences.value(u"wild"_s), wild + 20 - 10);
    }

private:
    QProcess m_server;
    QString m_baseUrl;
};

QTEST_GUILESS_MAIN(TestJourney)
#include "tst_devserver_journey.moc"
