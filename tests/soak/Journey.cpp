/*
 * Walks the client at random through what a player can do, one weighted step at a time, while time
 * and other players move on as well. step() asks steps() for the list, picks among the steps
 * possible right now, starts one and usually lets settle() turn the event loop until it has ended.
 * An operation's end is told by a Done, a function that answers whether it is over. Now and then
 * an operation is left running beneath the next; m_running keeps those that settleAndRefresh()
 * must still wait for. That method ends a walk: it brings the client to the main screen and loads
 * everything on show afresh, ready for a comparison.
 */
#include "Journey.h"

#include "Checks.h"
#include "Detached.h"
#include "ManualClock.h"
#include "Screens.h"
#include "SoakServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Seeded players, by Riot ID and by display name, for requests and invitations.
const QStringList Targets{
    u"Lumo#EUW"_s,   u"Kiran#EUW"_s,    u"Nebelkatze#1337"_s, u"Brakka#EUNE"_s, u"Sira#EUW"_s,
    u"Tovald#DE1"_s, u"Mirelle#EUW"_s,  u"Oskar der Weise"_s, u"Yara#EUW"_s,    u"Fenn#EUW"_s,
    u"Runa#NORD"_s,  u"Grimbart#EUW"_s, u"Ilka#EUW"_s,        u"Niemand#XYZ"_s,
};
// These act through the development server's /dev/act and are given by bare name, without a tag.
const QStringList Actors{u"Lumo"_s, u"Kiran"_s, u"Brakka"_s,  u"Sira"_s, u"Fenn"_s,
                         u"Runa"_s, u"Yara"_s,  u"Mirelle"_s, u"Ilka"_s};
const QStringList Policies{u"open"_s, u"request"_s, u"invite"_s};

// The parameters are taken by value because the coroutine outlives the call that started it.
// `finished` is set after the try block, so an operation that threw also counts as ended and
// settle does not wait for it in vain.
QCoro::Task<> toEnd(QCoro::Task<> task, std::shared_ptr<bool> finished, QPointer<Checks> checks)
{
    // The view models' operations never throw; one that does is a fault.
    try {
        co_await std::move(task);
    } catch (const std::exception &failure) {
        if (checks)
            checks->violation(u"an operation threw: %1"_s.arg(QString::fromUtf8(failure.what())));
    } catch (...) {
        if (checks)
            checks->violation(u"an operation threw something that is no exception"_s);
    }
    *finished = true;
}

// Runs a load and notes its failure: as the load ends it has had the last word on the error
// line, so what the line shows at that moment is its own failure.
template<typename Model>
QCoro::Task<> noteFailure(QCoro::Task<> load, QPointer<Model> model, QString view,
                          std::shared_ptr<QStringList> failed)
{
    // The error is read directly after the load, with no wait in between, and only if the model
    // still exists. An exception is not caught here; it passes on to toEnd.
    co_await std::move(load);
    if (model && !model->error().isEmpty())
        failed->append(view + u": "_s + model->error());
}

// For actions that return no task to wait for: the busy flag is the sign of their end. A model
// that has gone counts as done, since its flag can no longer clear.
template<typename T> std::function<bool()> whileBusy(T *model)
{
    return [guard = QPointer<T>(model)] { return !guard || !guard->busy(); };
}

// For steps with nothing to wait for. settle still turns the event loop once before it asks.
std::function<bool()> at_once()
{
    return [] { return true; };
}

// The rows of a list whose value `role` is true (or, for a text, not empty); all rows
// without a role.
QList<RecordListModel::Row> rowsWith(const RecordListModel *list, const QString &role = {},
                                     bool negate = false)
{
    QList<RecordListModel::Row> found;
    if (!list)
        return found;
    for (const RecordListModel::Row &row : list->rows()) {
        // A role is read in two ways: a label counts as set when it has text, any other value by
        // its truth. So "joinLabel" and "canEquip" both work as roles.
        const QVariant value = row.values.value(role);
        const bool set
            = value.typeId() == QMetaType::QString ? !value.toString().isEmpty() : value.toBool();
        // With negate, the unset rows are kept: for role "empty", a slot with empty = false gives
        // set = false, which differs from negate = true, so the worn slot is found.
        if (role.isEmpty() || set != negate)
            found.append(row);
    }
    return found;
}

