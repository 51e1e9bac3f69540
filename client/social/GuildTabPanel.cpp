/*
 * Derives the panel's texts, flags and rows from the loaded guild and the player's balances, and
 * turns its buttons into server requests. The getters compute from m_guild and the balances on
 * each call, so they need no upkeep beyond their change signals. An action copies what it needs
 * out of the records and hands it to runAction(); it never edits m_guild itself. On success
 * runAction() reloads, setGuild() swaps the record, and rebuildGuildRows() refills the four lists
 * before guildChanged goes out. playerChanged() runs the same rebuild when only the player record
 * is new.
 */
#include "GuildTabModel.h"

#include "Clock.h"
#include "Detached.h"
#include "DisplayVocabulary.h"
#include "GuildRanks.h"
#include "PropertyUpdate.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

// The panel: the face with a guild (header and settings, treasury and donating, inviting and
// join requests, members and their rank actions, ledger).

QString GuildTabModel::guildName() const
{
    return m_guild ? m_guild->name : QString();
}

QString GuildTabModel::descriptionText() const
{
    if (!m_guild)
        return {};
    // The placeholder is for display only: openSettings() copies the raw description, so an empty
    // one stays empty in the form.
    return m_guild->description.isEmpty() ? u"Noch keine Beschreibung."_s : m_guild->description;
}

QString GuildTabModel::standingText() const
{
    if (!m_guild)
        return {};
    return u"%1/%2 Mitglieder · %3 · Dein Rang: %4"_s.arg(
        QString::number(m_guild->members.size()), QString::number(m_guild->maxMembers),
        JoinPolicyLabels.text(m_guild->joinPolicy), RankLabels.text(m_guild->myRank));
}

QString GuildTabModel::summary() const
{
    // Checked before the guild, because until the first complete load a missing guild may just
    // mean that no answer has come yet.
    if (!m_loaded)
        return u"Lade …"_s;
    // Both values go in with a single arg() call, so a guild name that contains "%2" is shown
    // literally instead of being filled with the standing text.
    return m_guild ? u"Gilde %1, %2"_s.arg(guildName(), standingText())
                   : u"Gilde finden, Gilde gründen"_s;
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
    // Only the wording depends on the member count; leave() sends the same request in both cases.
    return m_guild && m_guild->members.size() == 1 ? u"Gilde auflösen"_s : u"Gilde verlassen"_s;
}

void GuildTabModel::setEditDescription(const QString &description)
{
    updateProperty(this, m_editDescription, description, &GuildTabModel::editDescriptionChanged);
}

void GuildTabModel::setEditPolicy(const QString &policy)
{
    updateProperty(this, m_editPolicy, policy, &GuildTabModel::editPolicyChanged);
}

QString GuildTabModel::matchShareText() const
{
    if (!m_guild)
        return {};
    // The shortest form drops needless zeros: 5.0 reads "5" and 2.5 reads "2.5".
    return u"Bei jedem Match eines Mitglieds fließen zusätzlich %1 % in die Kasse – ohne Abzug "
           u"vom eigenen Ertrag. Ausgaben für Gildenbuffs und Gildenbosse folgen."_s.arg(
               QString::number(m_guild->matchSharePercent, 'f', QLocale::FloatingPointShortest));
}

QVariantList GuildTabModel::donationOptions() const
{
    QVariantList options;
    for (const EssenceKind &kind : essences()) {
        const qint64 balance = balances().value(kind.id);
        options.append(
            QVariantMap{{u"value"_s, kind.id},
                        {u"text"_s, u"%1 (%2)"_s.arg(kind.name, QString::number(balance))},
                        {u"enabled"_s, balance > 0}});
    }
    return options;
}

// The choice is stored as an essence id and its position looked up each time, so it still points
// at the same essence if the list is reordered. An id that has left the list gives -1, like no
// choice at all.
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
    // The balance matters only at the moment of choosing. If it later falls to 0 the choice stays,
    // and canDonate() turns false instead.
    if (balances().value(id) > 0)
        updateProperty(this, m_donationEssence, id, &GuildTabModel::donationChanged);
}

void GuildTabModel::setDonationAmount(int amount)
{
    // Takes any number unchecked; zero, negative or too large amounts only make canDonate() false.
    updateProperty(this, m_donationAmount, amount, &GuildTabModel::donationAmountChanged);
}

int GuildTabModel::donationMaximum() const
{
    if (donationIndex() < 0)
        return 0;
    // Clamped as a 64-bit number before the cast: a balance of 3000000000 gives 2147483647, where
    // a bare cast would not fit into int.
    return int(std::clamp<qint64>(balances().value(m_donationEssence), 0,
                                  std::numeric_limits<int>::max()));
}

bool GuildTabModel::canDonate() const
{
    // With an amount of 10, a balance of 10 passes and one of 8 does not. The answer can change
    // without any input here, which is why playerChanged() emits donationChanged and the
    // constructor passes that on as validityChanged.
    return !busy() && donationIndex() >= 0 && m_donationAmount > 0
        && m_donationAmount <= balances().value(m_donationEssence);
}

void GuildTabModel::setInviteText(const QString &text)
{
    updateProperty(this, m_inviteText, text, &GuildTabModel::inviteTextChanged);
}

bool GuildTabModel::canInvite() const
{
    // Trimmed as in sendInvite(), so a field of blanks never becomes an invitation to an empty
    // name.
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
    // Both fields are filled before the form opens, replacing whatever an earlier, cancelled edit
    // left in them. Later reloads do not touch them, so typing survives the periodic reload.
    setEditDescription(m_guild->description);
    setEditPolicy(m_guild->joinPolicy);
    setEditing(true);
}

