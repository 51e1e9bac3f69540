#include "AppRoot.h"

#include "ApiError.h"
#include "CredentialMessages.h"
#include "FailureText.h"
#include "PropertyUpdate.h"
#include "SessionLoad.h"
#include "StartupTrace.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

AppRoot::AppRoot(HostBridge &host, std::chrono::milliseconds requestLimit, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_settings(host)
    , m_requestLimit(requestLimit)
{
}

QCoro::Task<> AppRoot::start()
{
    QPointer self(this);
    Settings settings;
    try {
        settings = co_await m_settings.loadSettings();
    } catch (const HostError &) {
        // Without readable settings there is no session to open; the setup screen says why.
        if (!self)
            co_return;
        setError(failureText(std::current_exception()));
        setScreen(Screen::Setup);
        co_return;
    }
    if (!self)
        co_return;

    setServerUrl(settings.serverUrl.value_or(QString()));
    const bool hasToken = !settings.token.value_or(QString()).isEmpty();
    // A player who linked before learns why they must link again; the saved address stays.
    if (settings.credentialFailure && !hasToken && !m_serverUrl.isEmpty())
        setError(CredentialMessages::text(*settings.credentialFailure));
    if (m_serverUrl.isEmpty() || !hasToken) {
        setScreen(Screen::Setup);
        co_return;
    }
    co_await loadSession(ApiClient(m_serverUrl, *settings.token, m_requestLimit));
}

QCoro::Task<> AppRoot::loadSession(ApiClient client)
{
    QPointer self(this);
    SessionLoad load(client);
    if (!load.isSettled())
        co_await qCoro(&load, &SessionLoad::settled);
    if (!self)
        co_return;

    if (!load.failure()) {
        const bool hasClass = load.me->hasClass();
        m_api = std::move(client);
        m_me = std::move(load.me);
        m_classes = std::move(load.classes);
        m_essences = std::move(*load.essences);
        StartupTrace::mark("session loaded");
        m_note
            = m_settings.tokenOnlyInMemory() ? CredentialMessages::memorySessionNote() : QString();
        // Everything is in place before any view hears of it.
        Q_EMIT sessionChanged();
        setScreen(hasClass ? Screen::Main : Screen::Class);
        co_return;
    }

    bool rejected = false;
    try {
        std::rethrow_exception(load.failure());
    } catch (const ApiError &failure) {
        rejected = failure.status() == 401;
    } catch (...) {
    }

    if (rejected) {
        try {
            // Lists are built before co_await: GCC 12 miscompiles them inside it.
            const QList<SettingsChange> forget{SettingsChange::token(std::nullopt)};
            co_await m_settings.saveSettings(forget);
        } catch (const HostError &) {
            // The rejection is what the player must act on; a token that could not be
            // deleted is refused again by the server on the next start.
        }
        if (!self)
            co_return;
    }
    setError(failureText(load.failure()));
    setScreen(Screen::Setup);
}

QCoro::Task<> AppRoot::onLinked(QString serverUrl, QString token)
{
    QPointer self(this);
    const auto requestLimit = m_requestLimit;
    const QList<SettingsChange> changes{SettingsChange::serverUrl(serverUrl),
                                        SettingsChange::token(token)};
    std::exception_ptr failure;
    try {
        co_await m_settings.saveSettings(changes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A token that can be neither stored nor kept would stay a live session on the
        // server, and every new attempt would add one more.
        try {
            co_await ApiClient(serverUrl, token, requestLimit).logout();
        } catch (...) {
            // The server forgets it at its own expiry; the player must hear about the store.
        }
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    setServerUrl(serverUrl);
    setError(QString());
    co_await loadSession(ApiClient(serverUrl, token, requestLimit));
}

QCoro::Task<> AppRoot::endRun(std::chrono::milliseconds limit)
{
    if (!sessionOnlyInMemory())
        co_return;
    const ApiClient ending(m_api->baseUrl(), m_api->token(), limit);
    try {
        co_await ending.logout();
    } catch (...) {
        // The program ends either way.
    }
}

void AppRoot::onChosen(Me me)
{
    if (!hasSession())
        return;
    m_me = std::move(me);
    Q_EMIT sessionChanged();
    setScreen(Screen::Main);
}

QCoro::Task<> AppRoot::onLogout()
{
    QPointer self(this);
    QString deleteFailure;
    try {
        const QList<SettingsChange> forget{SettingsChange::token(std::nullopt)};
        co_await m_settings.saveSettings(forget);
    } catch (const HostError &) {
        // The player still leaves the session, but learns that the token may remain saved.
        deleteFailure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_api.reset();
    m_me.reset();
    m_note.clear();
    Q_EMIT sessionChanged();
    if (!deleteFailure.isEmpty())
        setError(deleteFailure);
    setScreen(Screen::Setup);
}

void AppRoot::onChangeClass()
{
    if (hasSession())
        setScreen(Screen::Class);
}

void AppRoot::replaceMe(Me me)
{
    if (!hasSession())
        return;
    m_me = std::move(me);
    Q_EMIT sessionChanged();
}

void AppRoot::setWindowVisible(bool visible)
{
    updateProperty(this, m_windowVisible, visible, &AppRoot::windowVisibleChanged);
}

void AppRoot::setScreen(Screen screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    StartupTrace::mark("screen chosen");
    // The window builds the new screen while it hears of the change.
    Q_EMIT screenChanged();
    StartupTrace::mark("screen built");
}

void AppRoot::setServerUrl(const QString &serverUrl)
{
    updateProperty(this, m_serverUrl, serverUrl, &AppRoot::serverUrlChanged);
}

void AppRoot::setError(const QString &error)
{
    updateProperty(this, m_error, error, &AppRoot::errorChanged);
    if (!error.isEmpty())
        Q_EMIT setupMessage(error);
}
