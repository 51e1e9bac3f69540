#include "GuildTabModel.h"

#include "Clock.h"
#include "Detached.h"
#include "DisplayVocabulary.h"
#include "FailureText.h"
#include "GuildRanks.h"
#include "PeriodicReload.h"

#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// joinGuild answers a StatusResult; runAction makes its notes from a JSON answer.
QCoro::Task<JsonNode> joinAnswer(ApiClient api, QJsonValue guildId)
{
    const StatusResult result = co_await api.joinGuild(std::move(guildId));
    co_return JsonNode(QJsonObject{{u"status"_s, result.status}});
}

// The sum of the shown names, e.g. "Offene Einladungen: Ayla, Bren"; empty without names.
QString nameLine(const QString &lead, const QStringList &names)
{
    return names.isEmpty() ? QString() : lead + names.join(u", "_s);
}

} // namespace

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

QCoro::Task<> GuildTabModel::loadGuild()
{
    if (!MainTabModel::api())
        co_return;
    QPointer self(this);
    const ApiClient api = *MainTabModel::api();

    std::exception_ptr failure;
    const auto keep = [&failure] {
        if (!failure)
            failure = std::current_exception();
    };
    // 1. The player's guild, kept at once.
    try {
        std::optional<Guild> guild = co_await api.myGuild();
        if (!self)
            co_return;
        setGuild(std::move(guild));
    } catch (...) {
        keep();
    }
    if (!self)
        co_return;
    // 2. Without a guild: invitations and search results, both in flight before either is
    // awaited; each that arrives is kept.
    if (!failure && !m_guild) {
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
        if (!self)
            co_return;
        if (invitations)
            setInvitations(std::move(*invitations));
        if (results)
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
        QPointer self(this);
        if (const auto *text = std::get_if<QString>(&success))
            setNote(*text);
        else
            setNote(std::get<1>(success)(answer));
        co_await loadGuild();
        if (self && refreshEssences && main)
            co_await main->refresh();
    };
    co_await runStep(std::move(action), std::move(done));
}

QCoro::Task<> GuildTabModel::searchGuilds()
{
    if (!MainTabModel::api())
        co_return;
    QPointer self(this);
    const ApiClient api = *MainTabModel::api();
    try {
        QList<GuildSummary> results = co_await api.guilds(m_searchText);
        if (self)
            setResults(std::move(results));
    } catch (...) {
        // Silent: the previous results stay and the lines are left as they are.
    }
}

// --- Browser ---------------------------------------------------------------------------------

QVariantList GuildTabModel::joinPolicyOptions() const
{
    QVariantList options;
    for (const LabelEntry &entry : JoinPolicyLabels.entries()) {
        options.append(
            QVariantMap{{u"value"_s, entry.value.toString()}, {u"text"_s, entry.text.toString()}});
    }
    return options;
}

void GuildTabModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

QString GuildTabModel::openRequestsText() const
{
    QStringList names;
    for (const OwnJoinRequest &request : m_invitations.requests)
        names.append(request.name);
    return nameLine(u"Deine offenen Anfragen: "_s, names);
}

void GuildTabModel::setFoundName(const QString &name)
{
    if (m_foundName == name)
        return;
    m_foundName = name;
    Q_EMIT foundNameChanged();
}

void GuildTabModel::setFoundDescription(const QString &description)
{
    if (m_foundDescription == description)
        return;
    m_foundDescription = description;
    Q_EMIT foundDescriptionChanged();
}

void GuildTabModel::setFoundPolicy(const QString &policy)
{
    if (m_foundPolicy == policy)
        return;
    m_foundPolicy = policy;
    Q_EMIT foundPolicyChanged();
}

bool GuildTabModel::canFound() const
{
    return !busy() && m_foundName.trimmed().size() >= 3;
}

void GuildTabModel::search()
{
    detach(searchGuilds());
}

