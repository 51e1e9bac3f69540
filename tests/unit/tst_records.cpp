/*
 * Checks how records are read from a server's answer. The text becomes a JsonNode through
 * JsonNode::parse(), each record's fromJson() takes its fields from that node, and the tests look
 * at the record, at the order of the keys, or at the text toIndentedJson() writes back. Reading is
 * lenient: a field that is missing, null or of the wrong type gives a default and does not spoil
 * its neighbours. Order needs care because QJsonObject sorts its keys, while the maps and the
 * export here must keep the order of the text.
 */
#include "JsonNode.h"
#include "Records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Saves the conversion for literals; the text ends at its first null byte. Tests that already hold
// a QByteArray call JsonNode::parse() themselves.
JsonNode parse(const char *json)
{
    return JsonNode::parse(QByteArray(json));
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Missing, null and wrongly typed fields give defaults; unknown fields are ignored.
    void meIsReadLeniently()
    {
        const Me me = Me::fromJson(parse(R"({
            "id": "007", "displayName": null, "riotId": 12, "classId": "",
            "essences": {"wild": 3, "eisen": "viel", "arkan": 2.0},
            "restedMatches": "2", "lastSyncedAt": null, "unknownField": {"x": [1, 2]}
        })"));
        QCOMPARE(me.id, QJsonValue(u"007"_s));
        QVERIFY(me.displayName.isEmpty());
        // Values are not converted between types: the number 12 does not become the text "12", nor
        // does the text "2" in restedMatches become a number.
        QVERIFY(me.riotId.isEmpty());
        QVERIFY(!me.hasClass());
        // A key with a wrongly typed value stays in the map and counts as 0. "chaos" is not in the
        // answer and also gives 0, so only keys() tells the two cases apart.
        QCOMPARE(me.essences.keys(), (QStringList{u"wild"_s, u"eisen"_s, u"arkan"_s}));
        QCOMPARE(me.essences.value(u"eisen"_s), 0);
        QCOMPARE(me.essences.value(u"arkan"_s), 2);
        QCOMPARE(me.essences.value(u"chaos"_s), 0);
        QCOMPARE(me.restedMatches, 0);
        QVERIFY(me.lastSyncedAt.isEmpty());
    }

    void identifiersKeepTypeAndValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<bool>("hasClass");

        QTest::newRow("string with zeros")
            << R"({"classId":"007"})"_ba << QJsonValue(u"007"_s) << true;
        QTest::newRow("number") << R"({"classId":7})"_ba << QJsonValue(7) << true;
        // 0 is an id like any other; it must not be mistaken for "no class" by a test for a false
        // value.
        QTest::newRow("zero") << R"({"classId":0})"_ba << QJsonValue(0) << true;
        // This is 2^53 + 1, the first whole number a double cannot hold. Read through a double it
        // would become 9007199254740992, the id of another record.
        QTest::newRow("big number")
            << R"({"classId":9007199254740993})"_ba << QJsonValue(qint64(9007199254740993)) << true;
        // The empty string is kept as the id although it does not count as a class.
        QTest::newRow("empty") << R"({"classId":""})"_ba << QJsonValue(u""_s) << false;
        QTest::newRow("null") << R"({"classId":null})"_ba << QJsonValue(QJsonValue::Null) << false;
        // A missing field gives Null and not Undefined, so that there is one form for "no id",
        // whatever the cause.
        QTest::newRow("missing") << "{}"_ba << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("wrong type")
            << R"({"classId":true})"_ba << QJsonValue(QJsonValue::Null) << false;
    }

    // Null ids are left out of the last check, because "missing" and "wrong type" would be written
    // back as {"classId":null}, which is not the text that came in.
    void identifiersKeepTypeAndValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(QJsonValue, id);
        QFETCH(bool, hasClass);

        const Me me = Me::fromJson(JsonNode::parse(json));
        // QJsonValue compares the type as well as the value, so the string "7" in place of the
        // number 7 would fail here.
        QCOMPARE(me.classId, id);
        QCOMPARE(me.hasClass(), hasClass);
        // Written back, the id is what came in.
        if (!id.isNull())
            QCOMPARE(QJsonDocument(QJsonObject{{u"classId"_s, me.classId}})
                         .toJson(QJsonDocument::Compact),
                     json);
    }

    // Maps keep the order in which the server listed them, also deep inside lists.
    void mapsKeepServerOrder()
    {
        // The keys are listed out of alphabetical order on purpose: sorted, upgradeCost would read
        // arkan, chaos, taktik. "zz/x" and "a~b" hold the two characters that have a meaning in
        // JSON Pointer paths; here they are plain parts of a key.
        const CharacterSheet sheet = CharacterSheet::fromJson(parse(R"({
            "inventory": [
                {"id": 1, "salvageValue": {"b": 1}},
                {"id": 2, "upgradeCost": {"taktik": 5, "arkan": 1, "chaos": 2},
                 "salvageValue": {"zz/x": 1, "a~b": 2}}
            ],
            "stats": {"total": {"speed": 1, "hp": 2, "attack": 3}}
        })"));
        QCOMPARE(sheet.inventory.size(), 2);
        // The first item has no upgradeCost and so gets no value at all, which differs from an
        // empty cost.
        QVERIFY(!sheet.inventory.at(0).upgradeCost);
        QVERIFY(sheet.inventory.at(1).upgradeCost);
        QCOMPARE(sheet.inventory.at(1).upgradeCost->keys(),
                 (QStringList{u"taktik"_s, u"arkan"_s, u"chaos"_s}));
        // Both items have a salvageValue. The keys must come from the second item's own map, not
        // from the first one's {"b": 1}.
        QCOMPARE(sheet.inventory.at(1).salvageValue.keys(), (QStringList{u"zz/x"_s, u"a~b"_s}));
        QCOMPARE(sheet.stats.total.keys(), (QStringList{u"speed"_s, u"hp"_s, u"attack"_s}));

        const Guild guild
            = Guild::fromJson(parse(R"({"treasury": {"wild": 1, "eisen": 2, "arkan": 3}})"));
        QCOMPARE(guild.treasury.keys(), (QStringList{u"wild"_s, u"eisen"_s, u"arkan"_s}));

        // Keys with escapes and text that looks like structure do not confuse the order.
        const JsonNode tricky = parse(
            "{\"m\": {\"z\\\"}\": 1, \"\\u00e4\": 2, \"a\": \"{\\\"q\\\":[1,2]}\", \"b\": 4}}");
        QCOMPARE(tricky[u"m"_s].keys(), (QStringList{u"z\"}"_s, u"ä"_s, u"a"_s, u"b"_s}));
    }

    void optionalFields()
    {
        const CharacterSheet top = CharacterSheet::fromJson(parse(R"({
            "level": 30, "xpIntoLevel": 5, "xpForNext": null, "inventoryLimit": 20,
            "equipped": {"weapon": {"id": "w", "name": "Klinge"}, "head": null}
        })"));
        // Null gives no value rather than 0, so users of the record must check before they read
        // the number.
        QVERIFY(!top.xpForNext);
        // The slot "head" is null and is left out, so one entry remains, not two with an empty
        // item.
        QCOMPARE(top.equipped.size(), 1);
        QCOMPARE(top.equipped.value(u"weapon"_s).name, u"Klinge"_s);

        const CharacterSheet mid = CharacterSheet::fromJson(parse(R"({"xpForNext": 400})"));
        QCOMPARE(mid.xpForNext, std::optional<qint64>(400));

        const HealthInfo health = HealthInfo::fromJson(parse(R"({"lol": true, "tft": "yes"})"));
        QVERIFY(health.lol);
        QVERIFY(!health.tft);
        // An absent linkMode has a default of its own, "open", whereas an absent publicUrl is just
        // empty.
        QCOMPARE(health.linkMode, u"open"_s);
        QVERIFY(health.publicUrl.isEmpty());

        // The status "done" does not promise a token. Whoever uses the result has to look at the
        // token itself.
        const RsoPollResult done = RsoPollResult::fromJson(parse(R"({"status": "done"})"));
        QVERIFY(done.token.isEmpty());
        // A failure without a code gets "rso_failed"; a code that the server sends, such as
        // "rso_denied", takes precedence.
        QCOMPARE(RsoPollResult::fromJson(parse(R"({"status":"failed"})")).error, u"rso_failed"_s);
        QCOMPARE(
            RsoPollResult::fromJson(parse(R"({"status":"failed","error":"rso_denied"})")).error,
            u"rso_denied"_s);

        const QList<LedgerEntry> ledger = readList<LedgerEntry>(parse(R"([
            {"id": 1, "player": null, "reason": "donation", "amount": -4},
            {"id": 2, "player": "Held", "reason": "match", "amount": 3}
        ])"));
        QCOMPARE(ledger.size(), 2);
        // A null player gives no value, which stays distinct from a player with an empty name.
        QVERIFY(!ledger.at(0).player);
        QCOMPARE(ledger.at(0).amount, -4);
        QCOMPARE(ledger.at(1).player, std::optional<QString>(u"Held"_s));

        // Reaching the limit already counts as full: 20 of 20, not only 21.
        const GuildSummary full
            = GuildSummary::fromJson(parse(R"({"members": 20, "maxMembers": 20})"));
        QVERIFY(full.isFull());
    }

    // Every reader survives answers of the wrong shape and yields its defaults.
    void readersSurviveAnyShape_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << "{}"_ba;
        // The test expects three records from an array at the top, so any further array row here
        // needs three elements too.
        QTest::newRow("array") << "[1, {}, null]"_ba;
        QTest::newRow("not json") << "<html>"_ba;
        QTest::newRow("a string") << R"("x")"_ba;
        QTest::newRow("a number") << "7"_ba;
        QTest::newRow("true") << "true"_ba;
        QTest::newRow("null") << "null"_ba;
        QTest::newRow("everything null")
            << R"({"id":null,"name":null,"essences":null,"classes":null,"archetypes":null,
                  "equipment":null,"inventory":null,"equipped":null,"stats":null,"variants":null,
                  "friends":null,"members":null,"treasury":null,"ledger":null,"outcome":null,
                  "breakdown":null,"gave":null,"invites":null,"requests":null})"_ba;
        // Some values look almost right: "9" and "10" are digits in a string, and [["a",1]] is a
        // map written as pairs. None of them may be read as the real thing.
        QTest::newRow("everything wrongly typed")
            << R"({"id":[],"name":{},"essences":[1],"classes":{"a":1},"archetypes":"x",
                  "equipment":[],"inventory":{"a":{}},"equipped":[{}],"stats":[],"variants":7,
                  "friends":"x","members":[1,2],"treasury":[["a",1]],"ledger":{},"outcome":true,
                  "breakdown":"x","gave":3,"invites":[null],"requests":[7],"level":"9",
                  "upgradeCost":"x","xpForNext":"10"})"_ba;
    }

    void readersSurviveAnyShape()
    {
        QFETCH(QByteArray, json);
        const JsonNode node = JsonNode::parse(json);

        const Me me = Me::fromJson(node);
        QVERIFY(me.id.isNull());
        QVERIFY(me.essences.isEmpty());
        QVERIFY(ClassCatalog::fromJson(node).classes.isEmpty());
        QVERIFY(EquipmentCatalog::fromJson(node).slots.isEmpty());
        const CharacterSheet sheet = CharacterSheet::fromJson(node);
        QCOMPARE(sheet.level, 0);
        QVERIFY(!sheet.xpForNext);
        QVERIFY(sheet.inventory.isEmpty());
        QVERIFY(sheet.equipped.isEmpty());
        QVERIFY(!Item::fromJson(node).upgradeCost);
        QVERIFY(Recipe::fromJson(node).variants.isEmpty());
        QVERIFY(FriendsOverview::fromJson(node).friends.isEmpty());
        const Guild guild = Guild::fromJson(node);
        QVERIFY(guild.treasury.isEmpty());
        QVERIFY(guild.ledger.isEmpty());
        // The outcome lies in the breakdown, which lies in the grant, so all three must give
        // defaults for placement to be 0.
        QCOMPARE(Grant::fromJson(node).breakdown.outcome.placement, 0);
        QVERIFY(TradeResult::fromJson(node).gave.isEmpty());
        // One row has "invites":[null]. The check accepts either one default record for the null
        // or none.
        QVERIFY(GuildInvitesOverview::fromJson(node).invites.size() <= 1);
        QCOMPARE(HealthInfo::fromJson(node).linkMode, u"open"_s);
        // Arrays of records read each element on its own.
        QCOMPARE(readList<Item>(node).size(), node.value().isArray() ? 3 : 0);
    }

    // A body may be any one JSON value; what is not one reads as an empty object.
    void bodyOfAnyValue_data()
    {
        QTest::addColumn<QByteArray>("body");
        // What toIndentedJson() gives for the body, which shows both how it was read and how it is
        // written.
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("string") << "\"Hallo \\\"Welt\\\"\""_ba << "\"Hallo \\\"Welt\\\"\""_ba;
        QTest::newRow("number") << "42.5"_ba << "42.5"_ba;
        QTest::newRow("true, with white space") << " true\n"_ba << "true"_ba;
        QTest::newRow("null") << "null"_ba << "null"_ba;
        QTest::newRow("array") << "[1]"_ba << "[\n  1\n]"_ba;
        QTest::newRow("empty") << ""_ba << "{}"_ba;
        QTest::newRow("white space") << " \n"_ba << "{}"_ba;
        // This and the next row become valid JSON once put in brackets, as [1, 2] and [[1],[2]],
        // but are not one value by themselves. A reader that wraps the body to accept bare values
        // must still turn them away.
        QTest::newRow("two values") << "1, 2"_ba << "{}"_ba;
        QTest::newRow("two arrays") << "[1],[2]"_ba << "{}"_ba;
        QTest::newRow("not json") << "<html>"_ba << "{}"_ba;
        // In brackets this reads [1]], where the body's own bracket closes the list early and
        // leaves one over.
        QTest::newRow("bracket smuggled") << "1]"_ba << "{}"_ba;
    }

    void bodyOfAnyValue()
    {
        QFETCH(QByteArray, body);
        // QTEST compares with the "written" column of the current row, so only the body has to be
        // fetched.
        QTEST(JsonNode::parse(body).toIndentedJson(), "written");
    }

    // What the export writes: the answer as it came, two spaces per level.
    void indentedJsonKeepsTheAnswersOrderAndValues()
    {
        const JsonNode node
            = parse(R"({"zeta":1,"alpha":{"b":[1,2.5,"x"],"a":{}},"list":[],"text":"\u00e4\"\n",)"
                    R"("none":null,"yes":true,"big":12345678901})");
        const QByteArray expected = "{\n"
                                    "  \"zeta\": 1,\n"
                                    "  \"alpha\": {\n"
                                    "    \"b\": [\n"
                                    "      1,\n"
                                    "      2.5,\n"
                                    "      \"x\"\n"
                                    "    ],\n"
                                    "    \"a\": {}\n"
                                    "  },\n"
                                    "  \"list\": [],\n"
                                    "  \"text\": \"\xc3\xa4\\\"\\n\",\n"
                                    "  \"none\": null,\n"
                                    "  \"yes\": true,\n"
                                    "  \"big\": 12345678901\n"
                                    "}";
        QCOMPARE(node.toIndentedJson(), expected);
        // Read back, it is the same value.
        QCOMPARE(QJsonDocument::fromJson(node.toIndentedJson()).object(), node.value().toObject());
    }

    void grantIsReadWhole()
    {
        const Grant grant = Grant::fromJson(parse(R"({
            "id": "g1", "essence": "taktik", "amount": 12,
            "breakdown": {"game": "tft", "mode": "TFT", "minutes": 31.6, "formBonus": 0.2,
                          "restedApplied": true, "softCapApplied": false,
                          "outcome": {"kind": "placement", "placement": 3}}
        })"));
        QCOMPARE(grant.amount, 12);
        QCOMPARE(grant.breakdown.game, u"tft"_s);
        QCOMPARE(grant.breakdown.minutes, 31.6);
        QVERIFY(grant.breakdown.restedApplied);
        // The answer has no role; that leaves this field empty and the ones around it intact.
        QVERIFY(grant.breakdown.role.isEmpty());
        QCOMPARE(grant.breakdown.outcome.kind, u"placement"_s);
        QCOMPARE(grant.breakdown.outcome.placement, 3);
    }
};

// Only values are parsed and compared, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
