/*
 * Pins the German wording and the decisions behind it: relative times, activity, match outcomes,
 * flavour sentences, label tables, reward headers, essence names and signed numbers. Where a slot
 * has a partner ending in _data, QTest runs the partner first and then calls the slot once per
 * row, which fetches its columns by name. Times are measured against one fixed instant that is
 * passed in, so the boundary rows can sit a single millisecond apart. No test changes shared
 * state, so slots and rows can be added or moved freely.
 */
#include "DisplayVocabulary.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed "now", so no test depends on the clock.
const QDateTime now{QDate(2024, 5, 10), QTime(12, 0), Qt::UTC};

// Spans in milliseconds, the unit addMSecs takes, so "- 1" in a row below means one millisecond
// short of a boundary.
constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;

// The timestamp the server would send for a time that long before now.
QString ago(qint64 ms)
{
    // A negative age gives a time after now. The milliseconds must be written out: 29.999 s ago is
    // 11:59:30.001, which without them would read 11:59:30 and land on the 30 s side of the
    // boundary.
    return now.addMSecs(-ms).toString(Qt::ISODateWithMs);
}

// Rows name their table by text. A name missing from the hash yields a null pointer, so the caller
// has to check before using it.
const LabelTable *tableNamed(const QString &name)
{
    // Built on the first call and kept for the later rows. It holds only the addresses of the
    // tables and owns none of them.
    static const QHash<QString, const LabelTable *> tables{
        {u"GameMode"_s, &GameModeLabels},           {u"Role"_s, &RoleLabels},
        {u"Position"_s, &PositionLabels},           {u"Stat"_s, &StatLabels},
        {u"CharacterStat"_s, &CharacterStatLabels}, {u"Rank"_s, &RankLabels},
        {u"JoinPolicy"_s, &JoinPolicyLabels},       {u"Contribution"_s, &ContributionLabels},
    };
    return tables.value(name);
}

// Several flavourLine rows expect the same sentence, so each text is written once here and a
// change of wording is one edit.
const QString sentenceTftGood
    = u"Deine Taktik hat sich ausgezahlt – die Taktik-Halle sammelt neue Kraft."_s;
const QString sentenceTftOther = u"Auch aus dieser Runde zieht die Taktik-Halle Erkenntnisse."_s;
const QString sentenceStrong = u"Eine starke Partie – deine Helden spüren den Rückenwind."_s;
const QString sentenceDefeat
    = u"Nicht jede Schlacht wird gewonnen, aber jede hinterlässt Spuren."_s;
const QString sentenceDefault = u"Ein weiteres Kapitel deiner Geschichte ist geschrieben."_s;

} // namespace