void GuildTabModel::joinInvite(const QString &key)
{
    if (const GuildInvite *invite = findInvite(key))
        join(invite->guildId, invite->name);
}

void GuildTabModel::declineInvite(const QString &key)
{
    if (const GuildInvite *invite = findInvite(key)) {
        const QJsonValue guildId = invite->guildId;
        detach(runAction([guildId](const ApiClient &api) { return api.declineInvite(guildId); },
                         u"Einladung abgelehnt."_s));
    }
}

void GuildTabModel::joinResult(const QString &key)
{
    // Only where the row offers a button, and not while the guild is full.
    const GuildSummary *result = findResult(key);
    if (!result || result->isFull())
        return;
    for (const RecordListModel::Row &row : m_results.rows()) {
        if (row.key == key && row.values.value(u"joinLabel"_s).toString().isEmpty())
            return;
    }
    join(result->id, result->name);
}

void GuildTabModel::join(const QJsonValue &guildId, const QString &name)
{
    detach(runAction([guildId](const ApiClient &api) { return joinAnswer(api, guildId); },
                     [name](const JsonNode &answer) {
                         return answer[u"status"_s].toText() == u"requested"_s
                             ? u"Anfrage an „%1“ gesendet."_s.arg(name)
                             : u"Willkommen in „%1“!"_s.arg(name);
                     }));
}

void GuildTabModel::found()
{
    if (!canFound())
        return;
    const QString name = m_foundName.trimmed();
    const QString description = m_foundDescription.trimmed();
    const QString policy = m_foundPolicy;
    detach(
        runAction([name, description, policy](
                      const ApiClient &api) { return api.createGuild(name, description, policy); },
                  u"Gilde „%1“ gegründet."_s.arg(name)));
}

// --- Panel -----------------------------------------------------------------------------------

QString GuildTabModel::guildName() const
{
    return m_guild ? m_guild->name : QString();
}

QString GuildTabModel::descriptionText() const
{
    if (!m_guild)
        return {};
    return m_guild->description.isEmpty() ? u"Noch keine Beschreibung."_s : m_guild->description;
}

QString GuildTabModel::standingText() const
{
    if (!m_guild)
        return {};
    return u"%1/%2 Mitglieder · %3 · Dein Rang: %4"_s.arg(m_guild->members.size())
        .arg(m_guild->maxMembers)
        .arg(JoinPolicyLabels.text(m_guild->joinPolicy), RankLabels.text(m_guild->myRank));
}

bool GuildTabModel::manager() const
{
    return m_guild && GuildRanks::isManager(m_guild->myRank);
}

bool GuildTabModel::leader() const
{
    return m_guild && GuildRanks::isLeader(m_guild->myRank);
}

QString GuildTabModel::leaveLabel() const
{
    return m_guild && m_guild->members.size() == 1 ? u"Gilde auflösen"_s : u"Gilde verlassen"_s;
}

void GuildTabModel::setEditDescription(const QString &description)
{
    if (m_editDescription == description)
        return;
    m_editDescription = description;
    Q_EMIT editDescriptionChanged();
}

void GuildTabModel::setEditPolicy(const QString &policy)
{
    if (m_editPolicy == policy)
        return;
    m_editPolicy = policy;
    Q_EMIT editPolicyChanged();
}

QString GuildTabModel::matchShareText() const
{
    if (!m_guild)
        return {};
    return u"Bei jedem Match eines Mitglieds fließen zusätzlich %1 % in die Kasse – ohne Abzug "
           u"vom eigenen Ertrag. Ausgaben für Gildenbuffs und Gildenbosse folgen."_s.arg(
               QString::number(m_guild->matchSharePercent, 'f', QLocale::FloatingPointShortest));
}

QVariantList GuildTabModel::donationOptions() const
{
    QVariantList options;
    for (const EssenceKind &kind : essences()) {
        const qint64 balance = balances().value(kind.id);
        options.append(QVariantMap{{u"value"_s, kind.id},
                                   {u"text"_s, u"%1 (%2)"_s.arg(kind.name).arg(balance)},
                                   {u"enabled"_s, balance > 0}});
    }
    return options;
}