// The pointer is tested again after the wait, as the screen may be gone by then. A screen already
// past the address skips the server check; one whose check failed is not on the account step
// afterwards, so no link is tried.
QCoro::Task<> linkThrough(QPointer<SetupScreenModel> setup, QString address, QString riotId)
{
    if (setup && setup->step() != SetupScreenModel::Step::Account) {
        setup->setAddressText(address);
        co_await setup->checkServer();
    }
    if (setup && setup->step() == SetupScreenModel::Step::Account) {
        setup->setConsent(true);
        setup->setRiotIdText(riotId);
        setup->setDisplayNameText(u"Dauerlauf"_s);
        co_await setup->link();
    }
}

} // namespace

Journey::Journey(Screens &screens, SoakServer &server, ManualClock &clock, Checks &checks,
                 quint64 seed, std::chrono::milliseconds requestLimit)
    : m_screens(screens)
    , m_server(server)
    , m_clock(clock)
    , m_checks(checks)
    , m_random(seed)
    , m_requestLimit(requestLimit)
{
}

// Gives 0 to bound - 1. A bound of 1 or less gives 0 without drawing a number, so 0 also comes
// back for an empty list; callers must make sure there is something to pick before they use it as
// an index.
int Journey::below(int bound)
{
    return bound <= 1 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(m_random);
}

QString Journey::step()
{
    QList<Step> possible;
    int total = 0;
    // The list is built anew for each step, and no event runs between asking possible() and
    // calling start(), so what was tested here still holds when the step begins.
    for (Step &candidate : steps()) {
        if (candidate.possible()) {
            total += candidate.weight;
            possible.append(std::move(candidate));
        }
    }
    // Between two screens there may be nothing to do; one turn of the event loop lets the next
    // screen appear. Such a wait is neither counted nor numbered.
    if (possible.isEmpty()) {
        settle(at_once(), u"waiting"_s);
        return u"wait"_s;
    }
    // Picks by weight. With weights 1, 4 and 8 the total is 13; a pick of 6 is not below 1 and
    // becomes 5, is not below 4 and becomes 1, which is below 8, so the third step is taken.
    int pick = below(total);
    const Step *chosen = &possible.constFirst();
    for (const Step &candidate : std::as_const(possible)) {
        if (pick < candidate.weight) {
            chosen = &candidate;
            break;
        }
        pick -= candidate.weight;
    }
    m_counts[chosen->name] += 1;
    // Set before start(), so that a violation found while the action begins already names this
    // step.
    m_checks.setStep(++m_steps, chosen->name);
    const Done done = chosen->start();
    // One step in ten is left running while the next one starts.
    if (!chance(10)) {
        settle(done, chosen->name);
    } else {
        // A load left behind is not remembered: the final refresh is meant to race it. Other
        // actions are, because their result has to be in before the server is asked.
        if (!chosen->load)
            m_running.append(done);
        settle(at_once(), chosen->name);
    }
    // Drops what has ended meanwhile, so the list holds only operations still under way.
    m_running.removeIf([](const Done &d) { return d(); });
    return chosen->name;
}

