#pragma once

#include "Records.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class ApiClient;
class Screens;
class SoakHost;
class SoakServer;

// The soak's invariants, checked after every step:
// - no busy flag stays set longer than the requests behind it can take;
// - every error text is a sentence of the error vocabulary or a text of the client's own;
// - the token is in no file the program wrote, no text it shows, no message it printed and
//   nothing the server printed, and it stays saved while its session lasts;
// and, at a checkpoint after the chaos has stopped, that once no request is in flight any
// more, every screen on show holds what a fresh load from the server gives: one refresh that
// raced the walk's last stalled answers shows exactly the server's state, whatever arrived last.
class Checks : public QObject
{
    Q_OBJECT

public:
    Checks(Screens &screens, SoakHost &host, SoakServer &server,
           std::chrono::milliseconds requestLimit);

    // Where violations are reported from.
    void setStep(qint64 step, const QString &name);
    const QStringList &violations() const { return m_violations; }
    void violation(const QString &what);

    // Every message Qt printed in the soak's process; the token may be in none of them.
    void noteMessage(const QString &message) { m_messages.append(message); }

    // The checks that hold after every step.
    void afterStep();
    // What the server holds of everything the screens on show display. `api` reaches the
    // server with the session's token.
    struct ServerState {
        std::optional<Me> me;
        std::optional<QList<EssenceKind>> essences;
        std::optional<ClassCatalog> classes;
        std::optional<QList<Grant>> grants;
        std::optional<CharacterSheet> sheet;
        std::optional<EquipmentCatalog> catalogue;
        std::optional<QList<Recipe>> recipes;
        std::optional<FriendsOverview> friends;
        std::optional<std::optional<Guild>> guild;
        std::optional<GuildInvitesOverview> invites;
        std::optional<QList<GuildSummary>> results;
    };
    ServerState askServer(const ApiClient &api);
    // The screens show `held`; called after the chaos stopped and one refresh ran. The state
    // is asked for as soon as that refresh has answered: the server's world moves on by
    // itself (rewards arrive with the time), and the screens only follow it with their next
    // load.
    void compareWithServer(const ServerState &held);

    // The longest time each busy flag stayed set, in milliseconds, and its bound.
    struct BusyFigure {
        qint64 longest = 0;
        qint64 bound = 0;
    };
    const QHash<QString, BusyFigure> &busyFigures() const { return m_busyFigures; }
    int tokensSeen() const { return int(m_tokens.size()); }

    // An error text the user may see: the vocabulary's sentences (and its fallback that
    // names code and status), and the texts the client writes itself.
    static bool isSentence(const QString &text);

private:
    void pollBusy();
    void checkTexts();
    void checkToken();

    Screens &m_screens;
    SoakHost &m_host;
    SoakServer &m_server;
    std::chrono::milliseconds m_requestLimit;
    qint64 m_step = 0;
    QString m_stepName;
    QStringList m_violations;
    QStringList m_messages;
    QSet<QString> m_tokens;
    int m_emptyTokensSeen = 0;

    struct BusySpell {
        QPointer<QObject> model;
        QString flag;
        qint64 since = 0;
        bool reported = false;
    };
    QList<BusySpell> m_busy;
    QHash<QString, BusyFigure> m_busyFigures;
    QElapsedTimer m_time;
    QTimer m_busyPoll;
};
