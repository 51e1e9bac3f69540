#pragma once

#include "LoadOrder.h"
#include "MainTabModel.h"
#include "RecordListModel.h"
#include "RecordRows.h"
#include "Records.h"

#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

// The tab "Gilde". Without a guild it is the browser (invitations, search, founding); with one
// it is the panel (header and settings, treasury and donating, invitations and join requests,
// members with their rank actions, ledger). Both faces share one load, one periodic reload and
// one runAction(); each face's half of the class lives in a file of its own.
class GuildTabModel : public MainTabModel
{
    Q_OBJECT
    QML_ELEMENT
    // Frame.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool hasGuild READ hasGuild NOTIFY guildChanged)
    // [{value, text}] for open, request, invite.
    Q_PROPERTY(QVariantList joinPolicyOptions READ joinPolicyOptions CONSTANT)
    // Browser.
    Q_PROPERTY(RecordListModel *invites READ invites CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString openRequestsText READ openRequestsText NOTIFY invitationsChanged)
    Q_PROPERTY(RecordListModel *results READ results CONSTANT)
    Q_PROPERTY(QString foundName READ foundName WRITE setFoundName NOTIFY foundNameChanged)
    Q_PROPERTY(QString foundDescription READ foundDescription WRITE setFoundDescription NOTIFY
                   foundDescriptionChanged)
    Q_PROPERTY(QString foundPolicy READ foundPolicy WRITE setFoundPolicy NOTIFY foundPolicyChanged)
    Q_PROPERTY(bool canFound READ canFound NOTIFY validityChanged)
    // Panel header and settings form.
    Q_PROPERTY(QString guildName READ guildName NOTIFY guildChanged)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY guildChanged)
    Q_PROPERTY(QString standingText READ standingText NOTIFY guildChanged)
    // What the tab shows first, for the tab row: the guild, or the browser, or that it loads.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool manager READ manager NOTIFY guildChanged)
    Q_PROPERTY(bool leader READ leader NOTIFY guildChanged)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY guildChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString editDescription READ editDescription WRITE setEditDescription NOTIFY
                   editDescriptionChanged)
    Q_PROPERTY(QString editPolicy READ editPolicy WRITE setEditPolicy NOTIFY editPolicyChanged)
    // Treasury and donating.
    Q_PROPERTY(QString matchShareText READ matchShareText NOTIFY guildChanged)
    Q_PROPERTY(RecordListModel *treasury READ treasury CONSTANT)
    // [{value: essence id, text: "{name} ({balance})", enabled: balance > 0}], essence order.
    Q_PROPERTY(QVariantList donationOptions READ donationOptions NOTIFY donationChanged)
    Q_PROPERTY(int donationIndex READ donationIndex NOTIFY donationChanged)
    Q_PROPERTY(
        int donationAmount READ donationAmount WRITE setDonationAmount NOTIFY donationAmountChanged)
    Q_PROPERTY(int donationMaximum READ donationMaximum NOTIFY donationChanged)
    Q_PROPERTY(bool canDonate READ canDonate NOTIFY validityChanged)
    // Inviting and join requests.
    Q_PROPERTY(QString inviteText READ inviteText WRITE setInviteText NOTIFY inviteTextChanged)
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY validityChanged)
    Q_PROPERTY(RecordListModel *joinRequests READ joinRequests CONSTANT)
    Q_PROPERTY(QString openInvitesText READ openInvitesText NOTIFY guildChanged)
    // Members and ledger.
    Q_PROPERTY(RecordListModel *members READ members CONSTANT)
    Q_PROPERTY(RecordListModel *ledger READ ledger CONSTANT)
    Q_PROPERTY(bool ledgerEmpty READ ledgerEmpty NOTIFY guildChanged)

