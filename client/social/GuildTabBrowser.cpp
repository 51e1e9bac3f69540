/*
 * Serves a player without a guild: it shows invitations and search results and sends the requests
 * to join, decline or found. Invitations and results arrive separately, but a result's row also
 * depends on the player's open join requests, which come with the invitations. Either arrival
 * therefore rebuilds the result rows. A button's key is resolved to its record first, and the
 * request then runs through runAction with copies of the values it needs.
 */
#include "GuildTabModel.h"

#include "Detached.h"
#include "DisplayVocabulary.h"
#include "PropertyUpdate.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

// The browser: the face without a guild (invitations, search, founding).

namespace {

// joinGuild answers a StatusResult; runAction makes its notes from a JSON answer.
QCoro::Task<JsonNode> joinAnswer(ApiClient api, QJsonValue guildId)
{
    // Client and id are taken by value, so the coroutine owns them for the whole wait, even after
    // the lambda that started it has returned.
    const StatusResult result = co_await api.joinGuild(std::move(guildId));
    co_return JsonNode(QJsonObject{{u"status"_s, result.status}});
}

} // namespace

void GuildTabModel::setSearchText(const QString &text)
{
    updateProperty(this, m_searchText, text, &GuildTabModel::searchTextChanged);
}

QString GuildTabModel::openRequestsText() const
{
    QStringList names;
    for (const OwnJoinRequest &request : m_invitations.requests)
        names.append(request.name);
    // The names keep the order of the open requests in the overview.
    return nameLine(u"Deine offenen Anfragen: "_s, names);
}

void GuildTabModel::setFoundName(const QString &name)
{
    updateProperty(this, m_foundName, name, &GuildTabModel::foundNameChanged);
}

void GuildTabModel::setFoundDescription(const QString &description)
{
    updateProperty(this, m_foundDescription, description, &GuildTabModel::foundDescriptionChanged);
}

void GuildTabModel::setFoundPolicy(const QString &policy)
{
    updateProperty(this, m_foundPolicy, policy, &GuildTabModel::foundPolicyChanged);
}

bool GuildTabModel::canFound() const
{
    // Surrounding spaces don't count: " ab " has two characters left and can't be founded, "abc"
    // can.
    return !busy() && m_foundName.trimmed().size() >= 3;
}

void GuildTabModel::search()
{
    detach(searchGuilds());
}

void GuildTabModel::joinInvite(const QString &key)
{
    // An unknown key, such as one from a row that has just been replaced, does nothing.
    if (const GuildInvite *invite = findInvite(key))
        join(invite->guildId, invite->name);
}

void GuildTabModel::declineInvite(const QString &key)
{
    if (const GuildInvite *invite = findInvite(key)) {
        // Copied, because the invitation belongs to a list that setInvitations() replaces.
        const QJsonValue guildId = invite->guildId;
        detach(runAction([guildId](const ApiClient &api) { return api.declineInvite(guildId); },
                         u"Einladung abgelehnt."_s));
    }
}

void GuildTabModel::joinResult(const QString &key)
{
    // Only where the row offers a button, and not while the guild is full.
    const GuildSummary *result = findResult(key);
    // Covers a key without a result as well as a guild without a free place; the row of a full
    // guild still carries its label, so the label check below would not stop it.
    if (!result || result->isFull())
        return;
    // The row's label is the decision already made in rebuildResults(): it is empty for guilds
    // that take invited players only and for those already asked. Reading it here keeps button and
    // action in agreement.
    for (const RecordListModel::Row &row : m_results.rows()) {
        if (row.key == key && row.values.value(u"joinLabel"_s).toString().isEmpty())
            return;
    }
    join(result->id, result->name);
}

void GuildTabModel::join(const QJsonValue &guildId, const QString &name)
{
    // Shared by invitations and search results. Both lambdas capture by value, since the
    // references point into lists that can be replaced before the answer arrives.
    detach(runAction([guildId](const ApiClient &api) { return joinAnswer(api, guildId); },
                     [name](const JsonNode &answer) {
                         // The note follows the answer and not the button's label: "requested"
                         // means the player still has to wait, any other status is greeted as a
                         // membership.
                         return answer[u"status"_s].toText() == u"requested"_s
                             ? u"Anfrage an „%1“ gesendet."_s.arg(name)
                             : u"Willkommen in „%1“!"_s.arg(name);
                     }));
}

void GuildTabModel::found()
{
    // Checked again here, so a call that doesn't come from an enabled button is held to the same
    // rule.
    if (!canFound())
        return;
    // The trimmed texts are sent, the same form of the name that canFound() measured. The copies
    // also keep later typing out of the running request.
    const QString name = m_foundName.trimmed();
    const QString description = m_foundDescription.trimmed();
    const QString policy = m_foundPolicy;
    detach(
        runAction([name, description, policy](
                      const ApiClient &api) { return api.createGuild(name, description, policy); },
                  u"Gilde „%1“ gegründet."_s.arg(name)));
}

// --- Rows ------------------------------------------------------------------------------------

void GuildTabModel::setInvitations(GuildInvitesOverview invitations)
{
    // Has to be stored before rebuildResults() runs, which reads the open requests from it.
    m_invitations = std::move(invitations);
    QList<RecordListModel::Row> rows;
    for (const GuildInvite &invite : std::as_const(m_invitations.invites)) {
        rows.append({RecordListModel::keyOf(invite.guildId),
                     {{u"name"_s, invite.name}, {u"description"_s, invite.description}}});
    }
    m_invites.replace(std::move(rows));
    // A new or vanished join request changes the status and label of results already on screen,
    // without a new search.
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
        // Matched by guild id and not by name, so a guild of the same name isn't marked as asked.
        const bool requested = std::any_of(
            m_invitations.requests.cbegin(), m_invitations.requests.cend(),
            [&result](const OwnJoinRequest &request) { return request.guildId == result.id; });
        QString status;
        // The policy comes first: an invite-only guild shows "nur Einladung" even when a request
        // to it is open.
        if (result.joinPolicy == u"invite"_s)
            status = u"nur Einladung"_s;
        else if (requested)
            status = u"Anfrage gesendet"_s;
        QString joinLabel;
        // A status and a label exclude each other. An open guild not yet asked gets "Beitreten",
        // one with another policy "Anfragen"; once a request is open, the label is empty and
        // joinResult() refuses the row.
        if (status.isEmpty())
            joinLabel = result.joinPolicy == u"open"_s ? u"Beitreten"_s : u"Anfragen"_s;
        // The detail line starts with the places taken, so 12 members of at most 30 read "12/30",
        // followed by the policy's label.
        rows.append({RecordListModel::keyOf(result.id),
                     {
                         {u"name"_s, result.name},
                         {u"description"_s, result.description},
                         {u"detailText"_s,
                          u"%1/%2 · %3"_s.arg(QString::number(result.members),
                                              QString::number(result.maxMembers),
                                              JoinPolicyLabels.text(result.joinPolicy))},
                         {u"statusText"_s, status},
                         {u"joinLabel"_s, joinLabel},
                         {u"full"_s, result.isFull()},
                     }});
    }
    m_results.replace(std::move(rows));
}