int GuildTabModel::donationIndex() const
{
    if (m_donationEssence.isEmpty())
        return -1;
    const QList<EssenceKind> &kinds = essences();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (kinds.at(i).id == m_donationEssence)
            return int(i);
    }
    return -1;
}

void GuildTabModel::chooseDonation(int index)
{
    const QList<EssenceKind> &kinds = essences();
    if (index < 0 || index >= kinds.size())
        return;
    const QString &id = kinds.at(index).id;
    if (balances().value(id) <= 0 || id == m_donationEssence)
        return;
    m_donationEssence = id;
    Q_EMIT donationChanged();
}

void GuildTabModel::setDonationAmount(int amount)
{
    if (m_donationAmount == amount)
        return;
    m_donationAmount = amount;
    Q_EMIT donationAmountChanged();
}

int GuildTabModel::donationMaximum() const
{
    if (donationIndex() < 0)
        return 0;
    return int(std::clamp<qint64>(balances().value(m_donationEssence), 0,
                                  std::numeric_limits<int>::max()));
}

bool GuildTabModel::canDonate() const
{
    return !busy() && donationIndex() >= 0 && m_donationAmount > 0
        && m_donationAmount <= balances().value(m_donationEssence);
}

void GuildTabModel::setInviteText(const QString &text)
{
    if (m_inviteText == text)
        return;
    m_inviteText = text;
    Q_EMIT inviteTextChanged();
}

bool GuildTabModel::canInvite() const
{
    return !busy() && !m_inviteText.trimmed().isEmpty();
}

QString GuildTabModel::openInvitesText() const
{
    QStringList names;
    if (m_guild) {
        for (const GuildPendingInvite &invite : m_guild->invites)
            names.append(invite.displayName);
    }
    return nameLine(u"Offene Einladungen: "_s, names);
}

void GuildTabModel::openSettings()
{
    if (!m_guild)
        return;
    setEditDescription(m_guild->description);
    setEditPolicy(m_guild->joinPolicy);
    setEditing(true);
}

void GuildTabModel::cancelSettings()
{
    setEditing(false);
}

bool GuildTabModel::dismiss()
{
    if (!m_editing)
        return false;
    cancelSettings();
    return true;
}

void GuildTabModel::saveSettings()
{
    if (!m_editing)
        return;
    const GuildChanges changes{m_editDescription, m_editPolicy};
    // The rule runs only when the server accepts, so a refusal leaves the form open.
    detach(runAction([changes](const ApiClient &api) { return api.updateGuild(changes); },
                     [this](const JsonNode &) {
                         setEditing(false);
                         return u"Gilde aktualisiert."_s;
                     }));
}

void GuildTabModel::leave()
{
    detach(runAction([](const ApiClient &api) { return api.leaveGuild(); },
                     u"Du hast die Gilde verlassen."_s));
}

void GuildTabModel::donate()
{
    if (!canDonate())
        return;
    const QString essence = m_donationEssence;
    const qint64 amount = m_donationAmount;
    detach(runAction(
        [essence, amount](const ApiClient &api) { return api.donate(essence, amount); },
        u"%1 %2 gespendet."_s.arg(QString::number(amount), essenceName(essence, essences())),
        true));
}

void GuildTabModel::sendInvite()
{
    if (!canInvite())
        return;
    const QString target = m_inviteText.trimmed();
    // The rule runs only when the server accepts, so a refusal keeps what was typed.
    detach(runAction([target](const ApiClient &api) { return api.invite(target); },
                     [this, target](const JsonNode &) {
                         setInviteText(QString());
                         return u"Einladung an %1 gesendet."_s.arg(target);
                     }));
}

