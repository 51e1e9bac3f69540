#pragma once

#include "HostBridge.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The two values that survive a restart. Absent values are never turned into empty texts.
struct Settings {
    std::optional<QString> serverUrl; // normalised before it was saved
    std::optional<QString> token; // opaque; never shown or logged
    // Why the credential storage gave no token, when it failed. The address is read all the
    // same, so that the setup screen can offer it together with the reason.
    std::optional<CredentialError> credentialFailure;
};

// One entry of `saveSettings`: a key with a value writes it, a key without one deletes it.
struct SettingsChange {
    enum class Key { ServerUrl, Token };

    Key key;
    std::optional<QString> value;

    static SettingsChange serverUrl(std::optional<QString> value)
    {
        return {Key::ServerUrl, std::move(value)};
    }
    static SettingsChange token(std::optional<QString> value)
    {
        return {Key::Token, std::move(value)};
    }
};

// Keeps the server address in the host's store "settings.json" and the token in the
// credential storage, never in the file. On a desktop without any credential store the token
// lives in memory for this run instead. Holds no other state than that and the open store
// handle, so every load asks the host again. Host failures are passed on as HostError; a
// missing credential store is not a failure.
class SettingsStore
{
public:
    explicit SettingsStore(HostBridge &host);

    QCoro::Task<Settings> loadSettings();
    // Applies the changes in order, each finished before the next, then saves the store
    // once. The first failure stops the rest, and the store is then not saved.
    QCoro::Task<> saveSettings(QList<SettingsChange> changes);

    // Whether the current token lives in memory only, gone when the program ends.
    bool tokenOnlyInMemory() const { return m_memoryToken.has_value(); }

private:
    QCoro::Task<StoreHandle> store();
    QCoro::Task<> writeToken(QString token);
    QCoro::Task<> forgetToken();

    HostBridge &m_host;
    std::optional<StoreHandle> m_store;
    std::optional<QString> m_memoryToken;
};
