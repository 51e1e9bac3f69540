#pragma once

#include "CredentialStorage.h"
#include "DownloadFolder.h"
#include "HostBridge.h"
#include "KeyValueStores.h"
#include "UrlOpener.h"

#include <memory>

// The host's side of the channel: routes each call to its service.
class DesktopHostBridge final : public HostBridge
{
public:
    // Names of the credential entry; the data folder comes from the application's id.
    static constexpr auto CredentialEntry = "token";

    DesktopHostBridge(QString dataFolder, QString downloadFolder, QString applicationId,
                      UrlOpener opener = {});
    // Everything from the running application and its user: the data folder, the download
    // folder (the home folder when the system names none) and the application's id.
    static std::unique_ptr<DesktopHostBridge> forApplication();

    QCoro::Task<StoreHandle> openStore(QString fileName) override;
    QCoro::Task<StoreEntry> storeGet(StoreHandle store, QString key) override;
    QCoro::Task<> storeSet(StoreHandle store, QString key, QJsonValue value) override;
    QCoro::Task<bool> storeDelete(StoreHandle store, QString key) override;
    QCoro::Task<> storeSave(StoreHandle store) override;

    QCoro::Task<std::optional<QString>> readCredential() override;
    QCoro::Task<> writeCredential(QString secret) override;
    QCoro::Task<> deleteCredential() override;

    QCoro::Task<> openAddress(QUrl address) override;

    QCoro::Task<QString> saveDownload(QString fileName, QByteArray content) override;

private:
    KeyValueStores m_stores;
    CredentialStorage m_credentials;
    UrlOpener m_opener;
    DownloadFolder m_downloads;
};
