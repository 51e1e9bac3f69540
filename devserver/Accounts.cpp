/*
 * Links Riot accounts to players and issues the session tokens that identify later requests. The
 * configured link mode allows one of three ways in: link() at once, linkStart() followed by
 * linkConfirm(), or rsoStart(), whose sign-in is settled by finishSignIn() or failSignIn() and
 * collected through rsoPoll(). Each success goes through linkAccount(), which finds or creates the
 * player. Players and token hashes live in the world's state, open challenges and sign-ins in this
 * object alone, and a refused step throws ApiFailure.
 */
#include "Accounts.h"

#include "ApiFailure.h"
#include "Progression.h"
#include "Wire.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Riot's static-data host; the client shows pictures from there only.
const QString IconUrl = u"https://ddragon.leagueoflegends.com/cdn/14.24.1/img/profileicon/%1.png"_s;
// The profile icons every account owns.
constexpr int StandardIcons = 29;

} // namespace

AccountService::AccountService(World &world, Reactions &reactions)
    : m_world(world)
    , m_reactions(reactions)
{
}

// Gives null for an empty or unknown token and for one whose player no longer exists. The pointer
// is to the live record, so do not hold it while players are added or removed.
PlayerRecord *AccountService::authenticate(const QString &token)
{
    if (token.isEmpty())
        return nullptr;
    const QString playerId = m_world.state().tokens.value(tokenHash(token));
    return playerId.isEmpty() ? nullptr : m_world.state().player(playerId);
}

