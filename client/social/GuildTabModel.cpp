#include "GuildTabModel.h"

#include "Detached.h"
#include "DisplayVocabulary.h"
#include "FailureText.h"
#include "PeriodicReload.h"
#include "PropertyUpdate.h"

#include <QVariantMap>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The record whose id gives the row key `key`, or null.
template<class Record>
const Record *findByKey(const QList<Record> &records, QJsonValue Record::*id, const QString &key)
{
    for (const Record &record : records) {
        if (RecordListModel::keyOf(record.*id) == key)
            return &record;
    }
    return nullptr;
}

} // namespace

// The frame both faces share: the load, the periodic reload, runAction(), the state and the
// lookups. The browser's half is in GuildTabBrowser.cpp, the panel's in GuildTabPanel.cpp.

GuildTabModel::GuildTabModel(QObject *parent)
    : MainTabModel(parent)
    , m_invites({"name", "description"})
    , m_results({"name", "description", "detailText", "statusText", "joinLabel", "full"})
    , m_treasury({"essence", "name", "amountText"})
    , m_joinRequests({"displayName"})
    , m_members({"displayName", "rankLabel", "active", "activityText", "rankActionLabel",
                 "canMakeLeader", "canKick"})
    , m_ledger({"timeText", "playerText", "reasonText", "essence", "amountText"})
{
    connect(this, &GuildTabModel::loadedChanged, this, &GuildTabModel::summaryChanged);
    connect(this, &GuildTabModel::guildChanged, this, &GuildTabModel::summaryChanged);
    // Whatever gates a button also gates its can… property.
    using Signal = void (GuildTabModel::*)();
    for (Signal changed : {Signal(&GuildTabModel::busyChanged), &GuildTabModel::foundNameChanged,
                           &GuildTabModel::donationChanged, &GuildTabModel::donationAmountChanged,
                           &GuildTabModel::inviteTextChanged}) {
        connect(this, changed, this, &GuildTabModel::validityChanged);
    }
}

void GuildTabModel::begin()
{
    detach(reloadWhileOpen(this, screen()->clock(), screen()->root(), ReloadInterval,
                           [this] { detach(loadGuild()); }));
}

void GuildTabModel::playerChanged()
{
    rebuildGuildRows();
    Q_EMIT donationChanged();
}

bool GuildTabModel::dismiss()
{
    if (!m_editing)
        return false;
    cancelSettings();
    return true;
}

