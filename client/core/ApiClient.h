#pragma once

#include "JsonNode.h"
#include "Records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <type_traits>

class QNetworkAccessManager;

// The only path to the game server: one object per server address and token, one
// operation per endpoint. Every failure is thrown as ApiError. A client never changes;
// a new address or token means a new client. Operations take their arguments by value
// and copy what they need of the client before they first wait, so a client may go away
// while its requests are in flight.
class ApiClient
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{15000};

    // `baseUrl` in the form normalizeServerUrl gives. Without a token no authorisation is
    // sent. `timeLimit` bounds each whole exchange; only tests pass a different one.
    explicit ApiClient(QString baseUrl, QString token = {},
                       std::chrono::milliseconds timeLimit = DefaultTimeLimit);

    ApiClient withToken(QString token) const;

    const QString &baseUrl() const { return m_baseUrl; }
    const QString &token() const { return m_token; }

    // One request: the parsed answer of a 2xx status (an empty object for an empty or
    // unreadable body). `path` is appended to the base address as it stands.
    QCoro::Task<JsonNode> request(QByteArray method, QString path,
                                  std::optional<QJsonObject> body = std::nullopt) const;

    QCoro::Task<HealthInfo> health() const;

    // The setup's server check: `health` without a token. A plain-http address that its
    // server moves to https on the same host (a TLS proxy in front of it) is followed there,
    // and `baseUrl` is then that https address; every other redirect is held to the origin.
    struct CheckedServer {
        HealthInfo health;
        QString baseUrl;
    };
    QCoro::Task<CheckedServer> checkServer() const;
    QCoro::Task<ClassCatalog> classes() const;
    QCoro::Task<QList<EssenceKind>> essences() const;

    QCoro::Task<LinkResult> link(QString gameName, QString tagLine, QString displayName = {}) const;
    QCoro::Task<LinkChallenge> linkStart(QString gameName, QString tagLine,
                                         QString displayName = {}) const;
    QCoro::Task<LinkResult> linkConfirm(QJsonValue challengeId) const;
    QCoro::Task<RsoStartResult> rsoStart() const;
    QCoro::Task<RsoPollResult> rsoPoll(QString state) const;

    QCoro::Task<Me> me() const;
    QCoro::Task<JsonNode> exportData() const;
    QCoro::Task<JsonNode> deleteAccount() const;
    QCoro::Task<JsonNode> logout() const;
    QCoro::Task<JsonNode> setClass(QJsonValue classId) const;
    QCoro::Task<JsonNode> sync() const;
    QCoro::Task<QList<Grant>> grants() const;
    QCoro::Task<ClaimResult> claimAll() const;

    QCoro::Task<EquipmentCatalog> equipment() const;
    QCoro::Task<CharacterSheet> character() const;
    // Fails with internal_error when the answer holds no `recipes` list.
    QCoro::Task<QList<Recipe>> recipes() const;
    QCoro::Task<JsonNode> craft(QJsonValue baseId, QString rarity) const;
    QCoro::Task<JsonNode> upgradeItem(QJsonValue id) const;
    QCoro::Task<JsonNode> equip(QJsonValue id) const;
    QCoro::Task<JsonNode> unequip(QJsonValue id) const;
    QCoro::Task<JsonNode> salvage(QJsonValue id) const;

    QCoro::Task<FriendsOverview> friends() const;
    QCoro::Task<StatusResult> addFriend(QString target) const;
    QCoro::Task<JsonNode> acceptFriend(QJsonValue id) const;
    QCoro::Task<JsonNode> removeFriend(QJsonValue id) const;

    QCoro::Task<QList<GuildSummary>> guilds(QString query = {}) const;
    QCoro::Task<JsonNode> createGuild(QString name, QString description, QString joinPolicy) const;
    QCoro::Task<StatusResult> joinGuild(QJsonValue id) const;
    // None when the player has no guild.
    QCoro::Task<std::optional<Guild>> myGuild() const;
    QCoro::Task<JsonNode> updateGuild(GuildChanges changes) const;
    QCoro::Task<JsonNode> leaveGuild() const;
    QCoro::Task<JsonNode> invite(QString target) const;
    QCoro::Task<JsonNode> acceptRequest(QJsonValue playerId) const;
    QCoro::Task<JsonNode> declineRequest(QJsonValue playerId) const;
    QCoro::Task<JsonNode> setRank(QJsonValue id, QString rank) const;
    QCoro::Task<JsonNode> makeLeader(QJsonValue id) const;
    QCoro::Task<JsonNode> kick(QJsonValue id) const;
    QCoro::Task<JsonNode> donate(QString essence, qint64 amount) const;
    QCoro::Task<GuildInvitesOverview> myInvites() const;
    QCoro::Task<JsonNode> declineInvite(QJsonValue guildId) const;

    QCoro::Task<TradeResult> trade(QString from, QString to, qint64 amount) const;

private:
    // `request`, with the answer read and converted by `convert` off the interface thread.
    template<class Convert>
    auto read(QByteArray method, QString path, std::optional<QJsonObject> body,
              Convert convert) const
        -> QCoro::Task<std::invoke_result_t<Convert, const JsonNode &>>;

    QString m_baseUrl;
    QString m_token;
    std::chrono::milliseconds m_timeLimit;
};
