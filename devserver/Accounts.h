#pragma once

#include "BodyReader.h"
#include "Reactions.h"
#include "World.h"

#include <QHash>
#include <QJsonObject>

// Linking a Riot account and the tokens that follow. Three ways in, one per link mode:
// `open` links at once, `icon` asks for a profile icon first, `rso` goes through the
// server's own sign-in page. Tokens are random, handed out once and kept only as hashes.
// Sign-ins under way live in memory only; a restart asks players to start again.
class AccountService
{
public:
    static constexpr int ChallengeMinutes = 10;
    static constexpr int SignInMinutes = 10;
    static constexpr int MaxDisplayNameLength = 24;
    // Open challenges and sign-ins beyond this are refused until old ones expire.
    static constexpr int MaxOpenFlows = 1000;

    AccountService(World &world, Reactions &reactions);

    // The player a bearer token belongs to, or none.
    PlayerRecord *authenticate(const QString &token);
    static QString tokenHash(const QString &token);
    void logout(const QString &token);
    void revokeAll(const QString &playerId);

    QJsonObject link(const BodyReader &body);
    QJsonObject linkStart(const BodyReader &body);
    QJsonObject linkConfirm(const BodyReader &body);
    // `signInBase` is where the sign-in page is reached, without a trailing "/".
    QJsonObject rsoStart(const QString &signInBase);
    QJsonObject rsoPoll(const QString &state);

    // What the sign-in page and the /dev/ endpoints do. All throw `rso_expired` for a state
    // that is unknown, expired or already answered.
    void finishSignIn(const QString &state, const QString &riotId, const QString &displayName);
    void failSignIn(const QString &state, const QString &error);
    void checkSignIn(const QString &state);
    void markIconSet(const QString &challengeId);

    QJsonObject meJson(const PlayerRecord &player) const;

private:
    struct Challenge {
        QString gameName;
        QString tagLine;
        QString displayName;
        int iconId = 0;
        QDateTime expiresAt;
        int checks = 0;
        bool iconSet = false;
        bool used = false;
    };
    struct SignIn {
        QDateTime expiresAt;
        QString status = QStringLiteral("pending");
        QString token;
        QString error;
    };
    struct RiotId {
        QString gameName;
        QString tagLine;
        QString displayName;
    };

    void requireMode(const QString &mode) const;
    RiotId readAccount(const BodyReader &body) const;
    // Splits "Name#Tag" as typed; none when either part is empty.
    static std::optional<std::pair<QString, QString>> splitRiotId(const QString &text);
    void checkRiotId(const QString &gameName, const QString &tagLine) const;
    static void checkDisplayName(const QString &displayName);
    // The player with this Riot ID, created on first sight; then a fresh token for them.
    QString linkAccount(const RiotId &account);
    QString issueToken(const PlayerRecord &player);
    SignIn &signIn(const QString &state);
    void dropExpired();
    static QString randomText(int bytes);

    World &m_world;
    Reactions &m_reactions;
    QHash<QString, Challenge> m_challenges;
    QHash<QString, SignIn> m_signIns;
};
