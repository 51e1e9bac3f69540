#pragma once

#include "DownloadFolder.h"
#include "HostBridge.h"
#include "KeyValueStores.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <optional>

// The desktop host's own stores and download folder, on disk in a folder of the soak's, and a
// credential entry in memory (a real keyring would need a desktop session). So settings.json
// and the export are real files that the soak can search for the token.
class SoakHost final : public HostBridge
{
public:
    explicit SoakHost(const QString &folder)
        : m_data(folder + QStringLiteral("/data"))
        , m_downloads(folder + QStringLiteral("/downloads"))
        , m_stores(m_data)
        , m_folder(m_downloads)
    {
        QDir().mkpath(m_data);
    }

    std::optional<QString> credential;
    // Writes of an empty token: each one replaced whatever token was saved by nothing.
    int emptyTokensWritten = 0;
    QStringList openedAddresses;
    int savedDownloads = 0;

    // Everything the program wrote to disk: the settings file and every saved download.
    QList<QPair<QString, QByteArray>> writtenFiles() const
    {
        QList<QPair<QString, QByteArray>> files;
        for (const QString &folder : {m_data, m_downloads}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    files.append({file.fileName(), file.readAll()});
            }
        }
        return files;
    }

    QCoro::Task<StoreHandle> openStore(QString fileName) override
    {
        co_return m_stores.open(fileName);
    }
    QCoro::Task<StoreEntry> storeGet(StoreHandle store, QString key) override
    {
        co_return m_stores.get(store, key);
    }
    QCoro::Task<> storeSet(StoreHandle store, QString key, QJsonValue value) override
    {
        m_stores.set(store, key, value);
        co_return;
    }
    QCoro::Task<bool> storeDelete(StoreHandle store, QString key) override
    {
        co_return m_stores.remove(store, key);
    }
    QCoro::Task<> storeSave(StoreHandle store) override
    {
        m_stores.save(store);
        co_return;
    }
    QCoro::Task<std::optional<QString>> readCredential() override
    {
        co_return std::optional<QString>(credential); // a copy: QCoro 0.8 moves from lvalues
    }
    QCoro::Task<> writeCredential(QString secret) override
    {
        if (secret.isEmpty())
            ++emptyTokensWritten;
        credential = std::move(secret);
        co_return;
    }
    QCoro::Task<> deleteCredential() override
    {
        credential.reset();
        co_return;
    }
    QCoro::Task<> openAddress(QUrl address) override
    {
        openedAddresses.append(address.toString());
        co_return;
    }
    QCoro::Task<QString> saveDownload(QString fileName, QByteArray content) override
    {
        ++savedDownloads;
        co_return m_folder.save(fileName, content);
    }

private:
    QString m_data;
    QString m_downloads;
    KeyValueStores m_stores;
    DownloadFolder m_folder;
};