QCoro::Task<> GuildTabModel::loadGuild()
{
    if (!MainTabModel::api())
        co_return;
    QPointer self(this);
    const ApiClient api = *MainTabModel::api();
    // What a newer load has shown already, an older one's answer (or failure) does not touch.
    const LoadOrder::Ticket ticket = m_loads.start();

    std::exception_ptr failure;
    const auto keep = [&failure] {
        if (!failure)
            failure = std::current_exception();
    };
    // 1. The player's guild, kept at once.
    try {
        std::optional<Guild> guild = co_await api.myGuild();
        if (!self || !m_loads.show(ticket))
            co_return;
        setGuild(std::move(guild));
    } catch (...) {
        keep();
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    // 2. Without a guild: invitations and search results, both in flight before either is
    // awaited; each that arrives is kept.
    if (!failure && !m_guild) {
        const LoadOrder::Ticket resultsTicket = m_resultLoads.start();
        QCoro::Task<GuildInvitesOverview> invitesRequest = api.myInvites();
        QCoro::Task<QList<GuildSummary>> guildsRequest = api.guilds(m_searchText);
        std::optional<GuildInvitesOverview> invitations;
        std::optional<QList<GuildSummary>> results;
        try {
            invitations = co_await std::move(invitesRequest);
        } catch (...) {
            keep();
        }
        try {
            results = co_await std::move(guildsRequest);
        } catch (...) {
            keep();
        }
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        if (invitations)
            setInvitations(std::move(*invitations));
        if (results && m_resultLoads.show(resultsTicket))
            setResults(std::move(*results));
    }
    // 4. Any failure: say why; what arrived stays, and the tab is not marked loaded.
    if (failure) {
        setError(failureText(failure));
        co_return;
    }
    // 3. Everything arrived.
    setLoaded();
    setError(QString());
}

QCoro::Task<> GuildTabModel::runAction(Action action, Success success, bool refreshEssences)
{
    // 1., 2., 4. and 5. as for every tab; 3. done: the note, the reload, then the balances
    // when the action spent some.
    QPointer<MainScreenModel> main = screen();
    // Built before the wait: GCC 12 mishandles temporaries inside a co_await expression.
    Continuation done = [this, success = std::move(success), refreshEssences,
                         main](const JsonNode &answer) -> QCoro::Task<> {
        if (const auto *text = std::get_if<QString>(&success))
            setNote(*text);
        else
            setNote(std::get<1>(success)(answer));
        co_await loadGuild();
        // Also when the tab was left during its reload: the balances changed all the same.
        if (refreshEssences && main)
            co_await main->refresh();
    };
    co_await runStep(std::move(action), std::move(done), refreshEssences);
}

QCoro::Task<> GuildTabModel::searchGuilds()
{
    if (!MainTabModel::api())
        co_return;
    QPointer self(this);
    const ApiClient api = *MainTabModel::api();
    const LoadOrder::Ticket ticket = m_resultLoads.start();
    try {
        QList<GuildSummary> results = co_await api.guilds(m_searchText);
        if (self && m_resultLoads.show(ticket))
            setResults(std::move(results));
    } catch (...) {
        // Silent: the previous results stay and the lines are left as they are.
    }
}

QVariantList GuildTabModel::joinPolicyOptions() const
{
    QVariantList options;
    for (const LabelEntry &entry : JoinPolicyLabels.entries()) {
        options.append(
            QVariantMap{{u"value"_s, entry.value.toString()}, {u"text"_s, entry.text.toString()}});
    }
    return options;
}

// --- State -----------------------------------------------------------------------------------

QString GuildTabModel::nameLine(const QString &lead, const QStringList &names)
{
    return names.isEmpty() ? QString() : lead + names.join(u", "_s);
}

const EssenceAmounts &GuildTabModel::balances() const
{
    static const EssenceAmounts none;
    return screen() && screen()->root() && screen()->root()->me() ? screen()->root()->me()->essences
                                                                  : none;
}

const QList<EssenceKind> &GuildTabModel::essences() const
{
    static const QList<EssenceKind> none;
    return screen() && screen()->root() ? screen()->root()->essences() : none;
}

const GuildInvite *GuildTabModel::findInvite(const QString &key) const
{
    return findByKey(m_invitations.invites, &GuildInvite::guildId, key);
}

const GuildSummary *GuildTabModel::findResult(const QString &key) const
{
    return findByKey(m_resultList, &GuildSummary::id, key);
}

const GuildJoinRequest *GuildTabModel::findRequest(const QString &key) const
{
    return m_guild ? findByKey(m_guild->requests, &GuildJoinRequest::playerId, key) : nullptr;
}

const GuildMember *GuildTabModel::findMember(const QString &key) const
{
    return m_guild ? findByKey(m_guild->members, &GuildMember::id, key) : nullptr;
}

void GuildTabModel::setGuild(std::optional<Guild> guild)
{
    // Without a guild the settings form has nothing to edit; its fields stay as typed.
    if (!guild)
        setEditing(false);
    m_guild = std::move(guild);
    rebuildGuildRows();
    Q_EMIT guildChanged();
}

void GuildTabModel::setLoaded()
{
    updateProperty(this, m_loaded, true, &GuildTabModel::loadedChanged);
}

void GuildTabModel::setEditing(bool editing)
{
    updateProperty(this, m_editing, editing, &GuildTabModel::editingChanged);
}
