/*
 * Plays the host in memory. Each operation first passes through enter, which logs the call and
 * throws if that operation was told to fail, so a failed call is logged but changes nothing. Store
 * values have two layers: storeSet and storeDelete change the open copy in m_memory, and storeSave
 * copies it to `files`, where openStore finds it when a name is first opened.
 */
#include "FakeHostBridge.h"

using namespace Qt::StringLiterals;

void FakeHostBridge::enter(Operation operation, const QString &call)
{
    calls.append(call);
    // A failure is not used up by being thrown; it stays until stopFailing or another failWith for
    // the same operation.
    const auto failure = m_failures.constFind(operation);
    if (failure == m_failures.cend())
        return;
    // The credential storage always sorts its failures, like the real host's.
    const bool credential = operation == Operation::ReadCredential
        || operation == Operation::WriteCredential || operation == Operation::DeleteCredential;
    // A named kind gives a CredentialError for whatever operation it was set on; a credential
    // operation without one gets Other.
    if (failure->kind || credential)
        throw CredentialError(failure->kind.value_or(CredentialError::Kind::Other), failure->text);
    throw HostError(failure->text);
}

// Handle ids start at 1, so id 1 is the first opened file, while 0 and ids beyond the last opened
// file throw.
QJsonObject &FakeHostBridge::memory(StoreHandle store)
{
    if (store.id < 1 || store.id > m_openFiles.size())
        throw HostError(u"no such store"_s);
    return m_memory[m_openFiles.at(store.id - 1)];
}

QCoro::Task<StoreHandle> FakeHostBridge::openStore(QString fileName)
{
    enter(Operation::OpenStore, u"openStore "_s + fileName);
    // Opening a name again returns its first handle and keeps values not yet saved, because only
    // the first opening loads from `files`.
    if (const qsizetype index = m_openFiles.indexOf(fileName); index >= 0)
        co_return StoreHandle{int(index) + 1};
    m_openFiles.append(fileName);
    m_memory.insert(fileName, files.value(fileName));
    co_return StoreHandle{int(m_openFiles.size())};
}

QCoro::Task<StoreEntry> FakeHostBridge::storeGet(StoreHandle store, QString key)
{
    enter(Operation::StoreGet, u"storeGet "_s + key);
    const QJsonObject &values = memory(store);
    if (!values.contains(key))
        co_return StoreEntry{};
    co_return StoreEntry{values.value(key), true};
}

QCoro::Task<> FakeHostBridge::storeSet(StoreHandle store, QString key, QJsonValue value)
{
    enter(Operation::StoreSet, u"storeSet "_s + key);
    memory(store).insert(key, value);
    co_return;
}

QCoro::Task<bool> FakeHostBridge::storeDelete(StoreHandle store, QString key)
{
    enter(Operation::StoreDelete, u"storeDelete "_s + key);
    QJsonObject &values = memory(store);
    const bool existed = values.contains(key);
    values.remove(key);
    co_return existed;
}

QCoro::Task<> FakeHostBridge::storeSave(StoreHandle store)
{
    enter(Operation::StoreSave, u"storeSave"_s);
    files.insert(m_openFiles.at(store.id - 1), memory(store));
    co_return;
}

QCoro::Task<std::optional<QString>> FakeHostBridge::readCredential()
{
    enter(Operation::ReadCredential, u"readCredential"_s);
    co_return std::optional<QString>(credential); // a copy: QCoro 0.8 moves from lvalues
}

QCoro::Task<> FakeHostBridge::writeCredential(QString secret)
{
    enter(Operation::WriteCredential, u"writeCredential"_s);
    credential = secret;
    co_return;
}

QCoro::Task<> FakeHostBridge::deleteCredential()
{
    enter(Operation::DeleteCredential, u"deleteCredential"_s);
    credential.reset();
    co_return;
}

QCoro::Task<> FakeHostBridge::openAddress(QUrl address)
{
    enter(Operation::OpenAddress, u"openAddress"_s);
    openedAddresses.append(address);
    co_return;
}

QCoro::Task<QString> FakeHostBridge::saveDownload(QString fileName, QByteArray content)
{
    enter(Operation::SaveDownload, u"saveDownload "_s + fileName);
    downloads.append({fileName, content});
    co_return fileName;
}
