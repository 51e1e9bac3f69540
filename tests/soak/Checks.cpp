/*
 * Watches a running set of screens and records every broken rule it finds as a line of text. A
 * timer and afterStep both time the models' busy flags through Qt properties; afterStep also tests
 * the error lines, searches files, output and texts for known tokens, and asks whether the server
 * still runs. For a checkpoint, askServer takes a snapshot through the API, and compareWithServer
 * builds from it the rows and texts the screens should show and compares them in order. Findings
 * pass through violation, which prints and keeps them without throwing, so one finding does not
 * stop the other checks. setStep has to run before a step starts, or its findings carry the
 * previous step's name.
 */
#include "Checks.h"

#include "ApiClient.h"
#include "DisplayVocabulary.h"
#include "ErrorMessages.h"
#include "ItemDisplay.h"
#include "Overview.h"
#include "RecordListModel.h"
#include "Screens.h"
#include "SoakHost.h"
#include "SoakServer.h"
#include "TaskWaiter.h"

#include <QMetaProperty>
#include <QRegularExpression>

#include <cstdio>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// How many request limits a busy flag may span: the action and then the reloads that it
// waits for before it clears. Setup: link, then the session's load. Claim, trade, character
// and friends: the action, then one reload. Guild: the action, its guild, then the invitations
// and search, then the balances.
int requestChain(const QObject &model, const QString &flag)
{
    // The name is that of the most derived class with Q_OBJECT and is compared exactly, so a
    // renamed or new model falls through to the default of 2.
    const QByteArray type = model.metaObject()->className();
    // With a request limit of 1000 ms and the 1500 ms slack of pollBusy, "syncing" may last 2500
    // ms, while "claiming" on the same model falls to the last line and may last 3500 ms.
    if (type == "ClassPickerModel" || (type == "MainScreenModel" && flag == u"syncing"_s))
        return 1;
    if (type == "GuildTabModel")
        return 4;
    return 2;
}

// The flags of a model that say an action is under way.
QStringList busyFlags(const QObject &model)
{
    // Two flags because the main screen can sync and claim at the same time; pollBusy then times
    // each on its own.
    if (qstrcmp(model.metaObject()->className(), "MainScreenModel") == 0)
        return {u"syncing"_s, u"claiming"_s};
    return {u"busy"_s};
}

// The property that holds a model's error line.
QString errorProperty(const QObject &model)
{
    const QByteArray type = model.metaObject()->className();
    // A property the model does not have reads as an empty text, which isSentence accepts. A model
    // that keeps its error line under another name therefore has to be listed here for checkTexts
    // to see it.
    if (type == "SetupScreenModel" || type == "TradeFormModel")
        return u"message"_s;
    return u"error"_s;
}

// Every text inside a value: strings, and what lists and maps hold.
void collectTexts(const QVariant &value, QStringList &texts)
{
    // Types are matched exactly. A value of another type, such as a number or a QStringList, adds
    // nothing, so text shown through such a type needs a branch of its own.
    if (value.typeId() == QMetaType::QString) {
        texts.append(value.toString());
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            collectTexts(item, texts);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        // Iterating a QVariantMap yields its values; the keys are not collected.
        for (const QVariant &item : value.toMap())
            collectTexts(item, texts);
    }
}

// Everything a model shows: its text properties and the rows of its lists.
QStringList shownTexts(const QObject &model)
{
    QStringList texts;
    // propertyCount includes inherited properties, so the loop starts at 0 to cover base classes
    // too.
    const QMetaObject *meta = model.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&model);
        // For a property that holds no QObject, value<QObject *>() gives null and the cast fails,
        // so plain values take the else branch.
        if (auto *list = qobject_cast<RecordListModel *>(value.value<QObject *>())) {
            for (const RecordListModel::Row &row : list->rows()) {
                // The key is not part of the row's values, so it has to be added separately to be
                // searched as well.
                texts.append(row.key);
                collectTexts(row.values, texts);
            }
        } else {
            collectTexts(value, texts);
        }
    }
    return texts;
}

// Rows are matched and listed by this text alone; sameRows compares the values in a second pass.
QString describe(const RecordListModel::Row &row)
{
    return row.key;
}

} // namespace

