// The window's keyboard shortcuts inside the real host and window, pressed as keys: the tabs,
// the refresh, and Escape on the trade, the guild settings and a two-click button.
#include "GuildTabModel.h"
#include "MainScreenModel.h"
#include "RunningHost.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","essences":{"eisen":40,"wild":10}})";
const QByteArray Classes = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds
    = R"({"essences":[{"id":"eisen","name":"Eisen"},{"id":"wild","name":"Wildnis"}]})";
const QByteArray Guild = R"({"guild":{"name":"Eisenwacht","description":"Für das Eisen",
    "maxMembers":20,"joinPolicy":"request","myRank":"leader","treasury":{},
    "matchSharePercent":5,"requests":[],"invites":[],
    "members":[{"id":"p1","displayName":"Ayla","rank":"leader"}],"ledger":[]}})";

// The host of a guild leader on the main screen, the overview shown.
std::unique_ptr<RunningHost> showMainScreen()
{
    auto running = std::make_unique<RunningHost>();
    ScriptedHttpServer &server = running->server;
    server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
    server.script("GET", u"/v1/content/classes"_s, ScriptedAnswer::json(200, Classes));
    server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
    server.script("GET", u"/v1/me/grants"_s, ScriptedAnswer::json(200, R"({"grants":[]})"));
    server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
    server.script("GET", u"/v1/me/guild"_s, ScriptedAnswer::json(200, Guild));
    if (!running->start({1040, 740}) || !QTest::qWaitFor([&] {
            QQuickItem *name = running->item(u"displayName"_s);
            return name && name->property("text").toString() == u"Ayla"_s
                && running->server.requests().size() >= 5;
        })
        || !QQuickTest::qWaitForPolish(running->window))
        return nullptr;
    return running;
}

MainScreenModel *modelOf(const RunningHost &running)
{
    return running.window->findChild<MainScreenModel *>();
}

QString descriptionOf(QQuickItem *item)
{
    return QAccessible::queryAccessibleInterface(item)->text(QAccessible::Description);
}

void press(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}

} // namespace

class TestShortcutsUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Host::configureApplication(); }

    // Ctrl+1 … Ctrl+4 open the tabs in their order, each announcing its key; other
    // modifiers leave the tab alone.
    void controlAndDigitOpenTheTabs()
    {
        auto running = showMainScreen();
        QVERIFY(running);
        MainScreenModel *main = modelOf(*running);
        const QStringList tabs{u"overview"_s, u"character"_s, u"friends"_s, u"guild"_s};
        for (int i = int(tabs.size()) - 1; i >= 0; --i) {
            press(running->window, Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
            QCOMPARE(main->currentTab(), tabs[i]);
            // The open tab takes the focus, described by what it shows first, then its key.
            QQuickItem *tab = running->item(u"tab_"_s + tabs[i]);
            QVERIFY(tab->hasActiveFocus());
            QVERIFY(!main->pageSummary().isEmpty());
            QCOMPARE(descriptionOf(tab), main->pageSummary() + u". Strg+%1"_s.arg(i + 1));
        }
        press(running->window, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
        press(running->window, Qt::Key_2, Qt::AltModifier);
        press(running->window, Qt::Key_2);
        QCOMPARE(main->currentTab(), u"overview"_s);
        QCOMPARE(descriptionOf(running->item(u"tabRow"_s)),
                 u"Aktualisieren: F5 oder Strg+R. Fenster schließen: Strg+W. Beenden: Strg+Q."_s);
    }

    // F5 and Ctrl+R refresh the player and the rewards at once, and the open tab's lists,
    // without asking the server for a match sync.
    void refreshKeysReloadWithoutSync()
    {
        auto running = showMainScreen();
        QVERIFY(running);
        const auto me = [&] { return running->requestsTo("GET", u"/v1/me"_s); };
        const auto grants = [&] { return running->requestsTo("GET", u"/v1/me/grants"_s); };
        const qsizetype meBefore = me();
        const qsizetype grantsBefore = grants();

        press(running->window, Qt::Key_F5);
        QTRY_COMPARE(me(), meBefore + 1);
        QTRY_COMPARE(grants(), grantsBefore + 1);
        press(running->window, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(me(), meBefore + 2);
        QTRY_COMPARE(grants(), grantsBefore + 2);

        press(running->window, Qt::Key_4, Qt::ControlModifier);
        auto *tab = running->window->findChild<GuildTabModel *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->loaded());
        const qsizetype guildBefore = running->requestsTo("GET", u"/v1/me/guild"_s);
        press(running->window, Qt::Key_F5);
        QTRY_COMPARE(running->requestsTo("GET", u"/v1/me/guild"_s), guildBefore + 1);
        QTRY_COMPARE(me(), meBefore + 3);

        const QList<RecordedRequest> &requests = running->server.requests();
        QVERIFY(std::none_of(requests.cbegin(), requests.cend(),
                             [](const RecordedRequest &each) { return each.method != "GET"; }));
    }

    // Escape closes the trade, but not while an open select list takes it, nor while the
    // focused amount field holds what the player typed; nor does Ctrl+2 leave the tab then.
    // The refresh keeps the text and still runs. The amount the form starts with is not typed.
    // Closed from inside, the form leaves the focus on its switch.
    void escapeClosesTheTradeUnlessTyping()
    {
        auto running = showMainScreen();
        QVERIFY(running);
        QQuickWindow *window = running->window;
        MainScreenModel *main = modelOf(*running);
        QQuickItem *toggle = running->item(u"tradeToggle"_s);
        QCOMPARE(descriptionOf(toggle), QString());
        running->clickInSight(toggle);
        QVERIFY(main->tradeOpen());
        QCOMPARE(descriptionOf(toggle), u"Esc"_s);

        // An open select list takes Escape for itself.
        QQuickItem *source = nullptr;
        QTRY_VERIFY((source = running->item(u"sourceField"_s)));
        QVERIFY(tabTo(window, source));
        press(window, Qt::Key_Space);
        auto *popup = source->property("popup").value<QObject *>();
        QTRY_VERIFY(popup->property("opened").toBool());
        press(window, Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY(main->tradeOpen());

        QQuickItem *amount = running->item(u"amountField"_s);
        QVERIFY(tabTo(window, amount));
        QCOMPARE(amount->property("text").toString(), u"2"_s);
        press(window, Qt::Key_Escape);
        QVERIFY(!main->tradeOpen());
        // The focus goes back to the switch that opened the form.
        QTRY_VERIFY(toggle->hasActiveFocus());

        running->clickInSight(toggle);
        QTRY_VERIFY((amount = running->item(u"amountField"_s)));
        QVERIFY(tabTo(window, amount));
        press(window, Qt::Key_A, Qt::ControlModifier);
        QuickItems::type(window, u"10"_s);
        press(window, Qt::Key_Escape);
        press(window, Qt::Key_2, Qt::ControlModifier);
        QVERIFY(main->tradeOpen());
        QCOMPARE(main->currentTab(), u"overview"_s);
        QCOMPARE(amount->property("text").toString(), u"10"_s);
        const qsizetype me = running->requestsTo("GET", u"/v1/me"_s);
        press(window, Qt::Key_F5);
        QTRY_COMPARE(running->requestsTo("GET", u"/v1/me"_s), me + 1);
        QCOMPARE(amount->property("text").toString(), u"10"_s);

        // Emptied, the field holds nothing to lose.
        press(window, Qt::Key_Backspace);
        press(window, Qt::Key_Backspace);
        press(window, Qt::Key_Escape);
        QVERIFY(!main->tradeOpen());
        QTRY_VERIFY(!running->item(u"amountField"_s));

        // From anywhere else on the screen, whatever was typed.
        running->clickInSight(toggle);
        QTRY_VERIFY((amount = running->item(u"amountField"_s)));
        QVERIFY(tabTo(window, amount));
        QuickItems::type(window, u"4"_s);
        QVERIFY(tabTo(window, toggle));
        press(window, Qt::Key_Escape);
        QVERIFY(!main->tradeOpen());
    }

    // The first Escape disarms an armed two-click button and nothing else; the next closes
    // the open form.
    void escapeDisarmsBeforeItCloses()
    {
        auto running = showMainScreen();
        QVERIFY(running);
        MainScreenModel *main = modelOf(*running);
        running->clickInSight(running->item(u"tradeToggle"_s));
        QVERIFY(main->tradeOpen());
        QQuickItem *remove = running->item(u"deleteAccountButton"_s);
        running->clickInSight(remove);
        QVERIFY(remove->property("armed").toBool());
        QCOMPARE(descriptionOf(remove),
                 u"Scharf. Bestätigen: noch einmal drücken. Abbrechen: Esc."_s);

        press(running->window, Qt::Key_Escape);
        QVERIFY(!remove->property("armed").toBool());
        QCOMPARE(descriptionOf(remove), QString());
        QVERIFY(main->tradeOpen());
        press(running->window, Qt::Key_Escape);
        QVERIFY(!main->tradeOpen());
        QCOMPARE(running->server.requests().last().method, QByteArray("GET"));
    }

    // Escape closes the guild settings as "Abbrechen" does, which announces the key; not from
    // the description field once the player typed into it. The focus goes back to "Bearbeiten".
    void escapeClosesTheGuildSettings()
    {
        auto running = showMainScreen();
        QVERIFY(running);
        QQuickWindow *window = running->window;
        press(window, Qt::Key_4, Qt::ControlModifier);
        auto *tab = running->window->findChild<GuildTabModel *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->loaded());
        QQuickItem *edit = nullptr;
        QTRY_VERIFY((edit = running->item(u"editButton"_s)) && edit->isVisible());
        QVERIFY(tabTo(window, edit));
        press(window, Qt::Key_Space);
        QVERIFY(tab->editing());
        QCOMPARE(descriptionOf(running->item(u"cancelSettingsButton"_s)), u"Esc"_s);

        // The saved description is not the player's typing.
        QQuickItem *description = running->item(u"editDescription"_s);
        QVERIFY(tabTo(window, description));
        QCOMPARE(description->property("text").toString(), u"Für das Eisen"_s);
        press(window, Qt::Key_Escape);
        QVERIFY(!tab->editing());
        QTRY_VERIFY(edit->hasActiveFocus());

        QVERIFY(tabTo(window, edit));
        press(window, Qt::Key_Space);
        QVERIFY(tabTo(window, description));
        QuickItems::type(window, u"!"_s);
        press(window, Qt::Key_Escape);
        QVERIFY(tab->editing());
        QCOMPARE(tab->editDescription(), u"Für das Eisen!"_s);

        QVERIFY(tabTo(window, running->item(u"saveButton"_s)));
        press(window, Qt::Key_Escape);
        QVERIFY(!tab->editing());
        QTRY_VERIFY(!description->isVisible());
        QTRY_VERIFY(edit->hasActiveFocus());
        const QList<RecordedRequest> &requests = running->server.requests();
        QVERIFY(std::none_of(requests.cbegin(), requests.cend(),
                             [](const RecordedRequest &each) { return each.method != "GET"; }));
    }
};

QTEST_MAIN(TestShortcutsUi)
#include "tst_shortcuts_ui.moc"
