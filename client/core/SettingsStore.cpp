#include "SettingsStore.h"

#include "StartupTrace.h"

using namespace Qt::StringLiterals;

namespace {

const QString FileName = u"settings.json"_s;
const QString ServerUrlKey = u"serverUrl"_s;
// Where older versions kept the token in the clear; only ever read to move it away.
const QString ClearTokenKey = u"token"_s;

std::optional<QString> textOf(const StoreEntry &entry)
{
    if (!entry.exists || !entry.value.isString())
        return std::nullopt;
    return entry.value.toString();
}

} // namespace

SettingsStore::SettingsStore(HostBridge &host)
    : m_host(host)
{
}

QCoro::Task<StoreHandle> SettingsStore::store()
{
    if (!m_store)
        m_store = co_await m_host.openStore(FileName);
    co_return *m_store;
}

QCoro::Task<Settings> SettingsStore::loadSettings()
{
    const StoreHandle handle = co_await store();
    Settings settings;
    settings.serverUrl = textOf(co_await m_host.storeGet(handle, ServerUrlKey));
    StartupTrace::mark("settings file read");
    try {
        settings.token = co_await m_host.readCredential();
    } catch (const CredentialError &failure) {
        settings.credentialFailure = failure;
    }
    StartupTrace::mark("credential read");
    const bool noStore = settings.credentialFailure
        && settings.credentialFailure->kind() == CredentialError::Kind::NoStore;
    if (noStore)
        settings.token = std::optional<QString>(m_memoryToken);

    const StoreEntry clearToken = co_await m_host.storeGet(handle, ClearTokenKey);
    if (clearToken.exists && !clearToken.value.isNull()) {
        // A store that turned the player down may let the token in at a later start; until
        // then the file is the token's only copy.
        if (settings.credentialFailure && !noStore)
            co_return settings;
        const std::optional<QString> found = textOf(clearToken);
        if (!settings.token && found) {
            if (noStore)
                m_memoryToken = found;
            else
                co_await m_host.writeCredential(*found);
            settings.token = found;
        }
        // A token left in the file would stay readable in the clear, so it goes even when
        // the credential storage already holds one, and also when there is none to take it.
        co_await m_host.storeDelete(handle, ClearTokenKey);
        co_await m_host.storeSave(handle);
    }
    co_return settings;
}

QCoro::Task<> SettingsStore::saveSettings(QList<SettingsChange> changes)
{
    const StoreHandle handle = co_await store();
    for (const SettingsChange &change : changes) {
        switch (change.key) {
        case SettingsChange::Key::ServerUrl:
            if (change.value)
                co_await m_host.storeSet(handle, ServerUrlKey, *change.value);
            else
                co_await m_host.storeDelete(handle, ServerUrlKey);
            break;
        case SettingsChange::Key::Token:
            if (change.value)
                co_await writeToken(*change.value);
            else
                co_await forgetToken();
            break;
        }
    }
    co_await m_host.storeSave(handle);
}

QCoro::Task<> SettingsStore::writeToken(QString token)
{
    bool noStore = false;
    try {
        co_await m_host.writeCredential(token);
    } catch (const CredentialError &failure) {
        // Only a desktop without any store falls back to memory: a store that was not
        // unlocked is the player's answer, which they may change on the next try.
        if (failure.kind() != CredentialError::Kind::NoStore)
            throw;
        noStore = true;
    }
    if (noStore)
        m_memoryToken = std::move(token);
    else
        m_memoryToken.reset();
}

QCoro::Task<> SettingsStore::forgetToken()
{
    m_memoryToken.reset();
    try {
        co_await m_host.deleteCredential();
    } catch (const CredentialError &failure) {
        // Where there is no store, nothing was stored.
        if (failure.kind() != CredentialError::Kind::NoStore)
            throw;
    }
}
