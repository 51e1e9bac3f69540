#pragma once

#include "ApiClient.h"
#include "Records.h"
#include "ScreenCommands.h"
#include "SettingsStore.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

class HostBridge;

// The outermost piece of the interface. Owns the session (client, player, class catalogue,
// essence kinds), the saved server address and the message for the setup screen, and
// decides which screen is shown. Screens report back through the on… callbacks.
class AppRoot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The host creates the application root.")
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionChanged)
    Q_PROPERTY(QString serverUrl READ serverUrl NOTIFY serverUrlChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // Whether the main window is shown and not minimised; the host keeps it current. Timed
    // reloads send nothing while it is false.
    Q_PROPERTY(
        bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)

public:
    enum class Screen { Loading, Setup, Class, Main };
    Q_ENUM(Screen)

    // `requestLimit` bounds each server exchange; only tests pass a different one.
    explicit AppRoot(HostBridge &host,
                     std::chrono::milliseconds requestLimit = ApiClient::DefaultTimeLimit,
                     QObject *parent = nullptr);

    // Reads the settings and opens the saved session. Never throws: every failure ends on
    // the setup screen with its message.
    QCoro::Task<> start();

    Screen screen() const { return m_screen; }
    const QString &serverUrl() const { return m_serverUrl; }
    const QString &error() const { return m_error; }
    bool windowVisible() const { return m_windowVisible; }
    void setWindowVisible(bool visible);

    // The client, the player and the catalogue are present together or not at all.
    bool hasSession() const { return m_api.has_value(); }
    const std::optional<ApiClient> &api() const { return m_api; }
    const std::optional<Me> &me() const { return m_me; }
    const std::optional<ClassCatalog> &classes() const { return m_classes; }
    const QList<EssenceKind> &essences() const { return m_essences; }
    HostBridge &host() const { return m_host; }
    // What the window's keyboard shortcuts ask of the screens.
    ScreenCommands &commands() { return m_commands; }
    const ScreenCommands &commands() const { return m_commands; }

    // After a successful link: saves address and token, then loads the session. Throws
    // HostError when the settings cannot be saved, after the token has been logged out on the
    // server (nothing would ever use it); a failed load ends on the setup screen.
    QCoro::Task<> onLinked(QString serverUrl, QString token);
    // The server accepted the class; `me` carries the new class id.
    void onChosen(Me me);
    // After logout or account deletion. Always ends on the setup screen.
    QCoro::Task<> onLogout();
    Q_INVOKABLE void onChangeClass();
    // The main screen hands back each refreshed player record.
    void replaceMe(Me me);

    // The note for the first screen of a new session (the class picker or the main screen),
    // handed out once: afterwards it is empty. Set when the sign-in lives in memory only.
    QString takeNote() { return std::exchange(m_note, QString()); }
    // Whether the session's token ends with the program, because this desktop has no
    // credential store.
    bool sessionOnlyInMemory() const { return hasSession() && m_settings.tokenOnlyInMemory(); }
    // At the end of the program: a session whose token only lived in memory is logged out on
    // the server, because no later start can use that token again. Each exchange is bounded
    // by `limit`; failures are ignored.
    QCoro::Task<> endRun(std::chrono::milliseconds limit);

Q_SIGNALS:
    void screenChanged();
    void sessionChanged();
    void serverUrlChanged();
    void errorChanged();
    void windowVisibleChanged();
    // Each new non-empty message for the setup screen, also when the text is the same as
    // before, so that a setup screen already shown can show it again.
    void setupMessage(const QString &message);

private:
    QCoro::Task<> loadSession(ApiClient client);
    void setScreen(Screen screen);
    void setServerUrl(const QString &serverUrl);
    void setError(const QString &error);

    HostBridge &m_host;
    SettingsStore m_settings;
    std::chrono::milliseconds m_requestLimit;

    Screen m_screen = Screen::Loading;
    std::optional<ApiClient> m_api;
    std::optional<Me> m_me;
    std::optional<ClassCatalog> m_classes;
    QList<EssenceKind> m_essences;
    QString m_serverUrl;
    QString m_error;
    QString m_note;
    bool m_windowVisible = true;
    ScreenCommands m_commands;
};
