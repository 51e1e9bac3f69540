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
// credential storage, never in the file. Holds no state of its own beyond the open store
// handle, so every load asks the host again. Host failures are passed on as HostError.
class SettingsStore
{
public:
    explicit SettingsStore(HostBridge &host);

    QCoro::Task<Settings> loadSettings();
    // Applies the changes in order, each finished before the next, then saves the store
    // once. The first failure stops the rest, and the store is then not saved.
    QCoro::Task<> saveSettings(QList<SettingsChange> changes);

private:
    QCoro::Task<StoreHandle> store();

    HostBridge &m_host;
    std::optional<StoreHandle> m_store;
};