void GuildTabModel::acceptRequest(const QString &key)
{
    if (const GuildJoinRequest *request = findRequest(key)) {
        const QJsonValue playerId = request->playerId;
        detach(runAction([playerId](const ApiClient &api) { return api.acceptRequest(playerId); },
                         u"%1 ist jetzt Mitglied."_s.arg(request->displayName)));
    }
}

void GuildTabModel::declineRequest(const QString &key)
{
    if (const GuildJoinRequest *request = findRequest(key)) {
        const QJsonValue playerId = request->playerId;
        detach(runAction([playerId](const ApiClient &api) { return api.declineRequest(playerId); },
                         u"Anfrage abgelehnt."_s));
    }
}

void GuildTabModel::changeRank(const QString &memberKey)
{
    if (const GuildMember *member = findMember(memberKey)) {
        const QJsonValue id = member->id;
        const bool promote = member->rank == u"member"_s;
        const QString rank = promote ? u"officer"_s : u"member"_s;
        detach(runAction([id, rank](const ApiClient &api) { return api.setRank(id, rank); },
                         (promote ? u"%1 ist jetzt Offizier."_s : u"%1 ist jetzt Mitglied."_s)
                             .arg(member->displayName)));
    }
}

void GuildTabModel::makeLeader(const QString &memberKey)
{
    if (const GuildMember *member = findMember(memberKey)) {
        const QJsonValue id = member->id;
        detach(runAction([id](const ApiClient &api) { return api.makeLeader(id); },
                         u"%1 führt jetzt die Gilde."_s.arg(member->displayName)));
    }
}

void GuildTabModel::kick(const QString &memberKey)
{
    if (const GuildMember *member = findMember(memberKey)) {
        const QJsonValue id = member->id;
        detach(runAction([id](const ApiClient &api) { return api.kick(id); },
                         u"%1 wurde entfernt."_s.arg(member->displayName)));
    }
}

// --- State -----------------------------------------------------------------------------------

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
    for (const GuildInvite &invite : m_invitations.invites) {
        if (RecordListModel::keyOf(invite.guildId) == key)
            return &invite;
    }
    return nullptr;
}

const GuildSummary *GuildTabModel::findResult(const QString &key) const
{
    for (const GuildSummary &result : m_resultList) {
        if (RecordListModel::keyOf(result.id) == key)
            return &result;
    }
    return nullptr;
}

const GuildJoinRequest *GuildTabModel::findRequest(const QString &key) const
{
    if (!m_guild)
        return nullptr;
    for (const GuildJoinRequest &request : m_guild->requests) {
        if (RecordListModel::keyOf(request.playerId) == key)
            return &request;
    }
    return nullptr;
}