// The screens, host and server are kept as references and must outlive this object. The request
// limit is the base of every busy bound, so it has to match the limit the client really works
// with.
Checks::Checks(Screens &screens, SoakHost &host, SoakServer &server,
               std::chrono::milliseconds requestLimit)
    : m_screens(screens)
    , m_host(host)
    , m_server(server)
    , m_requestLimit(requestLimit)
{
    // Started before the first poll, since pollBusy takes all its times from this clock.
    m_time.start();
    // Busy flags are watched all the time, not only between steps.
    connect(&m_busyPoll, &QTimer::timeout, this, &Checks::pollBusy);
    // The timer fires only while an event loop runs. A spell's measured start and end can each be
    // a poll late, and a flag set and cleared between two polls is not seen.
    m_busyPoll.start(std::chrono::milliseconds(20));
}

void Checks::setStep(qint64 step, const QString &name)
{
    m_step = step;
    m_stepName = name;
}

void Checks::violation(const QString &what)
{
    // The last arg call replaces both texts in one pass, so a "%1" inside the name or the finding
    // is not taken for a placeholder.
    const QString line = u"step %1 (%2): %3"_s.arg(m_step).arg(m_stepName, what);
    m_violations.append(line);
    std::fprintf(stderr, "VIOLATION %s\n", qPrintable(line));
}

bool Checks::isSentence(const QString &text)
{
    // An empty error line means there is no error to judge.
    if (text.isEmpty())
        return true;
    for (const ErrorMessages::Entry &entry : ErrorMessages::entries()) {
        if (entry.message == text)
            return true;
    }
    // The vocabulary's fallback names the code and an HTTP status; status 0 or no code would
    // mean a failure that is no server answer at all.
    static const QRegularExpression fallback(
        uR"(^Unerwarteter Fehler \(.+, Status [1-5]\d\d\)$)"_s);
    // The trade form's "message" property also carries the result of a trade, so "Getauscht: 4
    // gegen 2." has to pass beside the error sentences.
    static const QRegularExpression traded(uR"(^Getauscht: -?\d+ gegen -?\d+\.$)"_s);
    static const QStringList own{
        u"Riot-ID bitte als Name#Tag eingeben, z. B. Lumo#EUW."_s,
        u"Server erreichbar, aber dort ist kein Riot-Key eingetragen."_s,
    };
    // hasMatch would accept a match anywhere in the text; the anchors in both patterns keep a
    // longer text that merely contains such a sentence from passing.
    return fallback.match(text).hasMatch() || traded.match(text).hasMatch() || own.contains(text);
}

void Checks::afterStep()
{
    // Polls at once instead of waiting for the timer, so that an overrun is put down to the step
    // that is still set.
    pollBusy();
    checkTexts();
    checkToken();
    if (!m_server.running())
        violation(u"the development server ended"_s);
}

void Checks::pollBusy()
{
    // One reading serves the whole pass, so all flags are measured against the same moment.
    const qint64 now = m_time.elapsed();
    const QList<QObject *> models = m_screens.shown();
    // Spells of models that are gone end with them.
    m_busy.removeIf([](const BusySpell &spell) { return !spell.model; });
    for (QObject *model : models) {
        for (const QString &flag : busyFlags(*model)) {
            const bool set = model->property(flag.toLatin1()).toBool();
            // A spell belongs to one object and one flag. A new screen of the same class starts
            // its own spell instead of inheriting the old one's time.
            auto spell = std::find_if(m_busy.begin(), m_busy.end(), [&](const BusySpell &s) {
                return s.model == model && s.flag == flag;
            });
            const QString name
                = QString::fromLatin1(model->metaObject()->className()) + u'.' + flag;
            // The slack covers a loaded machine: the event loop may run late.
            const qint64 bound = requestChain(*model, flag) * m_requestLimit.count() + 1500;
            // Figures are kept per class and flag, not per object, so they outlast the screens.
            // The entry is created on the first look, which is why a flag that was never set still
            // appears with a longest time of 0.
            BusyFigure &figure = m_busyFigures[name];
            figure.bound = bound;
            if (set && spell == m_busy.end()) {
                m_busy.append({model, flag, now, false});
            } else if (set) {
                // Reported once for each spell, while the flag is still set; without the mark, a
                // stuck flag would add a violation at every poll.
                if (now - spell->since > bound && !spell->reported) {
                    spell->reported = true;
                    violation(u"%1 set for more than %2 ms"_s.arg(name).arg(bound));
                }
            } else if (spell != m_busy.end()) {
                // The longest time grows only when a flag is seen to clear. A spell still running,
                // or one whose model has gone, does not count here.
                figure.longest = std::max(figure.longest, now - spell->since);
                m_busy.erase(spell);
            }
        }
    }
}

