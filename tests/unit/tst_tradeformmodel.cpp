/*
 * Drives the trade form model against a scripted HTTP server and a fake host, so a trade runs
 * through the real session code without a live backend. Each test builds its own fixture, which
 * loads a session first and then links root, screen and form in that order. Tests pick source,
 * target and amount by setter, read back the derived lists, preview and validity, and in the later
 * cases send a trade and check the recorded requests and the balances afterwards. Requests finish
 * asynchronously, so results are awaited through a task waiter or Qt's retrying checks.
 */
#include "ApiError.h"
#include "AppRoot.h"
#include "FakeHostBridge.h"
#include "MainScreenModel.h"
#include "ScriptedHttpServer.h"
#include "TaskWaiter.h"
#include "TradeFormModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Balances: eisen 10, wild exactly 2, arkan 1, chaos none at all.
const QByteArray Player = R"({"id":"p1","displayName":"Ayla","classId":"warden",
    "essences":{"eisen":10,"wild":2,"arkan":1}})";
// What the server reports once 6 eisen went out at 2:1: 10 - 6 = 4 eisen and 2 + 3 = 5 wild.
const QByteArray AfterTrade = R"({"id":"p1","displayName":"Ayla","classId":"warden",
    "essences":{"eisen":4,"wild":5,"arkan":1}})";
// The order here is the order of the form's lists, so the indexes checked below depend on it.
// Chaos is listed although the player has no entry for it, which covers the balance of 0.
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"},
    {"id":"wild","name":"Wildnis"},{"id":"arkan","name":"Arkan"},{"id":"chaos","name":"Chaos"}]})";
// The preview shown for every invalid state, whatever the reason. The validity test also uses it
// as the mark of a row that must be refused.
const QString Generic = u"Kurs 2:1, Menge muss gerade sein"_s;

// The trade form of a main screen on a loaded session.
struct Fixture {
    ScriptedHttpServer server;
    FakeHostBridge host;
    // Held by pointer because it can only be built once the host's settings and credential are
    // filled in. Declared after server and host and before screen and form, so it is destroyed
    // after the models that use it and before what it uses itself.
    std::unique_ptr<AppRoot> root;
    MainScreenModel screen;
    TradeFormModel form;

    explicit Fixture(const QByteArray &kinds = Kinds)
    {
        server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        server.script(
            "GET", u"/v1/content/classes"_s,
            ScriptedAnswer::json(200, R"({"classes":[{"id":"warden","name":"Wächter"}]})"));
        server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, kinds));
        server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
        host.files.insert(u"settings.json"_s, QJsonObject{{u"serverUrl"_s, server.baseUrl()}});
        host.credential = u"token"_s;
        root = std::make_unique<AppRoot>(host, 2s);
        // The session must be loaded before the form is read, otherwise the balances and names
        // would not be there yet.
        TaskWaiter::wait(root->start());
        screen.setRoot(root.get());
        form.setScreen(&screen);
    }

    // Reduces each option map to its visible text, so that a whole list can be compared at once,
    // order included.
    QStringList optionTexts(const QVariantList &options) const
    {
        QStringList texts;
        for (const QVariant &option : options)
            texts.append(option.toMap().value(u"text"_s).toString());
        return texts;
    }
    QList<bool> optionsEnabled() const
    {
        QList<bool> enabled;
        for (const QVariant &option : form.sourceOptions())
            enabled.append(option.toMap().value(u"enabled"_s).toBool());
        return enabled;
    }
};

} // namespace

class TestTradeFormModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmptyAndInvalid()
    {
        Fixture f;
        // The amount alone is acceptable from the start; the form is invalid because neither sort
        // is chosen.
        QCOMPARE(f.form.amountText(), u"2"_s);
        QCOMPARE(f.form.sourceIndex(), -1);
        QCOMPARE(f.form.targetIndex(), -1);
        QVERIFY(!f.form.valid());
        QVERIFY(!f.form.canSubmit());
        QCOMPARE(f.form.previewText(), Generic);
        QCOMPARE(f.form.submitLabel(), u"Tauschen"_s);
        QCOMPARE(f.form.sourceBalance(), 0);
    }

    // An essence's name is never read as a placeholder of the option's text.
    void namesWithPlaceholders()
    {
        // Filling a text such as "%1 (%2)" by one arg() call after another would break here: "Glut
        // %2" would first give "Glut %2 (%2)" and then "Glut 10 (10)".
        Fixture f(R"({"essences":[{"id":"eisen","name":"Glut %2"},{"id":"wild","name":"%1"}]})");
        QCOMPARE(f.optionTexts(f.form.sourceOptions()),
                 (QStringList{u"Glut %2 (10)"_s, u"%1 (2)"_s}));
    }

    // Below 2 a sort cannot be given; the target list leaves out the chosen source.
    void selectLists()
    {
        Fixture f;
        QCOMPARE(f.optionTexts(f.form.sourceOptions()),
                 (QStringList{u"Eisen (10)"_s, u"Wildnis (2)"_s, u"Arkan (1)"_s, u"Chaos (0)"_s}));
        QCOMPARE(f.optionsEnabled(), (QList<bool>{true, true, false, false}));
        QCOMPARE(f.optionTexts(f.form.targetOptions()),
                 (QStringList{u"Eisen"_s, u"Wildnis"_s, u"Arkan"_s, u"Chaos"_s}));

        f.form.setTarget(u"wild"_s);
        // Without a source the target list holds all four sorts, so wild is at 1. Once eisen is
        // the source and drops out, the same choice moves to 0.
        QCOMPARE(f.form.targetIndex(), 1);
        f.form.setSource(u"eisen"_s);
        QCOMPARE(f.form.sourceIndex(), 0);
        QCOMPARE(f.form.sourceBalance(), 10);
        QCOMPARE(f.optionTexts(f.form.targetOptions()),
                 (QStringList{u"Wildnis"_s, u"Arkan"_s, u"Chaos"_s}));
        QCOMPARE(f.form.targetIndex(), 0);

        // Choosing the target as source takes it out of the target list: nothing is chosen
        // there until another sort is.
        f.form.setSource(u"wild"_s);
        QCOMPARE(f.form.targetIndex(), -1);
        QVERIFY(!f.form.valid());
        // The target was not cleared while it was hidden: moving the source away from wild brings
        // the earlier choice back without another setTarget.
        f.form.setSource(u"eisen"_s);
        QCOMPARE(f.form.targetIndex(), 0);
        QVERIFY(f.form.valid());
    }

    void validity_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("preview");

        QTest::newRow("even, within the balance")
            << u"eisen"_s << u"arkan"_s << u"10"_s << u"10 → 5 (Kurs 2:1)"_s;
        QTest::newRow("exactly the balance of 2")
            << u"wild"_s << u"eisen"_s << u"2"_s << u"2 → 1 (Kurs 2:1)"_s;
        // A comma is accepted as decimal separator as long as the value is whole; the preview then
        // shows plain 4. The fraction row below shows that 2.5 is refused.
        QTest::newRow("decimal comma, whole")
            << u"eisen"_s << u"arkan"_s << u"4,0"_s << u"4 → 2 (Kurs 2:1)"_s;
        QTest::newRow("odd") << u"eisen"_s << u"arkan"_s << u"3"_s << Generic;
        QTest::newRow("zero") << u"eisen"_s << u"arkan"_s << u"0"_s << Generic;
        QTest::newRow("negative") << u"eisen"_s << u"arkan"_s << u"-2"_s << Generic;
        QTest::newRow("fraction") << u"eisen"_s << u"arkan"_s << u"2.5"_s << Generic;
        QTest::newRow("empty") << u"eisen"_s << u"arkan"_s << u""_s << Generic;
        QTest::newRow("not a number") << u"eisen"_s << u"arkan"_s << u"zwei"_s << Generic;
        QTest::newRow("above the balance") << u"eisen"_s << u"arkan"_s << u"12"_s << Generic;
        QTest::newRow("same sort twice") << u"eisen"_s << u"eisen"_s << u"2"_s << Generic;
        QTest::newRow("no source") << u""_s << u"arkan"_s << u"2"_s << Generic;
        QTest::newRow("no target") << u"eisen"_s << u""_s << u"2"_s << Generic;
        QTest::newRow("a sort with none") << u"chaos"_s << u"eisen"_s << u"2"_s << Generic;
    }

    void validity()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, amount);
        QFETCH(QString, preview);
        Fixture f;
        f.form.setSource(source);
        f.form.setTarget(target);
        f.form.setAmountText(amount);
        QCOMPARE(f.form.previewText(), preview);
        QCOMPARE(f.form.valid(), preview != Generic);
        // With no trade running, being valid and being able to submit are the same thing. They
        // part only while the form is busy.
        QCOMPARE(f.form.canSubmit(), preview != Generic);

        // Nothing invalid is ever sent.
        const qsizetype before = f.server.requests().size();
        // Calls trade() directly instead of going by canSubmit(), so the refusal has to come from
        // trade() itself. Counting from before the call leaves out the requests of the session
        // start.
        TaskWaiter::wait(f.form.trade());
        if (preview == Generic)
            QCOMPARE(f.server.requests().size(), before);
    }

    // The message names the sorts that were sent; the choices stay; validity follows the
    // balances that the refresh brings.
    void tradeRefreshesAndKeepsTheChoices()
    {
        Fixture f;
        f.server.rescript(
            "POST", u"/v1/me/essences/trade"_s,
            ScriptedAnswer::json(200, R"({"gave":{"eisen":6},"received":{"wild":3}})"));
        // Replaced only after the fixture has loaded, so the session starts with 10 eisen and just
        // the refresh brings 4.
        f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, AfterTrade));
        f.form.setSource(u"eisen"_s);
        f.form.setTarget(u"wild"_s);
        f.form.setAmountText(u"6"_s);

        f.form.submit();
        // These checks run before control returns to the event loop, so the answer cannot have
        // been handled yet.
        QVERIFY(f.form.busy());
        QCOMPARE(f.form.submitLabel(), u"Tausche …"_s);
        QVERIFY(!f.form.canSubmit());
        // Changed meanwhile: the message still names what went out.
        f.form.setTarget(u"arkan"_s);
        QTRY_VERIFY(!f.form.busy());

        // The refresh adds two requests after the trade, which puts the trade third from the end.
        // A refresh with more or fewer requests would need another offset.
        const RecordedRequest sent = f.server.requests().at(f.server.requests().size() - 3);
        QCOMPARE(sent.target, u"/v1/me/essences/trade"_s);
        QCOMPARE(QJsonDocument::fromJson(sent.body).object(),
                 (QJsonObject{{u"from"_s, u"eisen"_s}, {u"to"_s, u"wild"_s}, {u"amount"_s, 6}}));
        QCOMPARE(f.form.message(), u"Getauscht: 6 gegen 3."_s);
        QCOMPARE(f.form.source(), u"eisen"_s);
        QCOMPARE(f.form.amountText(), u"6"_s);
        // eisen is down to 4: 6 is too many now.
        QCOMPARE(f.form.sourceBalance(), 4);
        QVERIFY(!f.form.valid());
        QCOMPARE(f.form.previewText(), Generic);
    }

    // Closed while the trade is under way: the trade still ends in a refresh of the balances.
    void tradeRefreshesAfterTheFormClosed()
    {
        Fixture f;
        f.server.rescript(
            "POST", u"/v1/me/essences/trade"_s,
            ScriptedAnswer::json(200, R"({"gave":{"eisen":6},"received":{"wild":3}})"));
        f.server.rescript("GET", u"/v1/me"_s, ScriptedAnswer::json(200, AfterTrade));
        // A form of its own, because the fixture's form lives until the test ends and could not be
        // destroyed halfway through a trade.
        auto form = std::make_unique<TradeFormModel>();
        form->setScreen(&f.screen);
        form->setSource(u"eisen"_s);
        form->setTarget(u"wild"_s);
        form->setAmountText(u"6"_s);

        form->submit();
        QVERIFY(form->busy());
        form.reset();
        // Read from the session, since the form is gone. The balance started at 10, so 4 can only
        // come from the second answer to /v1/me.
        QTRY_COMPARE(f.root->me()->essences.value(u"eisen"_s), 4);
    }

    void refusedTradeKeepsEverything()
    {
        Fixture f;
        f.server.rescript("POST", u"/v1/me/essences/trade"_s,
                          ScriptedAnswer::json(400, R"({"error":"insufficient_essence"})"));
        f.form.setSource(u"eisen"_s);
        f.form.setTarget(u"wild"_s);
        f.form.setAmountText(u"4"_s);
        // Counts all requests so far, not just refreshes; the refused trade may add exactly one,
        // its own POST.
        const qsizetype refreshesBefore = f.server.requests().size();
        TaskWaiter::wait(f.form.trade());
        QCOMPARE(f.form.message(), ApiError(u"insufficient_essence"_s, 400).message());
        QCOMPARE(f.server.requests().size(), refreshesBefore + 1); // no refresh
        // The balances are unchanged, so 4 of 10 eisen can be tried again at once.
        QVERIFY(f.form.valid());
        QVERIFY(!f.form.busy());
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included after the class
// for its slots to be found and run.
QTEST_MAIN(TestTradeFormModel)
#include "tst_tradeformmodel.moc"
