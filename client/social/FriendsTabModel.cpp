/*
 * Turns the server's three friend lists into rows for the view and sends the buttons' requests. A
 * load fetches all three lists in one answer, and show() keeps the entries beside the row models
 * in the same order. A button passes a row's key, which leads back through that shared order to
 * the entry and its id for the request. After a successful request the lists are loaded again
 * instead of being edited here, so the rows follow what the server answered.
 */
#include "FriendsTabModel.h"

#include "Clock.h"
#include "Detached.h"
#include "DisplayVocabulary.h"
#include "FailureText.h"
#include "PeriodicReload.h"
#include "PropertyUpdate.h"

#include <QJsonObject>
#include <QVariantMap>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// These names have to match the keys that personValues() and friendRows() put into the rows.
const QList<QByteArray> RequestRoles{"displayName", "riotId"};
const QList<QByteArray> FriendRoles{"displayName", "riotId", "active", "activityText"};

QVariantMap personValues(const FriendEntry &entry)
{
    // Both kinds of row start from these two values; friendRows() adds the presence to them.
    return {{u"displayName"_s, entry.displayName}, {u"riotId"_s, entry.riotId}};
}

QList<RecordListModel::Row> requestRows(const QList<FriendEntry> &entries)
{
    QList<RecordListModel::Row> rows;
    rows.reserve(entries.size());
    for (const FriendEntry &entry : entries)
        rows.append({RecordListModel::keyOf(entry.id), personValues(entry)});
    return rows;
}

// The presence line is worked out here, so it is as fresh as the last load.
QList<RecordListModel::Row> friendRows(const QList<FriendEntry> &entries, const QDateTime &now)
{
    QList<RecordListModel::Row> rows;
    rows.reserve(entries.size());
    for (const FriendEntry &entry : entries) {
        // A friend's row is a request's row plus two presence values, both judged against the same
        // `now`.
        QVariantMap values = personValues(entry);
        values.insert(u"active"_s, isFresh(entry.lastActiveAt, now));
        values.insert(u"activityText"_s, activityText(entry.lastActiveAt, now));
        rows.append({RecordListModel::keyOf(entry.id), std::move(values)});
    }
    return rows;
}

} // namespace

FriendsTabModel::FriendsTabModel(QObject *parent)
    : MainTabModel(parent)
    , m_friends(FriendRoles)
    , m_incoming(RequestRoles)
    , m_outgoing(RequestRoles)
{
    // canSend() is computed from the busy state and the input, so its change signal has to follow
    // both; without these connections the button would keep an outdated state.
    connect(this, &FriendsTabModel::busyChanged, this, &FriendsTabModel::canSendChanged);
    connect(this, &FriendsTabModel::inputChanged, this, &FriendsTabModel::canSendChanged);
}

void FriendsTabModel::setInput(const QString &input)
{
    // A pasted text of 45 characters is stored as its first 40; a shorter one is kept whole.
    updateProperty(this, m_input, input.left(MaxInputLength), &FriendsTabModel::inputChanged);
}

bool FriendsTabModel::canSend() const
{
    // Three spaces count as blank here, just as in sendRequest(), although the field itself keeps
    // them.
    return !busy() && !m_input.trimmed().isEmpty();
}

QString FriendsTabModel::friendsHeading() const
{
    // Before the first load the overview is empty, which gives "Freunde (0)".
    return u"Freunde (%1)"_s.arg(m_overview.friends.size());
}

QString FriendsTabModel::summary() const
{
    return u"Freund hinzufügen, "_s + friendsHeading();
}

void FriendsTabModel::begin()
{
    // The callback can run after this object is gone, so it holds a guarded pointer and checks it
    // before each load.
    const QPointer self(this);
    detach(reloadWhileOpen(this, screen()->clock(), screen()->root(), ReloadInterval, [self] {
        if (self)
            detach(self->loadFriends());
    }));
}