void GuildTabModel::cancelSettings()
{
    setEditing(false);
}

void GuildTabModel::saveSettings()
{
    if (!m_editing)
        return;
    // A copy of the fields at this moment; what is typed while the request is under way does not
    // change what is sent.
    const GuildChanges changes{m_editDescription, m_editPolicy};
    // The rule runs only when the server accepts, so a refusal leaves the form open.
    detach(runAction([changes](const ApiClient &api) { return api.updateGuild(changes); },
                     [this](const JsonNode &) {
                         // Runs before the reload, so the form is already closed when the new
                         // guild record arrives.
                         setEditing(false);
                         return u"Gilde aktualisiert."_s;
                     }));
}

void GuildTabModel::leave()
{
    // The tab keeps showing the panel until the reload finds no guild; setGuild() then closes an
    // open form and hasGuild turns false.
    detach(runAction([](const ApiClient &api) { return api.leaveGuild(); },
                     u"Du hast die Gilde verlassen."_s));
}

void GuildTabModel::donate()
{
    // QML can call this whatever the state of the button, so the condition is tested again here.
    if (!canDonate())
        return;
    const QString essence = m_donationEssence;
    const qint64 amount = m_donationAmount;
    // The final true asks for the main screen's refresh after the reload, because a donation
    // lowers the player's own balances.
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
                         // The note below uses the captured target, since the field is emptied
                         // here.
                         setInviteText(QString());
                         return u"Einladung an %1 gesendet."_s.arg(target);
                     }));
}

void GuildTabModel::acceptRequest(const QString &key)
{
    if (const GuildJoinRequest *request = findRequest(key)) {
        // The pointer leads into m_guild, which a reload replaces, so the id and the name in the
        // note are copied before the action starts. A key whose row is gone finds nothing and
        // sends nothing.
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
        // The direction follows the rank in the current record: "member" becomes "officer", and
        // any other rank becomes "member". The note is picked by the same flag, so the two cannot
        // disagree.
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
        // The player's own rank is not adjusted here; manager and leader follow once the reload
        // brings the new myRank.
        detach(runAction([id](const ApiClient &api) { return api.makeLeader(id); },
                         u"%1 führt jetzt die Gilde."_s.arg(member->displayName)));
    }
}

void GuildTabModel::kick(const QString &memberKey)
{
    if (const GuildMember *member = findMember(memberKey)) {
        const QJsonValue id = member->id;
        // The member's row stays until a reload delivers a list without it.
        detach(runAction([id](const ApiClient &api) { return api.kick(id); },
                         u"%1 wurde entfernt."_s.arg(member->displayName)));
    }
}

// --- Rows ------------------------------------------------------------------------------------

void GuildTabModel::rebuildGuildRows()
{
    // Without a guild these four stay empty, and replacing the models with them clears the panel's
    // rows.
    QList<RecordListModel::Row> treasury;
    QList<RecordListModel::Row> requests;
    QList<RecordListModel::Row> members;
    QList<RecordListModel::Row> ledger;
    if (m_guild) {
        const QList<EssenceKind> &kinds = essences();
        // Walks the essence kinds rather than the treasury, which fixes the row order and gives
        // each kind a row.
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
        // Read once, so all activity and ledger times in one rebuild are measured from the same
        // moment.
        const QDateTime now = screen() ? screen()->clock().currentDateTime() : QDateTime();
        const AppRoot *root = screen() ? screen()->root() : nullptr;
        // While there is no player record this is empty and equals no member id, so no row is
        // treated as the player's own.
        const std::optional<QJsonValue> myId
            = root && root->me() ? std::optional(root->me()->id) : std::nullopt;
        for (const GuildMember &member : std::as_const(m_guild->members)) {
            const GuildRanks::MemberActions actions
                = GuildRanks::memberActions(m_guild->myRank, member.rank, member.id == myId);
            // Stays empty when memberActions() names neither rank, which leaves the row without a
            // rank action label.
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
        // Only the bookings that changed are built again; the time of each is read anew.
        const QString timeText = u"timeText"_s;
        // The kinds go along with the ledger because the amount text takes its essence name from
        // them.
        ledger = m_ledgerRows.rows(
            m_guild->ledger, kinds,
            [&kinds](const LedgerEntry &entry) -> RecordListModel::Row {
                // timeText is missing here on purpose: it ages even when the entry does not
                // change, so the second function sets it on each rebuild.
                return {RecordListModel::keyOf(entry.id),
                        {
                            {u"playerText"_s, entry.player.value_or(u"ehemaliges Mitglied"_s)},
                            {u"reasonText"_s, ContributionLabels.text(entry.reason)},
                            {u"essence"_s, entry.essence},
                            {u"amountText"_s,
                             u"%1 %2"_s.arg(formatSigned(double(entry.amount)),
                                            essenceName(entry.essence, kinds))},
                        }};
            },
            [&](const LedgerEntry &entry, RecordListModel::Row &row) {
                row.set(timeText, relativeTime(entry.createdAt, now));
            });
    } else {
        // Drops the kept rows together with the guild they belonged to, so none is carried over
        // into a later one.
        m_ledgerRows.clear();
    }
    m_treasury.replace(std::move(treasury));
    m_joinRequests.replace(std::move(requests));
    m_members.replace(std::move(members));
    m_ledger.replace(std::move(ledger));
}
