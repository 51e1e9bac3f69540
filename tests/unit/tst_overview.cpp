/*
 * Checks the German texts and flags that Overview derives from grants, essence balances and claim
 * results, each against a literal expected value. Card tests send JSON through Grant::fromJson
 * into Overview::grantCard and look up a role in the resulting values, while the totals test
 * builds its grants directly. Both kinds resolve essence names through one short constant list, so
 * an id outside it exercises the fallback. The tests share only constants and can run in any
 * order.
 */
#include "JsonNode.h"
#include "Overview.h"

#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Order and content both matter: the balance test takes eisen by index 0 and arkan by index 1.
// Adding glut would break the rows that expect its raw id to be shown.
const QList<EssenceKind> Essences{
    {u"eisen"_s, u"Eisen"_s, u"Top-Lane"_s},
    {u"arkan"_s, u"Arkan"_s, u"Mid-Lane"_s},
};

// Absent fields are acceptable input, which lets a table row give just the field it is about, down
// to a bare {}.
Grant grantFrom(const QByteArray &json)
{
    return Grant::fromJson(JsonNode::parse(json));
}

// The id joins essence and amount, as in eisen3, so two grants of the same essence and amount
// would get the same id.
Grant grantOf(const QString &essence, qint64 amount)
{
    Grant grant;
    grant.id = QJsonValue(essence + QString::number(amount));
    grant.essence = essence;
    grant.amount = amount;
    return grant;
}

// A League win on the top lane; each row of the card table changes one thing.
const QByteArray TopWin = R"({"id":"g1","essence":"eisen","amount":14,"breakdown":{
    "game":"lol","mode":"SR","role":"TOP","minutes":23.5,"formBonus":0.154,
    "championName":"Garen","restedApplied":true,"softCapApplied":false,
    "outcome":{"kind":"winloss","win":true}}})";