QString AccountService::tokenHash(const QString &token)
{
    // The state keeps this hash and not the token. Equal tokens must give equal hashes, because
    // the hash is the lookup key; a salt per token would break that.
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void AccountService::logout(const QString &token)
{
    m_world.state().tokens.remove(tokenHash(token));
    m_world.changed();
}

void AccountService::revokeAll(const QString &playerId)
{
    // Tokens are keyed by hash, so a player's sessions can only be found by their value.
    m_world.state().tokens.removeIf(
        [&playerId](const auto &entry) { return entry.value() == playerId; });
    m_world.changed();
}

QJsonObject AccountService::link(const BodyReader &body)
{
    requireMode(u"open"_s);
    const RiotId account = readAccount(body);
    return {{u"token"_s, linkAccount(account)}};
}

QJsonObject AccountService::linkStart(const BodyReader &body)
{
    requireMode(u"icon"_s);
    const RiotId account = readAccount(body);
    dropExpired();
    // Checked after dropExpired(), so abandoned flows do not count towards the limit.
    if (m_challenges.size() >= MaxOpenFlows)
        throw ApiFailure(u"Too Many Requests"_s);

    Challenge challenge;
    // The checked account is kept with the challenge, so linkConfirm() needs only the id and links
    // exactly the account that was named at the start.
    challenge.gameName = account.gameName;
    challenge.tagLine = account.tagLine;
    challenge.displayName = account.displayName;
    challenge.iconId = m_world.randomBetween(0, StandardIcons - 1);
    challenge.expiresAt = m_world.now().addSecs(qint64(ChallengeMinutes) * 60);
    const QString id = randomText(16);
    m_challenges.insert(id, challenge);
    return {{u"challengeId"_s, id},
            {u"iconId"_s, challenge.iconId},
            {u"iconUrl"_s, IconUrl.arg(challenge.iconId)},
            {u"expiresInMinutes"_s, ChallengeMinutes}};
}

QJsonObject AccountService::linkConfirm(const BodyReader &body)
{
    requireMode(u"icon"_s);
    const QString id = body.id(u"challengeId"_s);
    // A challenge this server does not know (from before a restart, say) is as good as gone.
    const auto it = m_challenges.find(id);
    // A challenge is over at the very moment of expiresAt. Removing an id that is not in the map
    // does nothing, so both cases can share this branch.
    if (it == m_challenges.end() || it->expiresAt <= m_world.now()) {
        m_challenges.remove(id);
        throw ApiFailure(u"challenge_expired"_s);
    }
    Challenge &challenge = *it;
    if (challenge.used)
        throw ApiFailure(u"challenge_used"_s);
    // The icon counts as set from the second check on: the first check is what tells
    // the player to go and change it.
    ++challenge.checks;
    // The check was counted before this test, so a refused one counts too: the first call throws
    // and the second passes. After markIconSet() the first call passes already.
    if (!challenge.iconSet && challenge.checks < 2)
        throw ApiFailure(u"icon_mismatch"_s);
    // The used challenge stays in the map until it expires, so a repeated confirm is told
    // challenge_used and gets no second token.
    challenge.used = true;
    return {
        {u"token"_s, linkAccount({challenge.gameName, challenge.tagLine, challenge.displayName})}};
}

QJsonObject AccountService::rsoStart(const QString &signInBase)
{
    requireMode(u"rso"_s);
    dropExpired();
    if (m_signIns.size() >= MaxOpenFlows)
        throw ApiFailure(u"Too Many Requests"_s);
    const QString state = randomText(16);
    SignIn signIn;
    signIn.expiresAt = m_world.now().addSecs(qint64(SignInMinutes) * 60);
    m_signIns.insert(state, signIn);
    return {{u"state"_s, state}, {u"url"_s, signInBase + u"/rso/signin?state="_s + state}};
}

QJsonObject AccountService::rsoPoll(const QString &state)
{
    // Throws for an unknown or expired state. The reference ends with take() below, which is why
    // the result is read from the copy.
    SignIn &entry = signIn(state);
    if (entry.status == u"pending"_s)
        return {{u"status"_s, u"pending"_s}};
    // The answer is given once; the token is not kept after that.
    const SignIn finished = m_signIns.take(state);
    if (finished.status == u"done"_s)
        return {{u"status"_s, u"done"_s}, {u"token"_s, finished.token}};
    return {{u"status"_s, u"failed"_s}, {u"error"_s, finished.error}};
}

void AccountService::finishSignIn(const QString &state, const QString &riotId,
                                  const QString &displayName)
{
    SignIn &entry = signIn(state);
    // Only a pending sign-in can be settled, so a second submission cannot replace a token or an
    // error that still waits to be polled.
    if (entry.status != u"pending"_s)
        throw ApiFailure(u"rso_expired"_s);
    const auto parts = splitRiotId(riotId);
    if (!parts)
        throw ApiFailure(u"invalid_request"_s);
    const QString name = displayName.trimmed();
    checkDisplayName(name);
    checkRiotId(parts->first, parts->second);
    // The status changes only after the checks and the linking: a refused Riot ID or name throws
    // earlier and leaves the sign-in pending, so it can be submitted again.
    entry.token = linkAccount({parts->first, parts->second, name});
    entry.status = u"done"_s;
}

void AccountService::failSignIn(const QString &state, const QString &error)
{
    SignIn &entry = signIn(state);
    if (entry.status != u"pending"_s)
        throw ApiFailure(u"rso_expired"_s);
    entry.status = u"failed"_s;
    entry.error = error;
}

void AccountService::checkSignIn(const QString &state)
{
    if (signIn(state).status != u"pending"_s)
        throw ApiFailure(u"rso_expired"_s);
}

void AccountService::markIconSet(const QString &challengeId)
{
    // Expiry is not looked at here; linkConfirm() tests it before it reads iconSet.
    const auto it = m_challenges.find(challengeId);
    if (it == m_challenges.end())
        throw ApiFailure(u"challenge_expired"_s);
    it->iconSet = true;
}

QJsonObject AccountService::meJson(const PlayerRecord &player) const
{
    QJsonObject essences;
    // Goes by the content's essences and not by the player's, so each defined essence is listed,
    // with a default value where the player has no entry.
    for (const EssenceDef &essence : m_world.content().essences())
        essences.insert(essence.id, player.essences.value(essence.id));
    const Progression::Level level = Progression::levelFor(player.xp);
    // A player without a class gets a JSON null for classId, not an empty string.
    return {{u"id"_s, player.id},
            {u"displayName"_s, player.displayName},
            {u"riotId"_s, player.riotId()},
            {u"classId"_s, player.classId.isEmpty() ? QJsonValue() : QJsonValue(player.classId)},
            {u"essences"_s, essences},
            {u"restedMatches"_s, player.restedMatches},
            {u"lastSyncedAt"_s, timestampJson(player.lastSyncedAt)},
            {u"level"_s, level.level}};
}

void AccountService::requireMode(const QString &mode) const
{
    // The missing key is reported first, whatever the mode, so a caller sees "forbidden" only on a
    // server that has a key.
    if (!m_world.config().hasRiotKey())
        throw ApiFailure(u"no_riot_key_configured"_s);
    if (m_world.config().linkMode != mode)
        throw ApiFailure(u"forbidden"_s);
}

AccountService::RiotId AccountService::readAccount(const BodyReader &body) const
{
    // A missing display name becomes an empty one, which linkAccount() takes as "keep the present
    // name" or, for a new player, "use the game name".
    RiotId account{body.text(u"gameName"_s).trimmed(), body.text(u"tagLine"_s).trimmed(),
                   body.optionalText(u"displayName"_s).value_or(QString()).trimmed()};
    if (account.gameName.isEmpty() || account.tagLine.isEmpty())
        throw ApiFailure(u"invalid_request"_s);
    checkDisplayName(account.displayName);
    checkRiotId(account.gameName, account.tagLine);
    return account;
}

std::optional<std::pair<QString, QString>> AccountService::splitRiotId(const QString &text)
{
    // "Ann # EUW" gives "Ann" and "EUW"; "Ann", "#EUW" and "Ann#" give nothing.
    const QStringList parts = text.split(u'#');
    if (parts.size() < 2)
        return std::nullopt;
    const QString name = parts.at(0).trimmed();
    const QString tag = parts.at(1).trimmed();
    if (name.isEmpty() || tag.isEmpty())
        return std::nullopt;
    return std::pair{name, tag};
}

void AccountService::checkRiotId(const QString &gameName, const QString &tagLine) const
{
    // The pretend Riot API knows every well-formed Riot ID except those that say they are
    // unknown, so testers can try the refusal on purpose.
    static const QRegularExpression tagPattern(u"^[\\p{L}\\p{N}]{3,5}$"_s);
    // The tag is three to five letters or digits of any script. The name's length counts UTF-16
    // units, so a character outside the basic plane counts as two.
    const bool wellFormed
        = gameName.size() >= 3 && gameName.size() <= 16 && tagPattern.match(tagLine).hasMatch();
    const bool saysUnknown = gameName.startsWith(u"unknown"_s, Qt::CaseInsensitive)
        || gameName.startsWith(u"unbekannt"_s, Qt::CaseInsensitive);
    if (!wellFormed || saysUnknown)
        throw ApiFailure(u"riot_id_not_found"_s);
}

void AccountService::checkDisplayName(const QString &displayName)
{
    // "#" is kept for Riot IDs so that a friend search is never ambiguous.
    if (displayName.size() > MaxDisplayNameLength || displayName.contains(u'#'))
        throw ApiFailure(u"invalid_request"_s);
}

QString AccountService::linkAccount(const RiotId &account)
{
    GameState &state = m_world.state();
    PlayerRecord *player = state.playerByRiotId(account.gameName, account.tagLine);
    if (player) {
        if (!account.displayName.isEmpty())
            player->displayName = account.displayName;
        player->lastActiveAt = m_world.now();
        m_world.changed();
        return issueToken(*player);
    }
    PlayerRecord created;
    created.id = state.newId(u'p');
    created.gameName = account.gameName;
    created.tagLine = account.tagLine;
    created.displayName = account.displayName.isEmpty() ? account.gameName : account.displayName;
    created.createdAt = m_world.now();
    created.lastActiveAt = created.createdAt;
    // Starts each defined essence at zero, so a new record has an entry for all of them.
    for (const EssenceDef &essence : m_world.content().essences())
        created.essences.insert(essence.id, 0);
    state.players.append(created);
    m_world.changed();
    // Taken after append(), which stores a copy: the reaction and the token refer to the record in
    // the state, not to the local one.
    const PlayerRecord &added = state.players.constLast();
    m_reactions.newPlayer(added);
    return issueToken(added);
}

QString AccountService::issueToken(const PlayerRecord &player)
{
    QString token = randomText(32);
    m_world.state().tokens.insert(tokenHash(token), player.id);
    m_world.changed();
    return token;
}

// Finds a sign-in that is still open in time, or throws rsoexpired. The reference holds only until
// that entry is removed from m_signIns.
AccountService::SignIn &AccountService::signIn(const QString &state)
{
    const auto it = m_signIns.find(state);
    if (it == m_signIns.end())
        throw ApiFailure(u"rso_expired"_s);
    // Erased here as well, because dropExpired() runs only when a new flow starts.
    if (it->expiresAt <= m_world.now()) {
        m_signIns.erase(it);
        throw ApiFailure(u"rso_expired"_s);
    }
    return *it;
}

void AccountService::dropExpired()
{
    const QDateTime now = m_world.now();
    m_challenges.removeIf([&now](const auto &entry) { return entry.value().expiresAt <= now; });
    m_signIns.removeIf([&now](const auto &entry) { return entry.value().expiresAt <= now; });
}

QString AccountService::randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // Filled in units of four bytes, so `bytes` must be a multiple of four or the rest stays
    // uninitialized. 16 bytes become 22 characters and 32 become 43. The URL alphabet without
    // padding lets rsoStart() put the text into a query unescaped.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