void Checks::checkTexts()
{
    // The root's error line is put in by hand, as errorProperty is only asked about the models
    // that shown() returns.
    QList<QPair<QString, QString>> errors{{u"AppRoot.error"_s, m_screens.root().error()}};
    for (QObject *model : m_screens.shown()) {
        const QString property = errorProperty(*model);
        errors.append({QString::fromLatin1(model->metaObject()->className()) + u'.' + property,
                       model->property(property.toLatin1()).toString()});
    }
    for (const auto &[where, text] : std::as_const(errors)) {
        if (!isSentence(text))
            violation(u"%1 is no sentence of the vocabulary: \"%2\""_s.arg(where, text));
    }
}

void Checks::checkToken()
{
    AppRoot &root = m_screens.root();
    // Both the saved token and the one in use are collected, and none is ever taken out, so the
    // token of an ended session is still searched for later.
    if (m_host.credential && !m_host.credential->isEmpty())
        m_tokens.insert(*m_host.credential);
    if (root.api() && !root.api()->token().isEmpty())
        m_tokens.insert(root.api()->token());

    // Kept while its session lasts, and never replaced by nothing: an empty entry would have
    // overwritten a token that still worked.
    if (root.hasSession() && m_host.credential != root.api()->token())
        violation(u"the session's token is no longer saved"_s);
    // Compares with the count last seen, so each new write is reported in one check only; two
    // empty writes between checks give one violation.
    if (m_host.emptyTokensWritten > m_emptyTokensSeen) {
        m_emptyTokensSeen = m_host.emptyTokensWritten;
        violation(u"an empty token was saved"_s);
    }

    QList<QPair<QString, QByteArray>> places = m_host.writtenFiles();
    places.append({u"the development server's output"_s, m_server.output()});
    // The texts are those shown at this moment; a text that came and went between two steps is not
    // among them.
    QStringList texts = shownTexts(root);
    for (QObject *model : m_screens.shown())
        texts += shownTexts(*model);
    // Joined with a line break so that the end of one text and the start of the next cannot form a
    // token together, and encoded because the search works on bytes.
    places.append({u"the screens' texts"_s, texts.join(u'\n').toUtf8()});
    places.append({u"Qt's messages"_s, m_messages.join(u'\n').toUtf8()});
    for (const QString &token : std::as_const(m_tokens)) {
        // Every token is looked for in every place: 2 tokens and 5 places make 10 searches. The
        // finding names the place and leaves the token out, since it is printed to stderr.
        for (const auto &[where, content] : std::as_const(places)) {
            if (content.contains(token.toUtf8()))
                violation(u"a token is in %1"_s.arg(where));
        }
    }
}

Checks::ServerState Checks::askServer(const ApiClient &api)
{
    // Waits for one request and turns a failure into a violation and an empty optional, so the
    // remaining questions are still asked. The decltype operand is not evaluated, so the task is
    // moved only once, in the try block.
    const auto ask = [this](auto task) {
        using Result = std::decay_t<decltype(TaskWaiter::wait(std::move(task)))>;
        try {
            return std::optional<Result>(TaskWaiter::wait(std::move(task)));
        } catch (const std::exception &failure) {
            violation(u"the server did not answer the check: %1"_s.arg(
                QString::fromUtf8(failure.what())));
            return std::optional<Result>();
        }
    };
    ServerState held;
    held.me = ask(api.me());
    held.essences = ask(api.essences());
    held.classes = ask(api.classes());
    held.grants = ask(api.grants());
    // Only what a tab on show displays is asked for. The fields of a tab that is away stay empty,
    // and compareWithServer skips them.
    if (m_screens.character()) {
        held.sheet = ask(api.character());
        held.catalogue = ask(api.equipment());
        held.recipes = ask(api.recipes());
    }
    if (m_screens.friends())
        held.friends = ask(api.friends());
    if (GuildTabModel *guild = m_screens.guild()) {
        held.guild = ask(api.myGuild());
        // The outer optional says whether the server answered, the inner one whether the player
        // has a guild. Invitations and search results are needed only when the answer is "no
        // guild".
        if (held.guild && !*held.guild) {
            held.invites = ask(api.myInvites());
            // Searched with the text in the screen's own field, or the two result lists could not
            // be compared.
            held.results = ask(api.guilds(guild->searchText()));
        }
    }
    return held;
}

