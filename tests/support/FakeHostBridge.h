#pragma once

#include "HostBridge.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QUrl>

// An in-memory host for tests of the interface side: stores, one credential entry, and an
// opener and a download folder that only record. Every call is logged by name (never with a
// secret), and any operation can be made to fail; credential operations fail with a
// CredentialError (of kind Other unless another is named).
class FakeHostBridge final : public HostBridge
{
public:
    enum class Operation {
        OpenStore,
        StoreGet,
        StoreSet,
        StoreDelete,
        StoreSave,
        ReadCredential,
        WriteCredential,
        DeleteCredential,
        OpenAddress,
        SaveDownload,
    };

    // What each store file holds on "disk", i.e. as of its last save.
    QHash<QString, QJsonObject> files;
    std::optional<QString> credential;
    QList<QUrl> openedAddresses;
    // Every saved download: the name as requested and the content. Names are never numbered.
    QList<QPair<QString, QByteArray>> downloads;
    // "storeSet serverUrl", "writeCredential", "storeSave", "saveDownload a.json", …
    QStringList calls;

    void failWith(Operation operation, const QString &text)
    {
        m_failures.insert(operation, {text, std::nullopt});
    }
    // A credential operation fails as the host sorts it: no store, unlock refused, other.
    void failWith(Operation operation, CredentialError::Kind kind, const QString &text)
    {
        m_failures.insert(operation, {text, kind});
    }
    void stopFailing() { m_failures.clear(); }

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
    void enter(Operation operation, const QString &call);
    QJsonObject &memory(StoreHandle store);

    struct Failure {
        QString text;
        std::optional<CredentialError::Kind> kind;
    };
    QHash<Operation, Failure> m_failures;
    QStringList m_openFiles; // handle id = index + 1
    QHash<QString, QJsonObject> m_memory;
};
