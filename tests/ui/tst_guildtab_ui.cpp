// The tab "Gilde" inside the real host and window, driven by keyboard and mouse.
#include "GuildTabModel.h"
#include "RunningHost.h"
#include "TaskWaiter.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","essences":{"eisen":40,"wild":10}})";
const QByteArray Classes = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter",
    "mechanic":"Fängt Treffer ab."}]})";
// Chaos, of which the player holds nothing, cannot be donated.
const QByteArray Kinds = R"({"essences":[{"id":"eisen","name":"Eisen"},
    {"id":"wild","name":"Wildnis"},{"id":"chaos","name":"Chaos"}]})";

// The player's guild, led by the player, with `ledger` as its bookings.
QByteArray guild(const QByteArray &ledger = "")
{
    return R"({"guild":{"name":"Eisenwacht","description":"","maxMembers":20,)"
           R"("joinPolicy":"request","myRank":"leader","treasury":{"eisen":5},)"
           R"("matchSharePercent":5,"requests":[],"invites":[],)"
           R"("members":[{"id":"p1","displayName":"Ayla","rank":"leader"}],"ledger":[)"
        + ledger + "]}}";
}

// The guild led by the player with the members and the join requests given (JSON objects).
QByteArray guildWith(const QByteArray &members, const QByteArray &requests)
{
    return R"({"guild":{"name":"Eisenwacht","description":"","maxMembers":20,)"
           R"("joinPolicy":"request","myRank":"leader","treasury":{},"matchSharePercent":5,)"
           R"("invites":[],"ledger":[],"members":[{"id":"p1","displayName":"Ayla",)"
           R"("rank":"leader"})"
        + members + R"(],"requests":[)" + requests + "]}}";
}

const QByteArray Bea = R"(,{"id":"p2","displayName":"Bea","rank":"member"})";
const QByteArray Cem = R"(,{"id":"p3","displayName":"Cem","rank":"member"})";
const QByteArray Dora = R"({"playerId":"p4","displayName":"Dora"})";

// `count` donations of 1 Eisen by Ayla.
QByteArray donations(int count)
{
    QByteArray entries;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            entries += ',';
        entries += R"({"id":)" + QByteArray::number(i)
            + R"(,"createdAt":"2026-12-01T11:00:00Z","player":"Ayla","reason":"donation",)"
              R"("essence":"eisen","amount":1})";
    }
    return entries;
}

// The host of a player on the main screen with the tab "Gilde" opened by a click; the
// server answers `myGuild` with `guildAnswer` and `myInvites` with `invites`.
std::unique_ptr<RunningHost> openGuildTab(const QByteArray &guildAnswer,
                                          const QByteArray &invites
                                          = R"({"invites":[],"requests":[]})")
{
    auto running = std::make_unique<RunningHost>();
    ScriptedHttpServer &server = running->server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Classes));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guildAnswer));
    server.script("GET", u"/v1/me/guild-invites"_s, ScriptedAnswer::json(200, invites));
    server.script("GET", u"/v1/guilds"_s, ScriptedAnswer::json(200, R"({"guilds":[]})"));
    if (!running->start({1040, 740}) || !QTest::qWaitFor([&] {
            QQuickItem *name = running->item(u"displayName"_s);
            return name && name->property("text").toString() == u"Ayla"_s
                && running->server.requests().size() >= 5;
        })
        || !QQuickTest::qWaitForPolish(running->window))
        return nullptr;
    QTest::mouseClick(running->window, Qt::LeftButton, {},
                      QuickItems::centreOf(running->item(u"tab_guild"_s)));
    auto *tab = running->window->findChild<GuildTabModel *>();
    if (!tab || !QTest::qWaitFor([tab] { return tab->loaded(); })
        || !QQuickTest::qWaitForPolish(running->window))
        return nullptr;
    return running;
}

// The ledger rows that exist below `root`, without the one that only measures.
int builtLedgerRows(QQuickItem *root)
{
    int rows = 0;
    if (QByteArray(root->metaObject()->className()).startsWith("LedgerRow") && root->isEnabled())
        ++rows;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        rows += builtLedgerRows(child);
    return rows;
}

} // namespace

class TestGuildTabUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Host::configureApplication(); }

    // Founding by keyboard alone: the name typed with spaces around it, Enter in the field;
    // the trimmed name goes out, and the reload turns the tab into the new guild's panel.
    void foundAGuildByKeyboard()
    {
        auto running = openGuildTab(R"({"guild":null})");
        QVERIFY(running);
        QQuickItem *name = running->item(u"foundName"_s);
        QQuickItem *found = running->item(u"foundButton"_s);
        QVERIFY(name && found);
        QVERIFY(!found->isEnabled());
        QVERIFY(tabTo(running->window, name));
        QuickItems::type(running->window, u"  Ei  "_s);
        // Two letters once trimmed, whatever the spaces: not yet.
        QVERIFY(!found->isEnabled());
        QTest::keyClick(running->window, Qt::Key_Backspace);
        QTest::keyClick(running->window, Qt::Key_Backspace);
        QuickItems::type(running->window, u"senwacht  "_s);
        QTRY_VERIFY(found->isEnabled());

        running->server.script("POST", u"/v1/guilds"_s, ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, guild()));
        QTest::keyClick(running->window, Qt::Key_Return);

        QTRY_COMPARE(running->item(u"guildNote"_s)->property("text").toString(),
                     u"Gilde „Eisenwacht“ gegründet."_s);
        QCOMPARE(running->requestsTo("POST", u"/v1/guilds"_s), 1);
        const auto founding
            = std::find_if(running->server.requests().cbegin(), running->server.requests().cend(),
                           [](const RecordedRequest &each) { return each.method == "POST"; });
        const QJsonObject body = QJsonDocument::fromJson(founding->body).object();
        QCOMPARE(body.value(u"name"_s).toString(), u"Eisenwacht"_s);
        QCOMPARE(body.value(u"joinPolicy"_s).toString(), u"request"_s);
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = running->item(u"guildName"_s)));
        QCOMPARE(title->property("text").toString(), u"Eisenwacht"_s);
        QVERIFY(!running->item(u"foundButton"_s));
        QCOMPARE(running->item(u"standing"_s)->property("text").toString(),
                 u"1/20 Mitglieder · Auf Anfrage · Dein Rang: Anführer"_s);
        // The only member dissolves rather than leaves.
        QCOMPARE(running->item(u"leaveButton"_s)->property("text").toString(), u"Gilde auflösen"_s);
    }

    // Enter in "Beschreibung" founds the guild as well, with the trimmed description.
    void foundFromTheDescription()
    {
        auto running = openGuildTab(R"({"guild":null})");
        QVERIFY(running);
        QVERIFY(tabTo(running->window, running->item(u"foundName"_s)));
        QuickItems::type(running->window, u"Eisenwacht"_s);
        QQuickItem *description = running->item(u"foundDescription"_s);
        QVERIFY(tabTo(running->window, description));
        QuickItems::type(running->window, u"Wir halten stand. "_s);

        running->server.script("POST", u"/v1/guilds"_s, ScriptedAnswer::json(200, "{}"));
        QTest::keyClick(running->window, Qt::Key_Return);
        QTRY_COMPARE(running->requestsTo("POST", u"/v1/guilds"_s), 1);
        const auto founding
            = std::find_if(running->server.requests().cbegin(), running->server.requests().cend(),
                           [](const RecordedRequest &each) { return each.method == "POST"; });
        const QJsonObject body = QJsonDocument::fromJson(founding->body).object();
        QCOMPARE(body.value(u"name"_s).toString(), u"Eisenwacht"_s);
        QCOMPARE(body.value(u"description"_s).toString(), u"Wir halten stand."_s);
    }

    // A ledger of 5000 bookings builds only the rows in sight, also after scrolling to its end.
    void bigLedgerBuildsOnlyTheRowsInSight()
    {
        auto running = openGuildTab(guild(donations(5000)));
        QVERIFY(running);
        QQuickItem *ledger = running->item(u"ledger"_s);
        QVERIFY(ledger);
        QTRY_VERIFY(builtLedgerRows(ledger) > 0);
        QVERIFY2(builtLedgerRows(ledger) < 120,
                 qPrintable(QString::number(builtLedgerRows(ledger))));

        auto *page = qobject_cast<QQuickItem *>(running->item(u"mainPage"_s));
        const qreal end = page->property("contentHeight").toReal() - page->height();
        page->setProperty("contentY", end);
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QTRY_VERIFY(builtLedgerRows(ledger) > 0);
        QVERIFY(builtLedgerRows(ledger) < 120);
    }

    // The settings form opens 16 px under the standing line (its 4 px and the form's 12), and
    // a treasury card holds its content 12 px inside its outer edge: 10 px of padding inside
    // the 2 px frame.
    void headerAndTreasurySpacing()
    {
        auto running = openGuildTab(guild());
        QVERIFY(running);
        running->clickInSight(running->item(u"editButton"_s));
        QQuickItem *form = running->item(u"settingsForm"_s);
        QTRY_VERIFY(form->isVisible());
        QVERIFY(QQuickTest::qWaitForPolish(running->window));
        QCOMPARE(QuickItems::gapBetween(running->item(u"standing"_s), form), 16.0);

        QQuickItem *content
            = QuickItems::find(running->item(u"treasuryCards"_s), u"essenceFrameContent"_s);
        QVERIFY(content);
        QCOMPARE(content->position(), QPointF(12, 12));
        QCOMPARE(content->parentItem()->height(), content->height() + 24);
    }

    // The closed essence list never rests on "Chaos (0)", whatever moves it: a letter, Home
    // and End, the wheel or a script. It always shows what the model holds.
    void donationListShowsWhatIsChosen()
    {
        auto running = openGuildTab(guild());
        QVERIFY(running);
        auto *tab = running->window->findChild<GuildTabModel *>();
        QQuickItem *select = running->item(u"donationEssence"_s);
        QVERIFY(select);
        const auto shown = [select] { return select->property("displayText").toString(); };
        QVERIFY(tabTo(running->window, select));

        // Nothing chosen: the placeholder stays.
        QTest::keyClick(running->window, Qt::Key_C);
        QCOMPARE(shown(), u"Essenz spenden …"_s);
        QCOMPARE(tab->donationIndex(), -1);

        QTest::keyClick(running->window, Qt::Key_Down);
        QCOMPARE(shown(), u"Eisen (40)"_s);
        QTest::keyClick(running->window, Qt::Key_C);
        QCOMPARE(shown(), u"Eisen (40)"_s);
        QTest::keyClick(running->window, Qt::Key_End);
        QCOMPARE(shown(), u"Wildnis (10)"_s);
        QCOMPARE(tab->donationIndex(), 1);
        QTest::keyClick(running->window, Qt::Key_Home);
        QCOMPARE(shown(), u"Eisen (40)"_s);
        QuickItems::wheel(running->window, QuickItems::centreOf(select), -1);
        QCOMPARE(shown(), u"Eisen (40)"_s);
        select->setProperty("currentIndex", 2);
        QCOMPARE(shown(), u"Eisen (40)"_s);
        QCOMPARE(tab->donationIndex(), 0);
    }

    // The model holds the amount that the field shows: 10 at first, then each text as typed.
    void donationSendsTheAmountShown()
    {
        auto running = openGuildTab(guild());
        QVERIFY(running);
        QQuickWindow *window = running->window;
        auto *tab = window->findChild<GuildTabModel *>();
        QCOMPARE(tab->donationAmount(), 10);
        QVERIFY(tabTo(window, running->item(u"donationEssence"_s)));
        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(running->item(u"donateButton"_s)->isEnabled());

        QVERIFY(tabTo(window, running->item(u"donationAmount"_s)));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QuickItems::type(window, u"25"_s);
        QCOMPARE(tab->donationAmount(), 25);
        running->server.script("POST", u"/v1/me/guild/donate"_s, ScriptedAnswer::json(200, "{}"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(running->item(u"guildNote"_s)->property("text").toString(),
                     u"25 Eisen gespendet."_s);
        const auto donation
            = std::find_if(running->server.requests().cbegin(), running->server.requests().cend(),
                           [](const RecordedRequest &each) { return each.method == "POST"; });
        QCOMPARE(QJsonDocument::fromJson(donation->body).object(),
                 (QJsonObject{{u"essence"_s, u"eisen"_s}, {u"amount"_s, 25}}));
    }

    // Removing a member or turning down a request keeps the focus in its list: on the same
    // button of the next row, or on the panel's heading when the requests are gone.
    void actionsKeepTheFocusInTheirList()
    {
        auto running = openGuildTab(guildWith(Bea + Cem, Dora));
        QVERIFY(running);
        QQuickWindow *window = running->window;
        auto *tab = running->window->findChild<GuildTabModel *>();
        QQuickItem *members = running->item(u"members"_s);
        QVERIFY(tabTo(window, QuickItems::findReadAs(members, u"Entfernen: Bea"_s)));

        running->server.script("DELETE", u"/v1/me/guild/members/p2"_s,
                               ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", u"/v1/me/guild"_s,
                                 ScriptedAnswer::json(200, guildWith(Cem, Dora)));
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(running->item(u"guildNote"_s)->property("text").toString(),
                     u"Bea wurde entfernt."_s);
        QTRY_VERIFY(!tab->busy());
        QTRY_COMPARE(window->activeFocusItem(),
                     QuickItems::findReadAs(members, u"Entfernen: Cem"_s));

        QQuickItem *requests = running->item(u"joinRequests"_s);
        QVERIFY(tabTo(window, QuickItems::findReadAs(requests, u"Ablehnen: Dora"_s)));
        running->server.script("DELETE", u"/v1/me/guild/requests/p4"_s,
                               ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", u"/v1/me/guild"_s,
                                 ScriptedAnswer::json(200, guildWith(Cem, "")));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(!requests->isVisible());
        QTRY_VERIFY(!tab->busy());
        QTRY_COMPARE(window->activeFocusItem(), running->item(u"inviteHeading"_s));
    }

    // Turning down the last invitation removes its panel; the focus goes to the search.
    void decliningTheLastInvitationKeepsTheFocus()
    {
        auto running = openGuildTab(
            R"({"guild":null})",
            R"({"invites":[{"guildId":"g1","name":"Sturmwacht","description":""}],"requests":[]})");
        QVERIFY(running);
        QQuickWindow *window = running->window;
        auto *tab = running->window->findChild<GuildTabModel *>();
        QVERIFY(tabTo(
            window,
            QuickItems::findReadAs(running->item(u"invitesPanel"_s), u"Ablehnen: Sturmwacht"_s)));
        running->server.script("DELETE", u"/v1/me/guild-invites/g1"_s,
                               ScriptedAnswer::json(200, "{}"));
        running->server.rescript("GET", u"/v1/me/guild-invites"_s,
                                 ScriptedAnswer::json(200, R"({"invites":[],"requests":[]})"));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(!running->item(u"invitesPanel"_s)->isVisible());
        QTRY_VERIFY(!tab->busy());
        QTRY_COMPARE(window->activeFocusItem(), running->item(u"searchHeading"_s));
    }

    // A reload while the leader types an invitation keeps the text and the keyboard focus.
    void reloadKeepsAHalfTypedInvitation()
    {
        auto running = openGuildTab(guild());
        QVERIFY(running);
        QQuickItem *field = running->item(u"inviteField"_s);
        QVERIFY(field);
        QVERIFY(tabTo(running->window, field));
        QuickItems::type(running->window, u"Bra"_s);

        auto *tab = running->window->findChild<GuildTabModel *>();
        const auto before = running->server.requests().size();
        TaskWaiter::wait(tab->loadGuild());
        QCOMPARE(running->server.requests().size(), before + 1);

        QCOMPARE(field->property("text").toString(), u"Bra"_s);
        QVERIFY(field->hasActiveFocus());
        QVERIFY(running->item(u"inviteButton"_s)->isEnabled());
    }

    // The tab left is discarded; coming back makes it anew, and it loads the guild again.
    void comingBackLoadsAgain()
    {
        auto running = openGuildTab(guild());
        QVERIFY(running);
        const qsizetype loads = running->requestsTo("GET", u"/v1/me/guild"_s);
        QCOMPARE(loads, 1);
        QTest::mouseClick(running->window, Qt::LeftButton, {},
                          QuickItems::centreOf(running->item(u"tab_overview"_s)));
        QTRY_VERIFY(!running->window->findChild<GuildTabModel *>());

        QTest::mouseClick(running->window, Qt::LeftButton, {},
                          QuickItems::centreOf(running->item(u"tab_guild"_s)));
        QTRY_COMPARE(running->requestsTo("GET", u"/v1/me/guild"_s), loads + 1);
        auto *tab = running->window->findChild<GuildTabModel *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->loaded());
    }
};

QTEST_MAIN(TestGuildTabUi)
#include "tst_guildtab_ui.moc"