class TestDisplayVocabulary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Boundaries come in pairs, one millisecond apart. The values follow from rounding half up in
    // steps, each step working on the rounded result of the one before: 35 h 29 min 30 s is 2129.5
    // min, so 2130 min, then 35.5 h, so 36 h, then 1.5 days, so 2. One millisecond less gives 2129
    // min, 35 h and 1 day.
    void relativeTime_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("expected");

        // A missing, an empty and an unreadable time all read as "never"; the caller gets no
        // separate sign of a parse failure.
        QTest::newRow("null") << QString() << u"noch nie"_s;
        QTest::newRow("empty") << u""_s << u"noch nie"_s;
        QTest::newRow("unreadable") << u"gestern"_s << u"noch nie"_s;
        QTest::newRow("20 s") << ago(20 * second) << u"gerade eben"_s;
        QTest::newRow("29.999 s") << ago(30 * second - 1) << u"gerade eben"_s;
        // Half a minute already rounds up to one, so "vor 0 Min." has no place between "gerade
        // eben" and this text.
        QTest::newRow("30 s") << ago(30 * second) << u"vor 1 Min."_s;
        QTest::newRow("89.999 s") << ago(90 * second - 1) << u"vor 1 Min."_s;
        QTest::newRow("90 s") << ago(90 * second) << u"vor 2 Min."_s;
        QTest::newRow("59 min 29.999 s") << ago(59 * minute + 30 * second - 1) << u"vor 59 Min."_s;
        QTest::newRow("59 min 30 s") << ago(59 * minute + 30 * second) << u"vor 1 Std."_s;
        QTest::newRow("89 min 29.999 s") << ago(89 * minute + 30 * second - 1) << u"vor 1 Std."_s;
        QTest::newRow("89 min 30 s") << ago(89 * minute + 30 * second) << u"vor 2 Std."_s;
        QTest::newRow("23 h 29 min 29.999 s")
            << ago(23 * hour + 29 * minute + 30 * second - 1) << u"vor 23 Std."_s;
        QTest::newRow("23 h 29 min 30 s")
            << ago(23 * hour + 29 * minute + 30 * second) << u"vor 1 Tagen"_s;
        QTest::newRow("one day") << ago(24 * hour) << u"vor 1 Tagen"_s;
        QTest::newRow("35 h 29 min 29.999 s")
            << ago(35 * hour + 29 * minute + 30 * second - 1) << u"vor 1 Tagen"_s;
        QTest::newRow("35 h 29 min 30 s")
            << ago(35 * hour + 29 * minute + 30 * second) << u"vor 2 Tagen"_s;
        // A time ahead of now, as with a server clock that runs fast, must not give a negative
        // count. Even two hours ahead reads as "gerade eben".
        QTest::newRow("future 1 ms") << ago(-1) << u"gerade eben"_s;
        QTest::newRow("future 2 h") << ago(-2 * hour) << u"gerade eben"_s;
        // 13:55 at +02:00 is 11:55 UTC: the offset must be honoured.
        QTest::newRow("zone offset") << u"2024-05-10T13:55:00+02:00"_s << u"vor 5 Min."_s;
        // Stamps with and without a fraction both have to parse; the ones from ago() carry
        // milliseconds, this one does not.
        QTest::newRow("without milliseconds") << u"2024-05-10T09:00:00Z"_s << u"vor 3 Std."_s;
        // In the server's form, but no time that exists.
        QTest::newRow("month 13") << u"2024-13-10T09:00:00Z"_s << u"noch nie"_s;
        QTest::newRow("31 April") << u"2024-04-31T09:00:00.000Z"_s << u"noch nie"_s;
        // A letter in the minutes voids the whole stamp; it is not read up to the bad character.
        QTest::newRow("not digits") << u"2024-05-10T09:0x:00Z"_s << u"noch nie"_s;
    }

    void relativeTime()
    {
        QFETCH(QString, timestamp);
        QFETCH(QString, expected);
        // The slot has the same name as the function it tests, and inside the class the plain name
        // finds the slot. The leading :: reaches the free function; the other slots that share a
        // name with their function need it too.
        QCOMPARE(::relativeTime(timestamp, now), expected);
    }

    // The limit of 15 minutes is exclusive: 14 min 59.999 s is fresh, 15 min is not. A time in the
    // future counts as fresh, a missing or unreadable one does not.
    void isFresh_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<bool>("fresh");

        QTest::newRow("14 min 59 s") << ago(14 * minute + 59 * second) << true;
        QTest::newRow("14 min 59.999 s") << ago(15 * minute - 1) << true;
        QTest::newRow("exactly 15 min") << ago(15 * minute) << false;
        QTest::newRow("one day") << ago(24 * hour) << false;
        QTest::newRow("future") << ago(-5 * minute) << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("unreadable") << u"bald"_s << false;
        QTest::newRow("zone offset, 10 min") << u"2024-05-10T13:50:00+02:00"_s << true;
    }

    void isFresh()
    {
        QFETCH(QString, timestamp);
        QFETCH(bool, fresh);
        QCOMPARE(::isFresh(timestamp, now), fresh);
    }

    // Uses the same limit as isFresh. Below it the text is fixed; from 15 minutes on it is
    // "zuletzt aktiv" followed by the wording of relativeTime, which is how a missing time comes
    // to read "zuletzt aktiv noch nie".
    void activityText_data()
    {
        QTest::addColumn<QString>("lastActiveAt");
        QTest::addColumn<QString>("expected");

        QTest::newRow("14 min ago") << ago(14 * minute) << u"im RPG aktiv"_s;
        QTest::newRow("15 min ago") << ago(15 * minute) << u"zuletzt aktiv vor 15 Min."_s;
        QTest::newRow("never") << QString() << u"zuletzt aktiv noch nie"_s;
    }

    void activityText()
    {
        QFETCH(QString, lastActiveAt);
        QFETCH(QString, expected);
        QCOMPARE(::activityText(lastActiveAt, now), expected);
    }

    // The kind chooses which field counts: "winloss" looks at win alone, otherwise the placement
    // decides and places up to 4 are good. Each row sets both fields so that the ignored one can
    // be seen to have no effect.
    void outcome_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("win");
        QTest::addColumn<qint64>("placement");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");

        QTest::newRow("win") << u"winloss"_s << true << qint64(0) << u"Sieg"_s << true;
        QTest::newRow("defeat") << u"winloss"_s << false << qint64(0) << u"Niederlage"_s << false;
        // A placement left over on a win/loss outcome must not decide anything.
        QTest::newRow("defeat with placement 1")
            << u"winloss"_s << false << qint64(1) << u"Niederlage"_s << false;
        QTest::newRow("place 1") << u"placement"_s << false << qint64(1) << u"Platz 1"_s << true;
        QTest::newRow("place 4") << u"placement"_s << false << qint64(4) << u"Platz 4"_s << true;
        QTest::newRow("place 5") << u"placement"_s << false << qint64(5) << u"Platz 5"_s << false;
        // The win flag would make this outcome good if it were looked at; with a placement, place
        // 8 decides.
        QTest::newRow("place 8, win flag set")
            << u"placement"_s << true << qint64(8) << u"Platz 8"_s << false;
        // A kind the code does not know is treated as a placement: the text is "Platz 2" and not
        // "Sieg", although win is set.
        QTest::newRow("unknown kind") << u"ranked"_s << true << qint64(2) << u"Platz 2"_s << true;
    }

    void outcome()
    {
        QFETCH(QString, kind);
        QFETCH(bool, win);
        QFETCH(qint64, placement);
        QFETCH(QString, text);
        QFETCH(bool, good);

        const MatchOutcome o{kind, win, placement};
        QCOMPARE(outcomeText(o), text);
        QCOMPARE(isGoodOutcome(o), good);
    }

    // The rows fix an order of precedence. The game "tft" is settled first, by its outcome alone;
    // then a form bonus above 0.15 gives the strong sentence; then a lost win/loss match gives the
    // defeat sentence; whatever remains gets the default. Swapping two of these checks changes the
    // text of at least one row.
    void flavourLine_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("win");
        QTest::addColumn<qint64>("placement");
        QTest::addColumn<double>("formBonus");
        QTest::addColumn<QString>("expected");

        QTest::newRow("tft place 4")
            << u"tft"_s << u"placement"_s << false << qint64(4) << 0.0 << sentenceTftGood;
        QTest::newRow("tft place 4, strong form")
            << u"tft"_s << u"placement"_s << false << qint64(4) << 0.5 << sentenceTftGood;
        QTest::newRow("tft place 5")
            << u"tft"_s << u"placement"_s << false << qint64(5) << 0.0 << sentenceTftOther;
        QTest::newRow("tft place 5, strong form")
            << u"tft"_s << u"placement"_s << false << qint64(5) << 0.5 << sentenceTftOther;
        // Place 1 would earn the good sentence, but it counts only when the kind is "placement",
        // so the win/loss outcome gets the other one.
        QTest::newRow("tft with a win/loss outcome")
            << u"tft"_s << u"winloss"_s << true << qint64(1) << 0.0 << sentenceTftOther;
        // The limit itself is not yet strong: 0.15 stays with the default and 0.16 is the first
        // value tested above it.
        QTest::newRow("league win, form 0.15")
            << u"lol"_s << u"winloss"_s << true << qint64(0) << 0.15 << sentenceDefault;
        QTest::newRow("league win, form 0.16")
            << u"lol"_s << u"winloss"_s << true << qint64(0) << 0.16 << sentenceStrong;
        // Form is checked before the result, so a defeat with a bonus of 0.2 still gets the strong
        // sentence.
        QTest::newRow("league defeat, form 0.2")
            << u"lol"_s << u"winloss"_s << false << qint64(0) << 0.2 << sentenceStrong;
        QTest::newRow("league defeat")
            << u"lol"_s << u"winloss"_s << false << qint64(0) << 0.0 << sentenceDefeat;
        QTest::newRow("league defeat, form 0.15")
            << u"lol"_s << u"winloss"_s << false << qint64(0) << 0.15 << sentenceDefeat;
        // A false win flag alone is no defeat. With kind "placement" even place 7 falls through to
        // the default sentence.
        QTest::newRow("league arena place 7")
            << u"lol"_s << u"placement"_s << false << qint64(7) << 0.0 << sentenceDefault;
        QTest::newRow("game in capitals is not tft")
            << u"TFT"_s << u"placement"_s << false << qint64(1) << 0.0 << sentenceDefault;
    }

    void flavourLine()
    {
        QFETCH(QString, game);
        QFETCH(QString, kind);
        QFETCH(bool, win);
        QFETCH(qint64, placement);
        QFETCH(double, formBonus);
        QFETCH(QString, expected);

        // Only the fields that the sentence depends on are set; the rest of the breakdown keeps
        // its defaults.
        GrantBreakdown b;
        b.game = game;
        b.formBonus = formBonus;
        b.outcome = {kind, win, placement};
        QCOMPARE(::flavourLine(b), expected);
    }

    // find() tells whether a value is known, while text() always has an answer. For an unknown
    // value that answer depends on the table: Role, Rank and JoinPolicy give an empty text, the
    // other five give the raw value back.
    void labelTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("text");

        QTest::newRow("mode known") << u"GameMode"_s << u"OTHER"_s << true << u"Anderer Modus"_s;
        QTest::newRow("mode unknown: raw") << u"GameMode"_s << u"URF"_s << false << u"URF"_s;
        // Lookup is case-sensitive: "SR" is a known mode, but "sr" comes back unchanged.
        QTest::newRow("mode lower case: raw") << u"GameMode"_s << u"sr"_s << false << u"sr"_s;
        QTest::newRow("role known") << u"Role"_s << u"BOTTOM"_s << true << u"ADC"_s;
        QTest::newRow("role unknown: nothing") << u"Role"_s << u"NONE"_s << false << QString();
        QTest::newRow("position known") << u"Position"_s << u"middle"_s << true << u"Mitte"_s;
        QTest::newRow("position unknown: raw")
            << u"Position"_s << u"flank"_s << false << u"flank"_s;
        // The same value has two words: "Abwehr" in this table and "Verteidigung" in
        // CharacterStat, so one table cannot stand in for the other.
        QTest::newRow("picker defense") << u"Stat"_s << u"defense"_s << true << u"Abwehr"_s;
        QTest::newRow("stat unknown: raw") << u"Stat"_s << u"luck"_s << false << u"luck"_s;
        QTest::newRow("sheet defense")
            << u"CharacterStat"_s << u"defense"_s << true << u"Verteidigung"_s;
        QTest::newRow("sheet speed") << u"CharacterStat"_s << u"speed"_s << true << u"Tempo"_s;
        QTest::newRow("sheet unknown: raw")
            << u"CharacterStat"_s << u"luck"_s << false << u"luck"_s;
        QTest::newRow("rank known") << u"Rank"_s << u"leader"_s << true << u"Anführer"_s;
        QTest::newRow("rank unknown: empty") << u"Rank"_s << u"founder"_s << false << QString();
        QTest::newRow("join policy known")
            << u"JoinPolicy"_s << u"open"_s << true << u"Offen – jeder kann beitreten"_s;
        QTest::newRow("join policy unknown: empty")
            << u"JoinPolicy"_s << u"closed"_s << false << QString();
        QTest::newRow("contribution known")
            << u"Contribution"_s << u"match"_s << true << u"Match-Anteil"_s;
        QTest::newRow("contribution unknown: raw")
            << u"Contribution"_s << u"refund"_s << false << u"refund"_s;
    }

    void labelTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, value);
        QFETCH(bool, known);
        QFETCH(QString, text);

        const LabelTable *labels = tableNamed(table);
        // Ends the row with a failure when the table name is misspelt, before the null pointer is
        // used.
        QVERIFY(labels);
        QCOMPARE(labels->find(value).has_value(), known);
        // An empty optional must not be dereferenced, so the found text is compared only for known
        // values.
        if (known)
            QCOMPARE(*labels->find(value), text);
        QCOMPARE(labels->text(value), text);
    }

    // The guild forms and the character sheet list the rows in this order.
    void labelTableOrder()
    {
        const auto valuesOf = [](const LabelTable &table) {
            QStringList values;
            for (const LabelEntry &entry : table.entries())
                values.append(entry.value.toString());
            return values;
        };
        // The inner parentheses keep the list a single macro argument; the preprocessor would
        // otherwise split it at the commas between the braces.
        QCOMPARE(valuesOf(JoinPolicyLabels), (QStringList{u"open"_s, u"request"_s, u"invite"_s}));
        QCOMPARE(valuesOf(CharacterStatLabels),
                 (QStringList{u"hp"_s, u"attack"_s, u"magic"_s, u"defense"_s, u"speed"_s}));
    }

    // The header joins the mode's label and the role's label with " · ", and the separator appears
    // only when both have text. The tables' own fallbacks show through: an unknown mode stays as
    // its raw value, an unknown role is empty and drops out together with the separator.
    void rewardHeader_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected");

        QTest::newRow("mode without role") << u"ARENA"_s << QString() << u"Arena"_s;
        QTest::newRow("mode and role") << u"SR"_s << u"UTILITY"_s << u"Summoner's Rift · Support"_s;
        QTest::newRow("unknown mode: raw") << u"URF"_s << u"TOP"_s << u"URF · Top"_s;
        QTest::newRow("unknown role left out") << u"ARAM"_s << u"NONE"_s << u"ARAM"_s;
        QTest::newRow("no mode, known role") << QString() << u"UTILITY"_s << u"Support"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }

    void rewardHeader()
    {
        QFETCH(QString, mode);
        QFETCH(QString, role);
        QFETCH(QString, expected);

        GrantBreakdown b;
        b.mode = mode;
        b.role = role;
        QCOMPARE(::rewardHeader(b), expected);
    }

    void essenceName()
    {
        const QList<EssenceKind> kinds{
            {u"might"_s, u"Macht"_s, u"sr"_s},
            {u"insight"_s, u"Einsicht"_s, u"tft"_s},
        };
        QCOMPARE(::essenceName(u"insight"_s, kinds), u"Einsicht"_s);
        QCOMPARE(::essenceName(u"chaos"_s, kinds), u"chaos"_s);
        // Without any kinds the id itself is shown, so a list that is still empty gives a readable
        // name instead of a blank.
        QCOMPARE(::essenceName(u"might"_s, {}), u"might"_s);
    }

    void formatSigned_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("positive") << 3.0 << u"+3"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        // Negative zero equals zero but keeps its sign bit, which a plain conversion could print
        // as "-0".
        QTest::newRow("negative zero") << -0.0 << u"0"_s;
        QTest::newRow("negative") << -2.0 << u"-2"_s;
        QTest::newRow("positive fraction") << 1.5 << u"+1.5"_s;
        QTest::newRow("negative fraction") << -0.25 << u"-0.25"_s;
        // 0.1 has no exact binary form; printed with 17 digits it would be 0.10000000000000001.
        QTest::newRow("no float noise") << 0.1 << u"+0.1"_s;
        // With the default six significant digits of QString::number this would become
        // 1.23457e+07.
        QTest::newRow("large whole number") << 12345678.0 << u"+12345678"_s;
    }

    void formatSigned()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(::formatSigned(value), expected);
    }
};

// Creates no application object, so a slot added here must not rely on an event loop, timers or
// networking.
QTEST_APPLESS_MAIN(TestDisplayVocabulary)
#include "tst_displayvocabulary.moc"