const GuildMember *GuildTabModel::findMember(const QString &key) const
{
    if (!m_guild)
        return nullptr;
    for (const GuildMember &member : m_guild->members) {
        if (RecordListModel::keyOf(member.id) == key)
            return &member;
    }
    return nullptr;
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

void GuildTabModel::setInvitations(GuildInvitesOverview invitations)
{
    m_invitations = std::move(invitations);
    QList<RecordListModel::Row> rows;
    for (const GuildInvite &invite : std::as_const(m_invitations.invites)) {
        rows.append({RecordListModel::keyOf(invite.guildId),
                     {{u"name"_s, invite.name}, {u"description"_s, invite.description}}});
    }
    m_invites.replace(std::move(rows));
    rebuildResults();
    Q_EMIT invitationsChanged();
}

void GuildTabModel::setResults(QList<GuildSummary> results)
{
    m_resultList = std::move(results);
    rebuildResults();
}

void GuildTabModel::rebuildResults()
{
    QList<RecordListModel::Row> rows;
    rows.reserve(m_resultList.size());
    for (const GuildSummary &result : std::as_const(m_resultList)) {
        const bool requested = std::any_of(
            m_invitations.requests.cbegin(), m_invitations.requests.cend(),
            [&result](const OwnJoinRequest &request) { return request.guildId == result.id; });
        QString status;
        if (result.joinPolicy == u"invite"_s)
            status = u"nur Einladung"_s;
        else if (requested)
            status = u"Anfrage gesendet"_s;
        QString joinLabel;
        if (status.isEmpty())
            joinLabel = result.joinPolicy == u"open"_s ? u"Beitreten"_s : u"Anfragen"_s;
        rows.append({RecordListModel::keyOf(result.id),
                     {
                         {u"name"_s, result.name},
                         {u"description"_s, result.description},
                         {u"detailText"_s,
                          u"%1/%2 · %3"_s.arg(result.members)
                              .arg(result.maxMembers)
                              .arg(JoinPolicyLabels.text(result.joinPolicy))},
                         {u"statusText"_s, status},
                         {u"joinLabel"_s, joinLabel},
                         {u"full"_s, result.isFull()},
                     }});
    }
    m_results.replace(std::move(rows));
}

void GuildTabModel::rebuildGuildRows()
{
    QList<RecordListModel::Row> treasury;
    QList<RecordListModel::Row> requests;
    QList<RecordListModel::Row> members;
    QList<RecordListModel::Row> ledger;
    if (m_guild) {
        const QList<EssenceKind> &kinds = essences();
        for (const EssenceKind &kind : kinds) {
            treasury.append(
                {kind.id,
                 {{u"essence"_s, kind.id},
                  {u"name"_s, kind.name},
                  {u"amountText"_s, QString::number(m_guild->treasury.value(kind.id))}}});
        }
        for (const GuildJoinRequest &request : std::as_const(m_guild->requests)) {
            requests.append({RecordListModel::keyOf(request.playerId),
                             {{u"displayName"_s, request.displayName}}});
        }
        const QDateTime now = screen() ? screen()->clock().currentDateTime() : QDateTime();
        const AppRoot *root = screen() ? screen()->root() : nullptr;
        const std::optional<QJsonValue> myId
            = root && root->me() ? std::optional(root->me()->id) : std::nullopt;
        for (const GuildMember &member : std::as_const(m_guild->members)) {
            const GuildRanks::MemberActions actions
                = GuildRanks::memberActions(m_guild->myRank, member.rank, member.id == myId);
            QString rankActionLabel;
            if (actions.rankAction == u"officer"_s)
                rankActionLabel = u"Zum Offizier"_s;
            else if (actions.rankAction == u"member"_s)
                rankActionLabel = u"Zum Mitglied"_s;
            members.append({RecordListModel::keyOf(member.id),
                            {
                                {u"displayName"_s, member.displayName},
                                {u"rankLabel"_s, RankLabels.text(member.rank)},
                                {u"active"_s, isFresh(member.lastActiveAt, now)},
                                {u"activityText"_s, activityText(member.lastActiveAt, now)},
                                {u"rankActionLabel"_s, rankActionLabel},
                                {u"canMakeLeader"_s, actions.makeLeader},
                                {u"canKick"_s, actions.kick},
                            }});
        }
        for (const LedgerEntry &entry : std::as_const(m_guild->ledger)) {
            ledger.append({RecordListModel::keyOf(entry.id),
                           {
                               {u"timeText"_s, relativeTime(entry.createdAt, now)},
                               {u"playerText"_s, entry.player.value_or(u"ehemaliges Mitglied"_s)},
                               {u"reasonText"_s, ContributionLabels.text(entry.reason)},
                               {u"essence"_s, entry.essence},
                               {u"amountText"_s,
                                u"%1 %2"_s.arg(formatSigned(double(entry.amount)),
                                               essenceName(entry.essence, kinds))},
                           }});
        }
    }
    m_treasury.replace(std::move(treasury));
    m_joinRequests.replace(std::move(requests));
    m_members.replace(std::move(members));
    m_ledger.replace(std::move(ledger));
}

void GuildTabModel::setLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Q_EMIT loadedChanged();
}

void GuildTabModel::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}
