/*
 * Hands each host call to one of four members and gives the outcome back as a task. Store, address
 * and download calls do their work synchronously inside a coroutine, so it is done by the time the
 * caller holds the task, and anything thrown surfaces at the caller's co_await. Credential calls
 * pass on the storage's own task, which waits for the keychain job.
 */
#include "DesktopHostBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

DesktopHostBridge::DesktopHostBridge(QString dataFolder, QString downloadFolder,
                                     QString applicationId, UrlOpener opener)
    : m_stores(std::move(dataFolder))
    , m_credentials(std::move(applicationId), QString::fromLatin1(CredentialEntry))
    , m_opener(std::move(opener))
    , m_downloads(std::move(downloadFolder))
{
}

std::unique_ptr<DesktopHostBridge> DesktopHostBridge::forApplication()
{
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = QDir::homePath();
    // The application name must be set before this point: the data folder and the credential's
    // service both derive from it.
    return std::make_unique<DesktopHostBridge>(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), downloads,
        QCoreApplication::applicationName());
}

QCoro::Task<StoreHandle> DesktopHostBridge::openStore(QString fileName)
{
    co_return m_stores.open(fileName);
}

QCoro::Task<StoreEntry> DesktopHostBridge::storeGet(StoreHandle store, QString key)
{
    co_return m_stores.get(store, key);
}

QCoro::Task<> DesktopHostBridge::storeSet(StoreHandle store, QString key, QJsonValue value)
{
    m_stores.set(store, key, value);
    // Makes this a coroutine, so an exception from the store travels in the task.
    co_return;
}

QCoro::Task<bool> DesktopHostBridge::storeDelete(StoreHandle store, QString key)
{
    co_return m_stores.remove(store, key);
}

QCoro::Task<> DesktopHostBridge::storeSave(StoreHandle store)
{
    m_stores.save(store);
    co_return;
}

QCoro::Task<std::optional<QString>> DesktopHostBridge::readCredential()
{
    return m_credentials.read();
}

QCoro::Task<> DesktopHostBridge::writeCredential(QString secret)
{
    return m_credentials.write(std::move(secret));
}

QCoro::Task<> DesktopHostBridge::deleteCredential()
{
    return m_credentials.remove();
}

QCoro::Task<> DesktopHostBridge::openAddress(QUrl address)
{
    m_opener.open(address);
    co_return;
}

// The result is the bare name written, which can differ from the request: with "daten.json" taken,
// it is "daten (1).json".
QCoro::Task<QString> DesktopHostBridge::saveDownload(QString fileName, QByteArray content)
{
    // Small files: written at once, like the stores.
    co_return m_downloads.save(fileName, content);
}