public:
    static constexpr std::chrono::milliseconds ReloadInterval{60000};

    explicit GuildTabModel(QObject *parent = nullptr);

    // --- Frame (GuildTabModel.cpp) ---------------------------------------------------------

    bool loaded() const { return m_loaded; }
    bool hasGuild() const { return m_guild.has_value(); }
    QVariantList joinPolicyOptions() const;
    const std::optional<Guild> &guild() const { return m_guild; }

    // The player's guild first, kept as soon as it arrives; only without a guild then the
    // invitations and the search results together. Marks the tab loaded and clears the error
    // only when all of it arrived. Never throws.
    QCoro::Task<> loadGuild();
    // Busy; the action; on success the note (a fixed text, or made from the answer), the
    // reload and, when asked, the main screen's refresh of the balances; on failure the
    // message and no reload. Busy clears last. Does nothing while busy.
    using Success = std::variant<QString, std::function<QString(const JsonNode &)>>;
    QCoro::Task<> runAction(Action action, Success success, bool refreshEssences = false);
    // "Suchen": replaces the results on success; silent and without busy otherwise.
    QCoro::Task<> searchGuilds();

    // --- Browser (GuildTabBrowser.cpp) -----------------------------------------------------

    RecordListModel *invites() { return &m_invites; }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString openRequestsText() const;
    RecordListModel *results() { return &m_results; }
    const QString &foundName() const { return m_foundName; }
    void setFoundName(const QString &name);
    const QString &foundDescription() const { return m_foundDescription; }
    void setFoundDescription(const QString &description);
    const QString &foundPolicy() const { return m_foundPolicy; }
    void setFoundPolicy(const QString &policy);
    bool canFound() const;

    // Keys are the row keys of invites and results.
    Q_INVOKABLE void search();
    Q_INVOKABLE void joinInvite(const QString &key);
    Q_INVOKABLE void declineInvite(const QString &key);
    Q_INVOKABLE void joinResult(const QString &key);
    Q_INVOKABLE void found();

    // --- Panel (GuildTabPanel.cpp) ---------------------------------------------------------

    QString guildName() const;
    QString descriptionText() const;
    QString standingText() const;
    QString summary() const;
    bool manager() const;
    bool leader() const;
    QString leaveLabel() const;
    bool editing() const { return m_editing; }
    const QString &editDescription() const { return m_editDescription; }
    void setEditDescription(const QString &description);
    const QString &editPolicy() const { return m_editPolicy; }
    void setEditPolicy(const QString &policy);
    QString matchShareText() const;
    RecordListModel *treasury() { return &m_treasury; }
    QVariantList donationOptions() const;
    int donationIndex() const;
    int donationAmount() const { return m_donationAmount; }
    void setDonationAmount(int amount);
    int donationMaximum() const;
    bool canDonate() const;
    const QString &inviteText() const { return m_inviteText; }
    void setInviteText(const QString &text);
    bool canInvite() const;
    RecordListModel *joinRequests() { return &m_joinRequests; }
    QString openInvitesText() const;
    RecordListModel *members() { return &m_members; }
    RecordListModel *ledger() { return &m_ledger; }
    bool ledgerEmpty() const { return !m_guild || m_guild->ledger.isEmpty(); }

    // Keys are the row keys of joinRequests and members.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void cancelSettings();
    Q_INVOKABLE void saveSettings();
    Q_INVOKABLE void leave();
    // Ignores an index out of range or of an option that is disabled.
    Q_INVOKABLE void chooseDonation(int index);
    Q_INVOKABLE void donate();
    Q_INVOKABLE void sendInvite();
    Q_INVOKABLE void acceptRequest(const QString &key);
    Q_INVOKABLE void declineRequest(const QString &key);
    Q_INVOKABLE void changeRank(const QString &memberKey);
    Q_INVOKABLE void makeLeader(const QString &memberKey);
    Q_INVOKABLE void kick(const QString &memberKey);

Q_SIGNALS:
    void loadedChanged();
    void guildChanged();
    void summaryChanged();
    void invitationsChanged();
    void searchTextChanged();
    void foundNameChanged();
    void foundDescriptionChanged();
    void foundPolicyChanged();
    void editingChanged();
    void editDescriptionChanged();
    void editPolicyChanged();
    void donationChanged();
    void donationAmountChanged();
    void inviteTextChanged();
    // canFound, canDonate and canInvite may have changed.
    void validityChanged();

protected:
    // The first load and the periodic reload.
    void begin() override;
    // Balances and the own member row follow every new player record at once.
    void playerChanged() override;
    // Escape closes the settings form, as "Abbrechen" does.
    bool dismiss() override;

private:
    // Frame: the state both faces read, and the lookups behind the row keys.
    // The sum of the shown names, e.g. "Offene Einladungen: Ayla, Bren"; empty without names.
    static QString nameLine(const QString &lead, const QStringList &names);
    const EssenceAmounts &balances() const;
    const QList<EssenceKind> &essences() const;
    const GuildInvite *findInvite(const QString &key) const;
    const GuildSummary *findResult(const QString &key) const;
    const GuildJoinRequest *findRequest(const QString &key) const;
    const GuildMember *findMember(const QString &key) const;
    void setGuild(std::optional<Guild> guild);
    void setLoaded();
    void setEditing(bool editing);

    // Browser.
    void join(const QJsonValue &guildId, const QString &name);
    void setInvitations(GuildInvitesOverview invitations);
    void setResults(QList<GuildSummary> results);
    void rebuildResults();

    // Panel: the rows that read the player record (balances, own member row) as well as the
    // guild.
    void rebuildGuildRows();

    // Frame. The guild loads; the search results, which the search and the guild loads
    // both bring, follow an order of their own.
    LoadOrder m_loads;
    LoadOrder m_resultLoads;
    bool m_loaded = false;
    std::optional<Guild> m_guild;

    // Browser.
    GuildInvitesOverview m_invitations;
    QList<GuildSummary> m_resultList;
    QString m_searchText;
    QString m_foundName;
    QString m_foundDescription;
    QString m_foundPolicy = QStringLiteral("request");

    // Panel.
    bool m_editing = false;
    QString m_editDescription;
    QString m_editPolicy = QStringLiteral("request");
    QString m_donationEssence; // empty while none is chosen
    int m_donationAmount = 10;
    QString m_inviteText;

    // The rows: the browser's two, then the panel's four.
    RecordListModel m_invites;
    RecordListModel m_results;
    RecordListModel m_treasury;
    RecordListModel m_joinRequests;
    RecordListModel m_members;
    RecordListModel m_ledger;
    RecordRows<LedgerEntry, QList<EssenceKind>> m_ledgerRows{&LedgerEntry::id};
};
