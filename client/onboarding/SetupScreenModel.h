#pragma once

#include "ApiClient.h"
#include "AppRoot.h"
#include "Records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class Clock;

// The setup screen: checks a server, asks for consent and links the Riot account in the way
// the server announces (by Riot ID, by a profile-icon check, or by Riot Sign-On in the
// browser). Its only result is one call of the root's onLinked.
class SetupScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppRoot *root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText NOTIFY addressTextChanged)
    Q_PROPERTY(bool consent READ consent WRITE setConsent NOTIFY consentChanged)
    Q_PROPERTY(QString riotIdText READ riotIdText WRITE setRiotIdText NOTIFY riotIdTextChanged)
    Q_PROPERTY(QString displayNameText READ displayNameText WRITE setDisplayNameText NOTIFY
                   displayNameTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // What the views show, worked out here so that tests reach it.
    Q_PROPERTY(QString linkMode READ linkMode NOTIFY healthChanged)
    Q_PROPERTY(bool hasLegalLinks READ hasLegalLinks NOTIFY healthChanged)
    Q_PROPERTY(bool canCheckServer READ canCheckServer NOTIFY formChanged)
    Q_PROPERTY(bool canLink READ canLink NOTIFY formChanged)
    Q_PROPERTY(QString serverButtonLabel READ serverButtonLabel NOTIFY formChanged)
    Q_PROPERTY(QString accountButtonLabel READ accountButtonLabel NOTIFY formChanged)
    Q_PROPERTY(QString checkButtonLabel READ checkButtonLabel NOTIFY formChanged)
    Q_PROPERTY(QUrl iconUrl READ iconUrl NOTIFY challengeChanged)
    Q_PROPERTY(QString iconAltText READ iconAltText NOTIFY challengeChanged)
    Q_PROPERTY(QString iconNumberText READ iconNumberText NOTIFY challengeChanged)
    Q_PROPERTY(QString validityText READ validityText NOTIFY challengeChanged)

public:
    enum class Step { Server, Account, Icon, Rso };
    Q_ENUM(Step)
    // What the view asks for; each runs as its own operation.
    enum class Action { CheckServer, Link, ConfirmIcon, SignOn, GoBack, OpenPrivacy, OpenTerms };
    Q_ENUM(Action)

    static constexpr std::chrono::milliseconds PollInterval{2000};
    static constexpr std::chrono::milliseconds SignOnLimit{600000};

    explicit SetupScreenModel(QObject *parent = nullptr);
    ~SetupScreenModel() override;

    AppRoot *root() const { return m_root; }
    // Takes the root's address (or the public server's) and its message.
    void setRoot(AppRoot *root);
    // Tests pass their own clock and a shorter request limit.
    void setClock(Clock &clock) { m_clock = &clock; }
    void setRequestLimit(std::chrono::milliseconds limit) { m_requestLimit = limit; }

    Step step() const { return m_step; }
    const QString &addressText() const { return m_addressText; }
    void setAddressText(const QString &text);
    bool consent() const { return m_consent; }
    void setConsent(bool consent);
    const QString &riotIdText() const { return m_riotIdText; }
    void setRiotIdText(const QString &text);
    const QString &displayNameText() const { return m_displayNameText; }
    void setDisplayNameText(const QString &text);
    bool busy() const { return m_busy; }
    const QString &message() const { return m_message; }

    QString linkMode() const;
    bool hasLegalLinks() const { return !pageLink(QString()).isEmpty(); }
    // The server's public page of that name, or an empty text without public pages.
    QString pageLink(const QString &page) const;
    bool canCheckServer() const { return !m_busy && !m_addressText.trimmed().isEmpty(); }
    bool canLink() const { return !m_busy && m_consent; }
    QString serverButtonLabel() const;
    QString accountButtonLabel() const;
    QString checkButtonLabel() const;
    QUrl iconUrl() const;
    QString iconAltText() const;
    QString iconNumberText() const;
    QString validityText() const;

    Q_INVOKABLE void perform(SetupScreenModel::Action action);

    // The operations, each awaitable by tests. They do nothing while another one is busy.
    QCoro::Task<> checkServer();
    QCoro::Task<> link();
    QCoro::Task<> confirmIcon();
    QCoro::Task<> signOn();
    void goBack();
    QCoro::Task<> openPage(QString page);

    // Riot name and tag from "Name#Tag"; none when either is missing.
    struct RiotId {
        QString gameName;
        QString tagLine;
    };
    static std::optional<RiotId> readRiotId(const QString &text);

Q_SIGNALS:
    void rootChanged();
    void stepChanged();
    void addressTextChanged();
    void consentChanged();
    void riotIdTextChanged();
    void displayNameTextChanged();
    void busyChanged();
    void messageChanged();
    void healthChanged();
    void formChanged();
    void challengeChanged();

private:
    QCoro::Task<> poll(QString state, std::chrono::milliseconds deadline, int generation);
    // Leaving a step, or ending the sign-in, starts a new generation: whatever an older one's
    // requests answer later changes nothing on the screen, and its polling stops.
    void leaveStep() { ++m_generation; }
    // Static: asked after a wait, when the screen may be gone (a wait wakes as it goes).
    static bool isCurrent(const QPointer<SetupScreenModel> &self, int generation)
    {
        return self && self->m_generation == generation;
    }
    void setStep(Step step);
    void setBusy(bool busy);
    void setMessage(const QString &message);

    QPointer<AppRoot> m_root;
    Clock *m_clock;
    std::chrono::milliseconds m_requestLimit = ApiClient::DefaultTimeLimit;

    Step m_step = Step::Server;
    QString m_addressText;
    std::optional<ApiClient> m_client;
    std::optional<HealthInfo> m_health;
    bool m_consent = false;
    QString m_riotIdText;
    QString m_displayNameText;
    bool m_busy = false;
    QString m_message;
    std::optional<LinkChallenge> m_challenge;
    int m_generation = 0;
};