QCoro::Task<> FriendsTabModel::loadFriends()
{
    const ApiClient *current = api();
    if (!current)
        co_return;
    QPointer self(this);
    // The client is copied because the pointer from api() need not stay valid across the wait.
    const ApiClient client = *current;
    // The ticket is taken before the request, so that two overlapping loads are ordered by when
    // they started and not by when their answers arrive.
    const LoadOrder::Ticket ticket = m_loads.start();

    // 1. Ask for the three lists.
    std::optional<FriendsOverview> overview;
    // The failure is kept and handled after the catch block, because the checks for a vanished tab
    // and an overtaken load must come before any error is shown.
    std::exception_ptr failure;
    try {
        overview = co_await client.friends();
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer overtaken by a newer load's changes nothing, its failure included.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;

    // 3. Failed: say why; the lists stay as they are.
    if (failure) {
        setError(failureText(failure));
        co_return;
    }
    // 2. Arrived: show them and clear the error; the note stays.
    m_loads.show(ticket);
    setError(QString());
    // Without a failure the request has returned a value, so the overview is filled here.
    show(std::move(*overview));
}

QCoro::Task<> FriendsTabModel::runAction(Action action, QString successText)
{
    // 1., 2., 4. and 5. as for every tab; 3. done: the note, then the reload.
    // Built before the wait: GCC 12 mishandles temporaries inside a co_await expression.
    Continuation done = [this, successText](const JsonNode &) -> QCoro::Task<> {
        // The note is set before the reload, which leaves it alone: if the reload then fails, the
        // success note stays and the error line is set as well.
        setNote(successText);
        co_await loadFriends();
    };
    co_await runStep(std::move(action), std::move(done));
}

QCoro::Task<> FriendsTabModel::sendRequest()
{
    // 1. Only the trimmed text counts; a blank field sends nothing at all.
    const QString target = m_input.trimmed();
    if (target.isEmpty())
        co_return;
    // 2., 3., 5. and 6. as for every action: busy, the request, a refusal keeps the field.
    Action request = [target](const ApiClient &client) -> QCoro::Task<JsonNode> {
        // The status is wrapped in a small JSON object because an action hands its answer on as a
        // JsonNode; the continuation below reads it back under the same key.
        const StatusResult result = co_await client.addFriend(target);
        co_return JsonNode(QJsonObject{{u"status"_s, result.status}});
    };
    // 4. Sent: the note by the answer, the field emptied, then the reload.
    // Built before the wait: GCC 12 mishandles temporaries inside a co_await expression.
    Continuation done = [this](const JsonNode &answer) -> QCoro::Task<> {
        // The status "accepted" means that the two are friends at once; any other status is
        // reported as a request that was sent.
        setNote(answer[u"status"_s].toText() == u"accepted"_s ? u"Ihr seid jetzt befreundet."_s
                                                              : u"Anfrage gesendet."_s);
        // Emptied here and not before the request, so that a refused name stays in the field to be
        // corrected.
        setInput(QString());
        co_await loadFriends();
    };
    co_await runStep(std::move(request), std::move(done));
}

void FriendsTabModel::send()
{
    // The view can call this while the button is disabled, for example on Enter, so the condition
    // is checked again.
    if (canSend())
        detach(sendRequest());
}

void FriendsTabModel::accept(const QString &key)
{
    if (const FriendEntry *entry = findEntry(m_incoming, m_overview.incoming, key)) {
        // The id is copied because the entry lives in m_overview, which a reload replaces while
        // the request may still be using it.
        const QJsonValue id = entry->id;
        detach(runAction([id](const ApiClient &client) { return client.acceptFriend(id); },
                         u"%1 ist jetzt dein Freund."_s.arg(entry->displayName)));
    }
}

void FriendsTabModel::decline(const QString &key)
{
    // Declining, removing and withdrawing all end in the same removeFriend request; they differ in
    // the list searched and in the note.
    removeEntry(m_incoming, m_overview.incoming, key, u"Anfrage abgelehnt."_s);
}

void FriendsTabModel::remove(const QString &key)
{
    removeEntry(m_friends, m_overview.friends, key, u"Freund entfernt."_s);
}

void FriendsTabModel::withdraw(const QString &key)
{
    removeEntry(m_outgoing, m_overview.outgoing, key, u"Anfrage zurückgezogen."_s);
}

void FriendsTabModel::removeEntry(const RecordListModel &model, const QList<FriendEntry> &entries,
                                  const QString &key, const QString &successText)
{
    // A key whose row has gone with a reload finds no entry, and then nothing is sent.
    if (const FriendEntry *entry = findEntry(model, entries, key)) {
        const QJsonValue id = entry->id;
        detach(runAction([id](const ApiClient &client) { return client.removeFriend(id); },
                         successText));
    }
}

const FriendEntry *FriendsTabModel::findEntry(const RecordListModel &model,
                                              const QList<FriendEntry> &entries, const QString &key)
{
    const QList<RecordListModel::Row> &rows = model.rows();
    // Row i belongs to entry i because show() builds both from the same list. The second bound
    // keeps the index valid should the lengths ever differ.
    for (qsizetype i = 0; i < rows.size() && i < entries.size(); ++i) {
        if (rows.at(i).key == key)
            return &entries.at(i);
    }
    return nullptr;
}

void FriendsTabModel::show(FriendsOverview overview)
{
    // Stored first, since the rows below are built from the member and the buttons look their
    // entries up in it.
    m_overview = std::move(overview);
    // One moment for the whole list, so that two friends last active at the same time get the same
    // presence. Without a screen there is no clock to ask, and the system time is used.
    const QDateTime now
        = screen() ? screen()->clock().currentDateTime() : QDateTime::currentDateTimeUtc();
    m_friends.replace(friendRows(m_overview.friends, now));
    m_incoming.replace(requestRows(m_overview.incoming));
    m_outgoing.replace(requestRows(m_overview.outgoing));
    // Comes last, so that a view reading the heading on this signal finds the new count and the
    // new rows.
    Q_EMIT overviewChanged();
}