void Checks::compareWithServer(const ServerState &held)
{
    // Takes the shown value first and the server's second; the message depends on that order. Both
    // must have types that compare with ==.
    const auto same = [this](const QString &what, const auto &shown, const auto &server) {
        if (shown == server)
            return;
        // A text is named, so that a stray message says where it came from.
        if constexpr (std::is_same_v<std::decay_t<decltype(shown)>, QString>)
            violation(u"after the chaos, %1 shows \"%2\", not \"%3\""_s.arg(what, shown, server));
        else
            violation(u"after the chaos, %1 differs from the server's"_s.arg(what));
    };
    const auto sameRows = [this](const QString &what, const RecordListModel &model,
                                 const QList<RecordListModel::Row> &expected, bool values) {
        const QList<RecordListModel::Row> &rows = model.rows();
        QStringList shownKeys;
        QStringList heldKeys;
        for (const auto &row : rows)
            shownKeys.append(describe(row));
        for (const auto &row : expected)
            heldKeys.append(describe(row));
        // Order counts as well as content: [a, b] against [b, a] is a difference.
        if (shownKeys != heldKeys) {
            violation(u"after the chaos, %1 shows [%2], the server holds [%3]"_s.arg(
                what, shownKeys.join(u", "_s), heldKeys.join(u", "_s)));
            // The value pass indexes both lists with the same i, which is only valid once equal
            // key lists have proved equal lengths.
            return;
        }
        for (qsizetype i = 0; values && i < rows.size(); ++i) {
            const QVariantMap &shown = rows.at(i).values;
            const QVariantMap &held = expected.at(i).values;
            QStringList differences;
            // Runs over the expected row's values, so a value that only the screen has is ignored,
            // while one the screen lacks reads as invalid and counts as a difference.
            for (auto it = held.cbegin(); it != held.cend(); ++it) {
                if (shown.value(it.key()) != it.value()) {
                    differences.append(u"%1 shows \"%2\", the server's \"%3\""_s.arg(
                        it.key(), shown.value(it.key()).toString(), it.value().toString()));
                }
            }
            if (!differences.isEmpty()) {
                violation(u"after the chaos, %1 row %2 differs: %3"_s.arg(
                    what, rows.at(i).key, differences.join(u"; "_s)));
            }
        }
    };
    // Makes expected rows from an id alone. They hold no values, so their lists are compared with
    // `values` false, by keys and order.
    const auto keyRows = [](const auto &records, auto idOf) {
        QList<RecordListModel::Row> rows;
        for (const auto &record : records)
            rows.append({RecordListModel::keyOf(idOf(record)), {}});
        return rows;
    };

    AppRoot &root = m_screens.root();
    const std::optional<Me> &me = held.me;
    const std::optional<QList<EssenceKind>> &essences = held.essences;
    const std::optional<ClassCatalog> &classes = held.classes;
    const std::optional<QList<Grant>> &grants = held.grants;
    // The comparisons below dereference all of these. An answer missing on the server's side has
    // already been reported by askServer.
    if (!me || !essences || !classes || !grants || !root.me() || !root.classes())
        return;

    // The session: the player, the essence kinds and the class catalogue.
    same(u"the player"_s,
         QVariantList{root.me()->id, root.me()->displayName, root.me()->riotId, root.me()->classId,
                      root.me()->restedMatches, root.me()->lastSyncedAt},
         QVariantList{me->id, me->displayName, me->riotId, me->classId, me->restedMatches,
                      me->lastSyncedAt});
    same(u"the balances"_s, root.me()->essences.entries(), me->essences.entries());
    // Id and name are joined into one text, so a changed name is found as well as a changed id or
    // order.
    QStringList shownKinds;
    QStringList heldKinds;
    for (const EssenceKind &kind : root.essences())
        shownKinds.append(kind.id + u'=' + kind.name);
    for (const EssenceKind &kind : *essences)
        heldKinds.append(kind.id + u'=' + kind.name);
    same(u"the essence kinds"_s, shownKinds, heldKinds);
    QStringList shownClasses;
    QStringList heldClasses;
    for (const ClassDef &def : root.classes()->classes)
        shownClasses.append(def.id.toString() + u'=' + def.name);
    for (const ClassDef &def : classes->classes)
        heldClasses.append(def.id.toString() + u'=' + def.name);
    same(u"the class catalogue"_s, shownClasses, heldClasses);

    if (MainScreenModel *main = m_screens.main()) {
        same(u"the main screen's error line"_s, main->error(), QString());
        QList<RecordListModel::Row> cards;
        // The expected cards are built by Overview from the server's records, which lets sameRows
        // compare every value in them and not just the key.
        for (const EssenceKind &kind : *essences)
            cards.append(Overview::essenceCard(kind, me->essences));
        sameRows(u"the essence cards"_s, *main->essenceCards(), cards, true);
        QList<RecordListModel::Row> chronicle;
        for (const Grant &grant : *grants)
            chronicle.append(Overview::grantCard(grant, *essences));
        sameRows(u"the chronicle"_s, *main->grants(), chronicle, true);
    }

    if (CharacterTabModel *character = m_screens.character()) {
        const std::optional<CharacterSheet> &sheet = held.sheet;
        const std::optional<EquipmentCatalog> &catalogue = held.catalogue;
        const std::optional<QList<Recipe>> &recipes = held.recipes;
        // An item card or slot entry needs the sheet and the catalogue together, so one missing
        // answer skips the whole tab.
        if (sheet && catalogue && recipes) {
            same(u"the character tab's error line"_s, character->error(), QString());
            same(u"the level"_s, character->levelText(), u"Lv %1"_s.arg(sheet->level));
            const ItemDisplay::Context context{*sheet, *catalogue, *essences, me->essences};
            QList<RecordListModel::Row> items;
            for (const Item &item : sheet->inventory)
                items.append(ItemDisplay::itemCard(item, context));
            sameRows(u"the inventory"_s, *character->inventory(), items, true);
            QList<RecordListModel::Row> slots;
            for (const SlotDef &slot : catalogue->slots)
                slots.append(ItemDisplay::slotEntry(slot, context));
            sameRows(u"the equipment slots"_s, *character->slots(), slots, true);
            sameRows(u"the forge"_s, *character->recipes(),
                     keyRows(*recipes, [](const Recipe &r) { return r.baseId; }), false);
        }
    }

    if (FriendsTabModel *friends = m_screens.friends()) {
        if (const std::optional<FriendsOverview> &lists = held.friends) {
            same(u"the friends tab's error line"_s, friends->error(), QString());
            const auto id = [](const FriendEntry &entry) { return entry.id; };
            sameRows(u"the friends"_s, *friends->friends(), keyRows(lists->friends, id), false);
            sameRows(u"the requests received"_s, *friends->incoming(), keyRows(lists->incoming, id),
                     false);
            sameRows(u"the requests sent"_s, *friends->outgoing(), keyRows(lists->outgoing, id),
                     false);
        }
    }

    if (GuildTabModel *guild = m_screens.guild()) {
        const std::optional<std::optional<Guild>> &heldGuild = held.guild;
        if (heldGuild) {
            same(u"the guild tab's error line"_s, guild->error(), QString());
            same(u"whether the player has a guild"_s, guild->hasGuild(), heldGuild->has_value());
        }
        // Both sides must agree that there is a guild before either is dereferenced. If they
        // disagree, the line above has reported it and neither branch runs.
        if (heldGuild && *heldGuild && guild->hasGuild()) {
            const Guild &mine = **heldGuild;
            same(u"the guild's name"_s, guild->guildName(), mine.name);
            same(u"the own rank"_s, guild->guild()->myRank, mine.myRank);
            sameRows(u"the members"_s, *guild->members(),
                     keyRows(mine.members, [](const GuildMember &m) { return m.id; }), false);
            QStringList shownRanks;
            QStringList heldRanks;
            // The members were compared by key only, so their ranks are checked here through the
            // label shown, row by row in the same order.
            for (const auto &row : guild->members()->rows())
                shownRanks.append(row.values.value(u"rankLabel"_s).toString());
            for (const GuildMember &member : mine.members)
                heldRanks.append(RankLabels.text(member.rank));
            same(u"the members' ranks"_s, shownRanks, heldRanks);
            sameRows(u"the join requests"_s, *guild->joinRequests(),
                     keyRows(mine.requests, [](const GuildJoinRequest &r) { return r.playerId; }),
                     false);
            sameRows(u"the ledger"_s, *guild->ledger(),
                     keyRows(mine.ledger, [](const LedgerEntry &e) { return e.id; }), false);
            QStringList shownTreasury;
            QStringList heldTreasury;
            for (const auto &row : guild->treasury()->rows())
                shownTreasury.append(row.values.value(u"amountText"_s).toString());
            // Expects one treasury row for each essence kind, in the order of the server's kinds.
            for (const EssenceKind &kind : *essences)
                heldTreasury.append(QString::number(mine.treasury.value(kind.id)));
            same(u"the treasury"_s, shownTreasury, heldTreasury);
        } else if (heldGuild && !*heldGuild && !guild->hasGuild()) {
            const std::optional<GuildInvitesOverview> &invites = held.invites;
            const std::optional<QList<GuildSummary>> &results = held.results;
            if (invites) {
                sameRows(u"the invitations"_s, *guild->invites(),
                         keyRows(invites->invites, [](const GuildInvite &i) { return i.guildId; }),
                         false);
            }
            if (results) {
                sameRows(u"the guild search"_s, *guild->results(),
                         keyRows(*results, [](const GuildSummary &s) { return s.id; }), false);
            }
        }
    }
}