bool Journey::settle(const Done &done, const QString &what)
{
    // The longest chain of requests any action waits for, and time for the event loop.
    const qint64 bound = 4 * m_requestLimit.count() + 2000;
    QElapsedTimer waited;
    waited.start();
    // The loop body runs before the first question, so even a step that is done at once gives
    // timers and network answers a turn. Each turn lasts about 5 ms.
    do {
        QEventLoop loop;
        QTimer::singleShot(5ms, &loop, &QEventLoop::quit);
        loop.exec();
        // Tested before done(), so an action that ends in the very turn that passes the bound is
        // still reported as late.
        if (waited.elapsed() > bound) {
            m_checks.violation(u"%1 did not settle within %2 ms"_s.arg(what).arg(bound));
            return false;
        }
    } while (!done());
    return true;
}

bool Journey::nothingBusy() const
{
    // All three flags are asked of every model; one that a model does not have reads as false.
    for (QObject *model : m_screens.shown()) {
        for (const char *flag : {"busy", "syncing", "claiming"}) {
            if (model->property(flag).toBool())
                return false;
        }
    }
    return true;
}

// Returns false when the client could not be brought to a state worth comparing. Otherwise
// `refreshed` is called exactly once, after the fresh loads have ended and before the wait for the
// last old answers.
bool Journey::settleAndRefresh(const std::function<void()> &refreshed)
{
    // Every request sent from now on is answered at once; those sent before may still be
    // stalled until the client's limit. They are left running: the fresh loads below race
    // them, and the newest load must decide what is shown whatever answers last.
    const auto stragglers = std::make_shared<QElapsedTimer>();
    stragglers->start();
    // A request sent before this call must have ended by its limit, so with a limit of 1000 ms the
    // old ones are over 1300 ms after the clock started.
    const qint64 wait = m_requestLimit.count() + 300;
    // Both tests are needed: the flags cover actions on the screens on show, m_running those that
    // raise no flag or whose screen has gone.
    const auto actionsEnded = [this] {
        return nothingBusy()
            && std::all_of(m_running.cbegin(), m_running.cend(), [](const Done &d) { return d(); });
    };
    if (!settle(actionsEnded, u"the last actions"_s))
        return false;
    m_running.clear();

    AppRoot &root = m_screens.root();
    // Linking and choosing a class take one pass each; the other two leave room for a screen that
    // is still to appear or an attempt that failed.
    for (int attempt = 0; attempt < 4 && !m_screens.main(); ++attempt) {
        if (SetupScreenModel *setup = m_screens.setup()) {
            settle(launch(linkThrough(setup, m_server.address(), QString::fromLatin1(RiotId))),
                   u"linking for the check"_s);
        } else if (ClassPickerModel *picker = m_screens.picker()) {
            // There is no class to choose, so further attempts are pointless; the missing main
            // screen then makes the method return false.
            if (!root.classes() || root.classes()->classes.isEmpty())
                break;
            picker->select(root.classes()->classes.first().id);
            settle(launch(picker->save()), u"choosing a class for the check"_s);
        } else {
            settle(at_once(), u"waiting for a screen"_s);
        }
    }
    MainScreenModel *main = m_screens.main();
    if (!main)
        return false;

    // One refresh of what is on show, everything at once as a player's click would. Then
    // every request, the stragglers' too, has ended before the screens are compared.
    // A fresh load may fail on its own: queued in the client behind stalled requests (a host
    // gets a few connections at a time), it can reach the client's limit before its turn.
    // Its failure is then rightly shown and proves nothing, so the refresh is made once more
    // after the stalled requests have ended. A straggler's late failure is not taken for the
    // fresh load's: that is only read as the fresh load ends.
    const auto lastAnswers = [stragglers, wait] { return stragglers->elapsed() > wait; };
    for (int round = 1;; ++round) {
        // A new list for each round, so the failures of the first do not count against the second.
        const auto failed = std::make_shared<QStringList>();
        // All loads are started before the first wait, so they really run side by side and compete
        // with the stalled requests.
        QList<Done> loads{launchFresh(main->refresh(), main, u"main screen"_s, failed)};
        if (CharacterTabModel *character = m_screens.character())
            loads.append(
                launchFresh(character->loadCharacter(), character, u"character tab"_s, failed));
        if (FriendsTabModel *friends = m_screens.friends())
            loads.append(launchFresh(friends->loadFriends(), friends, u"friends tab"_s, failed));
        if (GuildTabModel *guild = m_screens.guild())
            loads.append(launchFresh(guild->loadGuild(), guild, u"guild tab"_s, failed));
        if (!settle(
                [loads] {
                    return std::all_of(loads.cbegin(), loads.cend(),
                                       [](const Done &d) { return d(); });
                },
                u"the refresh"_s))
            return false;
        // The second round is the last. By then the stalled requests have ended, so a failure is
        // left on the screen for the comparison to find.
        if (failed->isEmpty() || round == 2) {
            refreshed();
            // The caller compares after this wait, so an old answer that wrongly overwrote a fresh
            // one has had its chance to show.
            return settle(lastAnswers, u"the last answers"_s);
        }
        // Keeps the reason for the second round, with each failed view and its error line.
        m_refreshedAgain.append(failed->join(u"; "_s));
        if (!settle(lastAnswers, u"the stalled requests"_s))
            return false;
    }
}

