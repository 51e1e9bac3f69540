#include "FriendsTabModel.h"

#include "Clock.h"
#include "Detached.h"
#include "DisplayVocabulary.h"
#include "FailureText.h"
#include "PeriodicReload.h"

#include <QVariantMap>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QList<QByteArray> RequestRoles{"displayName", "riotId"};
const QList<QByteArray> FriendRoles{"displayName", "riotId", "active", "activityText"};

QVariantMap personValues(const FriendEntry &entry)
{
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
        QVariantMap values = personValues(entry);
        values.insert(u"active"_s, isFresh(entry.lastActiveAt, now));
        values.insert(u"activityText"_s, activityText(entry.lastActiveAt, now));
        rows.append({RecordListModel::keyOf(entry.id), std::move(values)});
    }
    return rows;
}

} // namespace

FriendsTabModel::FriendsTabModel(QObject *parent)
    : QObject(parent)
    , m_friends(FriendRoles)
    , m_incoming(RequestRoles)
    , m_outgoing(RequestRoles)
{
    connect(this, &FriendsTabModel::busyChanged, this, &FriendsTabModel::canSendChanged);
    connect(this, &FriendsTabModel::inputChanged, this, &FriendsTabModel::canSendChanged);
}

void FriendsTabModel::setScreen(MainScreenModel *screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

void FriendsTabModel::setInput(const QString &input)
{
    const QString text = input.left(MaxInputLength);
    if (m_input == text)
        return;
    m_input = text;
    Q_EMIT inputChanged();
}

bool FriendsTabModel::canSend() const
{
    return !m_busy && !m_input.trimmed().isEmpty();
}

QString FriendsTabModel::friendsHeading() const
{
    return u"Freunde (%1)"_s.arg(m_overview.friends.size());
}

const ApiClient *FriendsTabModel::api() const
{
    if (!m_screen || !m_screen->root() || !m_screen->root()->api())
        return nullptr;
    return &*m_screen->root()->api();
}

void FriendsTabModel::start()
{
    if (m_started || !api())
        return;
    m_started = true;
    const QPointer self(this);
    detach(reloadWhileOpen(this, m_screen->clock(), m_screen->root(), ReloadInterval, [self] {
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
    const ApiClient client = *current;

    // 1. Ask for the three lists.
    std::optional<FriendsOverview> overview;
    std::exception_ptr failure;
    try {
        overview = co_await client.friends();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    // 3. Failed: say why; the lists stay as they are.
    if (failure) {
        setError(failureText(failure));
        co_return;
    }
    // 2. Arrived: show them and clear the error; the note stays.
    setError(QString());
    show(std::move(*overview));
}

QCoro::Task<> FriendsTabModel::runAction(Action action, QString successText)
{
    const ApiClient *current = api();
    if (m_busy || !current)
        co_return;
    QPointer self(this);
    const ApiClient client = *current;

    // 1. Busy; both lines cleared.
    setBusy(true);
    setError(QString());
    setNote(QString());
    // 2. The action.
    bool done = false;
    try {
        co_await action(client);
        done = true;
    } catch (...) {
        // 4. Refused: say why; nothing is reloaded.
        if (self)
            setError(failureText(std::current_exception()));
    }
    if (!self)
        co_return;
    // 3. Done: the note, then the reload.
    if (done) {
        setNote(successText);
        co_await loadFriends();
        if (!self)
            co_return;
    }
    // 5. Busy clears last.
    setBusy(false);
}

QCoro::Task<> FriendsTabModel::sendRequest()
{
    // 1. Only the trimmed text counts; a blank field sends nothing at all.
    const QString target = m_input.trimmed();
    const ApiClient *current = api();
    if (target.isEmpty() || m_busy || !current)
        co_return;
    QPointer self(this);
    const ApiClient client = *current;

    // 2. Busy; both lines cleared.
    setBusy(true);
    setError(QString());
    setNote(QString());
    // 3. The request.
    std::optional<StatusResult> result;
    try {
        result = co_await client.addFriend(target);
    } catch (...) {
        // 5. Refused: say why; the field keeps its text.
        if (self)
            setError(failureText(std::current_exception()));
    }
    if (!self)
        co_return;
    // 4. Sent: the note by the answer, the field emptied, then the reload.
    if (result) {
        setNote(result->status == u"accepted"_s ? u"Ihr seid jetzt befreundet."_s
                                                : u"Anfrage gesendet."_s);
        setInput(QString());
        co_await loadFriends();
        if (!self)
            co_return;
    }
    // 6. Busy clears last.
    setBusy(false);
}

void FriendsTabModel::send()
{
    if (canSend())
        detach(sendRequest());
}

void FriendsTabModel::accept(const QString &key)
{
    if (const FriendEntry *entry = findEntry(m_incoming, m_overview.incoming, key)) {
        const QJsonValue id = entry->id;
        detach(runAction([id](const ApiClient &client) { return client.acceptFriend(id); },
                         u"%1 ist jetzt dein Freund."_s.arg(entry->displayName)));
    }
}

void FriendsTabModel::decline(const QString &key)
{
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
    for (qsizetype i = 0; i < rows.size() && i < entries.size(); ++i) {
        if (rows.at(i).key == key)
            return &entries.at(i);
    }
    return nullptr;
}

void FriendsTabModel::show(FriendsOverview overview)
{
    m_overview = std::move(overview);
    const QDateTime now
        = m_screen ? m_screen->clock().currentDateTime() : QDateTime::currentDateTimeUtc();
    m_friends.replace(friendRows(m_overview.friends, now));
    m_incoming.replace(requestRows(m_overview.incoming));
    m_outgoing.replace(requestRows(m_overview.outgoing));
    Q_EMIT overviewChanged();
}

void FriendsTabModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void FriendsTabModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void FriendsTabModel::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}