// An Arena defeat with a long champion name, above the daily cap.
const QByteArray ArenaLoss = R"({"essence":"chaos","breakdown":{"mode":"ARENA",
    "championName":"Aurelion Sol","softCapApplied":true,
    "outcome":{"kind":"winloss","win":false}}})";

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row. Rename both
// together, or QFETCH finds no columns.
class TestOverview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grantCard_data()
    {
        // The value column is a QVariant because roles differ in type: texts are QString, while
        // good, rested and softCap are bool.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("mode and role")
            << TopWin << u"modeText"_s << QVariant(u"Summoner's Rift · Top"_s);
        QTest::newRow("no role") << QByteArray(R"({"breakdown":{"mode":"ARAM"}})") << u"modeText"_s
                                 << QVariant(u"ARAM"_s);
        // A role without a display text drops the separator too, whereas an unknown mode is shown
        // as it came.
        QTest::newRow("unlisted role") << QByteArray(R"({"breakdown":{"mode":"SR","role":"NONE"}})")
                                       << u"modeText"_s << QVariant(u"Summoner's Rift"_s);
        QTest::newRow("unknown mode shows raw")
            << QByteArray(R"({"breakdown":{"mode":"URF"}})") << u"modeText"_s << QVariant(u"URF"_s);
        QTest::newRow("win") << TopWin << u"outcomeText"_s << QVariant(u"Sieg"_s);
        QTest::newRow("win is good") << TopWin << u"good"_s << QVariant(true);
        // This row and the next pin the boundary: placement 4 still counts as good, 5 no longer
        // does.
        QTest::newRow("placement 4 is good") << QByteArray(
            R"({"breakdown":{"game":"tft","outcome":{"kind":"placement","placement":4}}})")
                                             << u"good"_s << QVariant(true);
        QTest::newRow("placement 5 is not") << QByteArray(
            R"({"breakdown":{"game":"tft","outcome":{"kind":"placement","placement":5}}})")
                                            << u"good"_s << QVariant(false);
        QTest::newRow("placement text")
            << QByteArray(R"({"breakdown":{"outcome":{"kind":"placement","placement":5}}})")
            << u"outcomeText"_s << QVariant(u"Platz 5"_s);
        QTest::newRow("strong game flavour")
            << TopWin << u"flavour"_s
            << QVariant(u"Eine starke Partie – deine Helden spüren den Rückenwind."_s);
        // 23.5 becomes 24, while 23.49 in the next row stays at 23.
        QTest::newRow("minutes round half up")
            << TopWin << u"minutesText"_s << QVariant(u"24 Min."_s);
        QTest::newRow("minutes round down") << QByteArray(R"({"breakdown":{"minutes":23.49}})")
                                            << u"minutesText"_s << QVariant(u"23 Min."_s);
        // A number no whole count holds, from a broken server, shows as 0.
        QTest::newRow("minutes beyond counting") << QByteArray(R"({"breakdown":{"minutes":1e300}})")
                                                 << u"minutesText"_s << QVariant(u"0 Min."_s);
        QTest::newRow("champion") << TopWin << u"championText"_s << QVariant(u"gespielt: Garen"_s);
        // The expected value is an empty string, not an invalid QVariant, so the role must be
        // present in the card even with nothing to show.
        QTest::newRow("no champion")
            << QByteArray(R"({"breakdown":{}})") << u"championText"_s << QVariant(QString());
        QTest::newRow("form rounds") << TopWin << u"formText"_s << QVariant(u"Form +15 %"_s);
        // 0.125 is exact in binary and gives exactly 12.5 percent, so this tests plain half-up
        // rounding without any representation error.
        QTest::newRow("form half up") << QByteArray(R"({"breakdown":{"formBonus":0.125}})")
                                      << u"formText"_s << QVariant(u"Form +13 %"_s);
        // Halves of a percent that binary arithmetic puts just below the half (14.499…).
        for (const auto &[bonus, shown] :
             {std::pair{"0.145", "15"}, std::pair{"0.285", "29"}, std::pair{"0.565", "57"},
              std::pair{"1.005", "101"}, std::pair{"0.005", "1"}, std::pair{"0.0049", "0"},
              std::pair{"0.29", "29"}, std::pair{"0.14499", "14"}}) {
            // The bonus stays text so that its digits reach the JSON unchanged and also name the
            // row. Any correction for binary error must be small: 0.145 has to give 15, but
            // 0.14499, only 0.001 percentage points lower, has to stay at 14. 1.005 giving 101
            // shows that the percentage is not capped at 100.
            QTest::addRow("form %s", bonus)
                << (QByteArray(R"({"breakdown":{"formBonus":)") + bonus + "}}") << u"formText"_s
                << QVariant(u"Form +%1 %"_s.arg(QLatin1StringView(shown)));
        }
        QTest::newRow("form beyond counting") << QByteArray(R"({"breakdown":{"formBonus":1e300}})")
                                              << u"formText"_s << QVariant(u"Form +0 %"_s);
        // Visibility depends on the bonus itself, not on the rounded figure: 0.0049 above still
        // shows +0 %, but exactly 0 gives an empty text.
        QTest::newRow("no form at 0") << QByteArray(R"({"breakdown":{"formBonus":0}})")
                                      << u"formText"_s << QVariant(QString());
        QTest::newRow("no form below 0") << QByteArray(R"({"breakdown":{"formBonus":-0.1}})")
                                         << u"formText"_s << QVariant(QString());
        QTest::newRow("rested") << TopWin << u"rested"_s << QVariant(true);
        QTest::newRow("soft cap") << TopWin << u"softCap"_s << QVariant(false);
        QTest::newRow("amount") << TopWin << u"amountText"_s << QVariant(u"+14"_s);
        QTest::newRow("essence name") << TopWin << u"essenceName"_s << QVariant(u"Eisen"_s);
        // Joins the card's texts in a fixed order. The applied rested bonus adds the closing
        // Pausen-Bonus, and the soft cap, being false, adds nothing.
        QTest::newRow("read as one sentence")
            << TopWin << u"summary"_s
            << QVariant(u"+14 Eisen, Summoner's Rift · Top, Sieg. Eine starke Partie – deine "
                        "Helden spüren den Rückenwind. 24 Min., gespielt: Garen, Form +15 %, "
                        "Pausen-Bonus"_s);
        QTest::newRow("unknown essence shows its id")
            << QByteArray(R"({"essence":"glut"})") << u"essenceName"_s << QVariant(u"glut"_s);
    }

    void grantCard()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, role);
        QFETCH(QVariant, value);
        const RecordListModel::Row card = Overview::grantCard(grantFrom(json), Essences);
        QCOMPARE(card.values.value(role), value);
        // A role filled in the card must also be listed in grantRoles(), whose names are compared
        // here as Latin-1 bytes.
        QVERIFY(Overview::grantRoles().contains(role.toLatin1()));
    }

    void totalsKeepTheOrderOfFirstOccurrence()
    {
        // The two eisen grants add up to 3 + 4 = 7 and keep the first place, although arkan comes
        // between them. The unlisted glut is still counted, under its id.
        const QList<Grant> grants{grantOf(u"eisen"_s, 3), grantOf(u"arkan"_s, 5),
                                  grantOf(u"eisen"_s, 4), grantOf(u"glut"_s, 1)};
        QCOMPARE(Overview::totalsText(grants, Essences),
                 u"Bereit zum Abholen: 7 Eisen · 5 Arkan · 1 glut"_s);
    }

    void claimNote_data()
    {
        QTest::addColumn<qint64>("claimed");
        QTest::addColumn<qint64>("xp");
        QTest::addColumn<QString>("note");
        // Only 1 takes the singular; 0 takes the plural. With 0 xp the sentence about experience
        // is left out altogether.
        QTest::newRow("one") << qint64(1) << qint64(0) << u"1 Belohnung abgeholt."_s;
        QTest::newRow("none") << qint64(0) << qint64(0) << u"0 Belohnungen abgeholt."_s;
        QTest::newRow("several with experience")
            << qint64(3) << qint64(42) << u"3 Belohnungen abgeholt. +42 EP für deinen Helden."_s;
    }

    void claimNote()
    {
        QFETCH(qint64, claimed);
        QFETCH(qint64, xp);
        QFETCH(QString, note);
        // The braces fill the argument by position, claimed before xp. Both are qint64, so
        // swapping them would still compile.
        QCOMPARE(Overview::claimNote({claimed, xp}), note);
    }

    void essenceCardShowsZeroForAMissingBalance()
    {
        // Only arkan has an entry, so the eisen card has to fall back to 0 instead of an empty
        // text.
        const EssenceAmounts balances{{u"arkan"_s, 12}};
        QCOMPARE(Overview::essenceCard(Essences.at(0), balances).values.value(u"balanceText"_s),
                 QVariant(u"0"_s));
        QCOMPARE(Overview::essenceCard(Essences.at(1), balances).values.value(u"balanceText"_s),
                 QVariant(u"12"_s));
    }

    // The card with the most wrapping text sizes the grid; none gives empty texts.
    void tallestCardHasTheMostText()
    {
        const RecordListModel::Row top = Overview::grantCard(grantFrom(TopWin), Essences);
        const RecordListModel::Row arena = Overview::grantCard(grantFrom(ArenaLoss), Essences);
        const RecordListModel::Row bare = Overview::grantCard(grantFrom("{}"), Essences);
        // The expected card stands in the middle here and first in the next call, so choosing by
        // position would fail. The result is the card's values map, not the whole row.
        QCOMPARE(Overview::tallestCard({bare, top, arena}), top.values);
        QCOMPARE(Overview::tallestCard({arena, bare}), arena.values);
        const QVariantMap none = Overview::tallestCard({});
        QCOMPARE(none.value(u"championText"_s), QVariant(QString()));
        // Even without cards the map has as many keys as there are grant roles, so a lookup by
        // role finds a text and not an invalid value.
        QCOMPARE(none.keys().size(), Overview::grantRoles().size());
    }
};

// Creates no application object, which suffices for direct calls and comparisons; a test that
// needs an event loop would need a different main macro.
QTEST_APPLESS_MAIN(TestOverview)
#include "tst_overview.moc"