Journey::Done Journey::launch(QCoro::Task<> task)
{
    // Shared by the coroutine and the returned Done, so either may go first without leaving the
    // other a dangling flag.
    auto finished = std::make_shared<bool>(false);
    detach(toEnd(std::move(task), finished, &m_checks));
    return [finished] { return *finished; };
}

template<typename Model>
Journey::Done Journey::launchFresh(QCoro::Task<> load, Model *model, const QString &view,
                                   const std::shared_ptr<QStringList> &failed)
{
    // noteFailure sits inside the launched task, so a failure is in the list before the load
    // counts as finished; once all loads are done the list is complete.
    return launch(noteFailure(std::move(load), QPointer<Model>(model), view, failed));
}

// Each step has a name, a weight, a test whether it is possible, a start that returns its Done,
// and, for plain loads, a closing `true`. The lambdas run after this method has returned: helpers
// such as pickRow are captured by copy, while s and root refer to objects that live on.
QList<Journey::Step> Journey::steps()
{
    Screens &s = m_screens;
    AppRoot &root = s.root();
    const QString riotId = QString::fromLatin1(RiotId);
    const auto session = [&root] { return root.hasSession(); };
    // The rows must not be empty, which each step's test ensures. The row is returned as a copy,
    // so its key stays valid if the action changes the list.
    const auto pickRow = [this](const QList<RecordListModel::Row> &rows) {
        return rows.at(below(int(rows.size())));
    };
    QList<Step> list;

    // The setup screen and the class picker.
    list.append({u"link"_s, 1, [&s] { return s.setup() && !s.setup()->busy(); },
                 [this, &s, riotId] {
                     // Now and then without the tag, which the screen refuses itself.
                     const QString typed = chance(12) ? u"Dauerlauf"_s : riotId;
                     return launch(linkThrough(s.setup(), m_server.address(), typed));
                 }});
    // The class list is part of the test because start() picks from it by index and needs at least
    // one entry.
    list.append({u"choose class"_s, 1,
                 [&s, &root] {
                     return s.picker() && !s.picker()->busy() && root.classes()
                         && !root.classes()->classes.isEmpty();
                 },
                 [this, &s, &root] {
                     const QList<ClassDef> &classes = root.classes()->classes;
                     s.picker()->select(classes.at(below(int(classes.size()))).id);
                     return launch(s.picker()->save());
                 }});

    // The main screen's frame and overview.
    const auto onMain = [&s] { return s.main() != nullptr; };
    // Sync and claim each look only at their own flag, so one can start while the other, left
    // running, is still under way.
    list.append({u"sync"_s, 4, [&s] { return s.main() && !s.main()->syncing(); },
                 [this, &s] { return launch(s.main()->sync()); }});
    list.append({u"claim"_s, 4, [&s] { return s.main() && !s.main()->claiming(); },
                 [this, &s] { return launch(s.main()->claimAll()); }});
    list.append(
        {u"refresh"_s, 1, onMain, [this, &s] { return launch(s.main()->refresh()); }, true});
    // This has the highest weight of all, because the steps of a tab are possible only while that
    // tab's model exists.
    list.append({u"switch tab"_s, 8, onMain, [this, &s] {
                     const QVariantList tabs = s.main()->tabs();
                     s.main()->selectTab(
                         tabs.at(below(int(tabs.size()))).toMap().value(u"id"_s).toString());
                     return at_once();
                 }});
    list.append({u"export"_s, 1, onMain, [this, &s] { return launch(s.main()->exportData()); }});
    list.append({u"log out"_s, 1, onMain, [this, &s] { return launch(s.main()->logout()); }});
    list.append({u"change class"_s, 1, onMain, [&s] {
                     s.main()->perform(MainScreenModel::Action::ChangeClass);
                     return at_once();
                 }});
    list.append({u"trade"_s, 4, [&s] { return s.trade() && !s.trade()->busy(); },
                 [this, &s, &root] {
                     TradeFormModel *trade = s.trade();
                     const QList<EssenceKind> &kinds = root.essences();
                     QList<EssenceKind> held;
                     for (const EssenceKind &kind : kinds) {
                         // At least 2 are needed, as the amounts offered below are even and start
                         // at 2.
                         if (root.me() && root.me()->essences.value(kind.id) >= 2)
                             held.append(kind);
                     }
                     // With fewer than two kinds the search for a different target below would
                     // never end.
                     if (held.isEmpty() || kinds.size() < 2)
                         return at_once();
                     const EssenceKind from = held.at(below(int(held.size())));
                     QString to = from.id;
                     while (to == from.id)
                         to = kinds.at(below(int(kinds.size()))).id;
                     // Counts pairs, at most 40. A balance of 25 gives 12, so the amount is one of
                     // 2, 4 up to 24 and stays within the balance; a balance of 500 gives 40 and
                     // at most 80.
                     const qint64 most
                         = std::min<qint64>(root.me()->essences.value(from.id) / 2, 40);
                     trade->setSource(from.id);
                     trade->setTarget(to);
                     trade->setAmountText(QString::number(2 * (1 + below(int(most)))));
                     return launch(trade->trade());
                 }});

    // The character tab.
    const auto characterReady
        = [&s] { return s.character() && s.character()->loaded() && !s.character()->busy(); };
    list.append(
        {u"craft"_s, 4,
         [&s, characterReady] { return characterReady() && s.character()->recipes()->count() > 0; },
         [this, &s, pickRow] {
             CharacterTabModel *character = s.character();
             // Mostly what can be paid for; now and then what the server refuses.
             QList<RecordListModel::Row> rows = rowsWith(character->recipes(), u"craftable"_s);
             if (rows.isEmpty() || chance(5))
                 rows = character->recipes()->rows();
             const RecordListModel::Row recipe = pickRow(rows);
             // The rarity is chosen before craft() is called; in the other cases the model's
             // current choice stands.
             const QVariantList rarities = recipe.values.value(u"rarityOptions"_s).toList();
             const QString key = recipe.values.value(u"recipeKey"_s).toString();
             if (!rarities.isEmpty() && chance(2)) {
                 character->chooseRarity(
                     key,
                     rarities.at(below(int(rarities.size()))).toMap().value(u"value"_s).toString());
             }
             character->craft(key);
             return whileBusy(character);
         }});
    // Builds the steps on one item. `worn` does two things: it takes the slots instead of the
    // inventory, and it turns the role round, so that "empty" finds the slots that are filled.
    const auto itemStep = [&s, pickRow, characterReady](
                              const QString &name, int weight, bool worn, const QString &role,
                              void (CharacterTabModel::*action)(const QString &)) {
        return Step{name, weight,
                    [&s, characterReady, worn, role] {
                        if (!characterReady())
                            return false;
                        return !rowsWith(worn ? s.character()->slots() : s.character()->inventory(),
                                         role, worn)
                                    .isEmpty();
                    },
                    [&s, pickRow, worn, role, action] {
                        CharacterTabModel *character = s.character();
                        // Asks for the rows again with the same arguments as the test, so there is
                        // at least one to pick.
                        const RecordListModel::Row row = pickRow(rowsWith(
                            worn ? character->slots() : character->inventory(), role, worn));
                        (character->*action)(row.values.value(u"itemKey"_s).toString());
                        return whileBusy(character);
                    }};
    };
    list.append(itemStep(u"equip"_s, 3, false, u"canEquip"_s, &CharacterTabModel::equip));
    // Worn: a slot that is not empty.
    list.append(itemStep(u"unequip"_s, 2, true, u"empty"_s, &CharacterTabModel::unequip));
    // Without a role every item in the inventory qualifies, whether or not the action can succeed
    // on it.
    list.append(itemStep(u"upgrade"_s, 3, false, QString(), &CharacterTabModel::upgrade));
    list.append(itemStep(u"salvage"_s, 2, false, QString(), &CharacterTabModel::salvage));

    // The friends tab.
    const auto friendsReady = [&s] { return s.friends() && !s.friends()->busy(); };
    list.append({u"befriend"_s, 3, friendsReady, [this, &s] {
                     s.friends()->setInput(Targets.at(below(int(Targets.size()))));
                     return launch(s.friends()->sendRequest());
                 }});
    // Both the list and the action are member pointers, so one helper serves incoming, outgoing
    // and existing friends. The action gets the row's key.
    const auto friendStep
        = [&s, pickRow, friendsReady](const QString &name, int weight,
                                      RecordListModel *(FriendsTabModel::*rowsOf)(),
                                      void (FriendsTabModel::*action)(const QString &)) {
              return Step{name, weight,
                          [&s, friendsReady, rowsOf] {
                              return friendsReady() && (s.friends()->*rowsOf)()->count() > 0;
                          },
                          [&s, pickRow, rowsOf, action] {
                              FriendsTabModel *friends = s.friends();
                              (friends->*action)(pickRow((friends->*rowsOf)()->rows()).key);
                              return whileBusy(friends);
                          }};
          };
    list.append(
        friendStep(u"accept friend"_s, 2, &FriendsTabModel::incoming, &FriendsTabModel::accept));
    list.append(
        friendStep(u"decline friend"_s, 1, &FriendsTabModel::incoming, &FriendsTabModel::decline));
    list.append(friendStep(u"withdraw request"_s, 1, &FriendsTabModel::outgoing,
                           &FriendsTabModel::withdraw));
    list.append(
        friendStep(u"remove friend"_s, 1, &FriendsTabModel::friends, &FriendsTabModel::remove));
    list.append({u"reload friends"_s, 1, friendsReady,
                 [this, &s] { return launch(s.friends()->loadFriends()); }, true});

    // The guild tab, without a guild.
    const auto browsing = [&s] {
        // loaded() is part of the test because, before the first load, having no guild only means
        // that nothing is known yet.
        return s.guild() && s.guild()->loaded() && !s.guild()->hasGuild() && !s.guild()->busy();
    };
    list.append({u"found guild"_s, 3, browsing, [this, &s] {
                     GuildTabModel *guild = s.guild();
                     // The counter rises even when founding fails, so no name is tried twice in a
                     // run: "Dauerlauf 1", then "Dauerlauf 2".
                     guild->setFoundName(u"Dauerlauf %1"_s.arg(++m_guildsFounded));
                     guild->setFoundDescription(u"Gegründet im Dauerlauf."_s);
                     guild->setFoundPolicy(Policies.at(below(int(Policies.size()))));
                     guild->found();
                     return whileBusy(guild);
                 }});
    list.append({u"join guild"_s, 2,
                 [&s, browsing] {
                     // An empty label marks a guild that offers no joining, so such rows are left
                     // out here and in the pick below.
                     return browsing() && !rowsWith(s.guild()->results(), u"joinLabel"_s).isEmpty();
                 },
                 [&s, pickRow] {
                     GuildTabModel *guild = s.guild();
                     guild->joinResult(pickRow(rowsWith(guild->results(), u"joinLabel"_s)).key);
                     return whileBusy(guild);
                 }});
    list.append({u"answer invitation"_s, 2,
                 [&s, browsing] { return browsing() && s.guild()->invites()->count() > 0; },
                 [this, &s, pickRow] {
                     GuildTabModel *guild = s.guild();
                     const QString key = pickRow(guild->invites()->rows()).key;
                     if (chance(2))
                         guild->joinInvite(key);
                     else
                         guild->declineInvite(key);
                     return whileBusy(guild);
                 }});
    list.append(
        {u"search guilds"_s, 1, browsing,
         [this, &s] {
             static const QStringList queries{QString(), u"stern"_s, u"Dauerlauf"_s, u"zz"_s};
             s.guild()->setSearchText(queries.at(below(int(queries.size()))));
             return launch(s.guild()->searchGuilds());
         },
         true});

    // The guild tab, in a guild.
    const auto inGuild = [&s] { return s.guild() && s.guild()->hasGuild() && !s.guild()->busy(); };
    list.append({u"donate"_s, 3, inGuild, [this, &s, &root] {
                     GuildTabModel *guild = s.guild();
                     const QVariantList options = guild->donationOptions();
                     // Holds positions in the full list, as chooseDonation takes such an index: if
                     // only the second and third options are enabled, this is [1, 2].
                     QList<int> usable;
                     for (qsizetype i = 0; i < options.size(); ++i) {
                         if (options.at(i).toMap().value(u"enabled"_s).toBool())
                             usable.append(int(i));
                     }
                     if (usable.isEmpty() || !root.me())
                         return at_once();
                     const int index = usable.at(below(int(usable.size())));
                     guild->chooseDonation(index);
                     const qint64 balance = root.me()->essences.value(
                         options.at(index).toMap().value(u"value"_s).toString());
                     // Gives 1 up to the balance, but at most 40: a balance of 12 allows 1 to 12,
                     // one of 300 allows 1 to 40.
                     guild->setDonationAmount(1 + below(int(std::min<qint64>(balance, 40))));
                     guild->donate();
                     return whileBusy(guild);
                 }});
    list.append({u"invite"_s, 2, [&s, inGuild] { return inGuild() && s.guild()->manager(); },
                 [this, &s] {
                     s.guild()->setInviteText(Targets.at(below(int(Targets.size()))));
                     s.guild()->sendInvite();
                     return whileBusy(s.guild());
                 }});
    list.append({u"answer join request"_s, 2,
                 [&s, inGuild] { return inGuild() && s.guild()->joinRequests()->count() > 0; },
                 [this, &s, pickRow] {
                     GuildTabModel *guild = s.guild();
                     const QString key = pickRow(guild->joinRequests()->rows()).key;
                     if (chance(3))
                         guild->declineRequest(key);
                     else
                         guild->acceptRequest(key);
                     return whileBusy(guild);
                 }});
    // Like itemStep, for members: the role names the value that says whether the action is open
    // for that row, a label for changing the rank and a yes or no for the other two.
    const auto memberStep
        = [&s, pickRow, inGuild](const QString &name, int weight, const QString &role,
                                 void (GuildTabModel::*action)(const QString &)) {
              return Step{name, weight,
                          [&s, inGuild, role] {
                              return inGuild() && !rowsWith(s.guild()->members(), role).isEmpty();
                          },
                          [&s, pickRow, role, action] {
                              GuildTabModel *guild = s.guild();
                              (guild->*action)(pickRow(rowsWith(guild->members(), role)).key);
                              return whileBusy(guild);
                          }};
          };
    list.append(memberStep(u"change rank"_s, 2, u"rankActionLabel"_s, &GuildTabModel::changeRank));
    list.append(memberStep(u"hand over"_s, 1, u"canMakeLeader"_s, &GuildTabModel::makeLeader));
    list.append(memberStep(u"remove member"_s, 1, u"canKick"_s, &GuildTabModel::kick));
    list.append({u"guild settings"_s, 1,
                 [&s, inGuild] { return inGuild() && s.guild()->manager(); },
                 [this, &s] {
                     GuildTabModel *guild = s.guild();
                     guild->openSettings();
                     guild->setEditDescription(u"Stand %1"_s.arg(below(1000)));
                     guild->setEditPolicy(Policies.at(below(int(Policies.size()))));
                     guild->saveSettings();
                     return whileBusy(guild);
                 }});
    list.append({u"leave guild"_s, 1, inGuild, [&s] {
                     s.guild()->leave();
                     return whileBusy(s.guild());
                 }});
    // Does not ask for loaded(), unlike the browsing steps, so it stays possible when an earlier
    // load failed and can then fill the tab.
    list.append({u"reload guild"_s, 1, [&s] { return s.guild() && !s.guild()->busy(); },
                 [this, &s] { return launch(s.guild()->loadGuild()); }, true});

    // Time passes, and the world acts on its own.
    list.append({u"time"_s, 5, session, [this] {
                     // Between 5 and 74 seconds.
                     const int seconds = 5 + below(70);
                     // In up to three moves with no event in between, as a busy loop sees them.
                     int left = seconds;
                     // Of 30 seconds the first move may take 12 and the second 5, and the third
                     // then takes the remaining 13. A move that uses up the rest ends the loop
                     // early; in every case the parts add up to `seconds`.
                     for (int move = 0; move < 3 && left > 0; ++move) {
                         const int part = move == 2 ? left : 1 + below(left);
                         m_clock.advance(std::chrono::seconds(part));
                         left -= part;
                     }
                     // The server moves by the same total in one go, so the two clocks do not
                     // drift apart.
                     m_server.advance(std::chrono::seconds(seconds));
                     return at_once();
                 }});
    list.append({u"grant"_s, 3, session, [this, &root, riotId] {
                     const QList<EssenceKind> &kinds = root.essences();
                     // Between 20 and 299. The essence is left out of the request while the client
                     // knows no kinds.
                     QJsonObject body{{u"player"_s, riotId}, {u"amount"_s, 20 + below(280)}};
                     if (!kinds.isEmpty())
                         body.insert(u"essence"_s, kinds.at(below(int(kinds.size()))).id);
                     m_server.dev("POST", u"/dev/grants"_s, body);
                     return at_once();
                 }});
    // Goes straight to the development server, past the client, so the screens learn of it only
    // with a later load.
    list.append({u"a player asks"_s, 1, session, [this, riotId] {
                     m_server.dev("POST", u"/dev/act"_s,
                                  {{u"actor"_s, Actors.at(below(int(Actors.size())))},
                                   {u"action"_s, u"friendRequest"_s},
                                   {u"target"_s, riotId}});
                     return at_once();
                 }});
    // Needs a guild on show, since its name is the target; a busy tab does not matter, as no
    // action of the model is used.
    list.append({u"a player joins"_s, 1, [&s] { return s.guild() && s.guild()->hasGuild(); },
                 [this, &s] {
                     m_server.dev("POST", u"/dev/act"_s,
                                  {{u"actor"_s, Actors.at(below(int(Actors.size())))},
                                   {u"action"_s, u"joinGuild"_s},
                                   {u"target"_s, s.guild()->guildName()}});
                     return at_once();
                 }});
    return list;
}
