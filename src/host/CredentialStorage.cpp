#include "CredentialStorage.h"

#include "HostBridge.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

#include <memory>

namespace {

// Runs a prepared job to its end. The start is queued so that the job cannot finish before
// the wait has begun.
QCoro::Task<> finish(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QMetaObject::invokeMethod(&job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

CredentialStorage::CredentialStorage(QString service, QString entry)
    : m_service(std::move(service))
    , m_entry(std::move(entry))
{
}

QCoro::Task<std::optional<QString>> CredentialStorage::read() const
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(m_entry);
    co_await finish(job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw HostError(job.errorString());
    co_return job.textData();
}

QCoro::Task<> CredentialStorage::write(QString secret) const
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(m_entry);
    job.setTextData(secret);
    co_await finish(job);
    if (job.error() != QKeychain::NoError)
        throw HostError(job.errorString());
}

QCoro::Task<> CredentialStorage::remove() const
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(m_entry);
    co_await finish(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw HostError(job.errorString());
}
