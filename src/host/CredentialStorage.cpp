#include "CredentialStorage.h"

#include "HostBridge.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

#include <algorithm>

#ifdef VANTOREL_SECRET_SERVICE
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <QCoro/QCoroDBus>
#endif

using namespace Qt::StringLiterals;
using Kind = CredentialError::Kind;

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

#ifdef VANTOREL_SECRET_SERVICE
const QString Bus = u"org.freedesktop.DBus"_s;
const QString SecretService = u"org.freedesktop.secrets"_s;
// The names under which a credential store answers on the session bus: the Secret Service
// (GNOME Keyring, KeePassXC, …) and the KWallet daemons that the keychain library talks to
// directly on Plasma.
const QStringList StoreNames{SecretService, u"org.kde.kwalletd6"_s, u"org.kde.kwalletd5"_s};
// The bus answers its own questions at once; a store that hangs must not hold the player up.
constexpr int CallTimeoutMs = 5000;

QCoro::Task<QDBusMessage> call(QDBusConnection bus, QString service, QString path,
                               QString interface, QString method, QVariantList arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Kept in the frame: the awaiter only refers to the call.
    const QDBusPendingCall pending = bus.asyncCall(message, CallTimeoutMs);
    co_return co_await pending;
}

// Whether a credential store runs on the session bus or would be started on demand. Only
// asks the bus itself, so nothing is started by asking.
QCoro::Task<bool> storeOnBus(QDBusConnection bus)
{
    const QString busPath = u"/org/freedesktop/DBus"_s;
    const QStringList methods{u"ListNames"_s, u"ListActivatableNames"_s};
    QStringList names;
    for (const QString &method : methods) {
        const QDBusMessage reply = co_await call(bus, Bus, busPath, Bus, method);
        if (reply.type() == QDBusMessage::ReplyMessage)
            names += reply.arguments().value(0).toStringList();
    }
    co_return std::any_of(StoreNames.cbegin(), StoreNames.cend(),
                          [&names](const QString &store) { return names.contains(store); });
}

// Whether the Secret Service's default collection, where new secrets go, is locked or does
// not exist yet. Both need the player's answer to a prompt, so a failure then means that the
// prompt was turned down.
QCoro::Task<bool> defaultCollectionClosed(QDBusConnection bus)
{
    // Lists are built before co_await: GCC 12 miscompiles them inside it.
    const QVariantList defaultAlias{u"default"_s};
    const QDBusMessage alias
        = co_await call(bus, SecretService, u"/org/freedesktop/secrets"_s,
                        u"org.freedesktop.Secret.Service"_s, u"ReadAlias"_s, defaultAlias);
    if (alias.type() != QDBusMessage::ReplyMessage)
        co_return false;
    const QString path = qdbus_cast<QDBusObjectPath>(alias.arguments().value(0)).path();
    if (path.isEmpty())
        co_return false;
    if (path == "/"_L1)
        co_return true;
    const QVariantList lockedProperty{u"org.freedesktop.Secret.Collection"_s, u"Locked"_s};
    const QDBusMessage locked = co_await call(
        bus, SecretService, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, lockedProperty);
    if (locked.type() != QDBusMessage::ReplyMessage)
        co_return false;
    co_return qdbus_cast<QDBusVariant>(locked.arguments().value(0)).variant().toBool();
}
#endif

// What a failed job means for the player. The keychain library's codes decide where they
// are specific; its Secret Service backend reports a missing service and a dismissed prompt
// both as OtherError, so the session bus is asked what is there.
QCoro::Task<Kind> kindOf(QKeychain::Error code)
{
    switch (code) {
    case QKeychain::NoBackendAvailable:
        co_return Kind::NoStore;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        co_return Kind::Refused;
    default:
        break;
    }
#ifdef VANTOREL_SECRET_SERVICE
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return Kind::NoStore;
    // Each wait stands alone: GCC 12 mishandles co_await inside || and ?:.
    const bool storeThere = co_await storeOnBus(bus);
    if (!storeThere)
        co_return Kind::NoStore;
    const bool closed = co_await defaultCollectionClosed(bus);
    if (closed)
        co_return Kind::Refused;
#endif
    co_return Kind::Other;
}

QCoro::Task<> throwFailure(const QKeychain::Job &job)
{
    const QKeychain::Error code = job.error();
    const QString text = job.errorString();
    // Awaited on its own: GCC 12 frees the exception early when the wait is inside the throw.
    const Kind kind = co_await kindOf(code);
    throw CredentialError(kind, text);
}

} // namespace

CredentialStorage::CredentialStorage(QString service, QString entry)
    : m_service(std::move(service))
#ifdef Q_OS_WIN
    // The Credential Manager knows no services: the keychain library names the entry by its
    // key alone, in one list for all programs of the user. The service in the name keeps a
    // plain "token" of another program apart from ours.
    , m_entry(m_service + u'/' + entry)
#else
    , m_entry(std::move(entry))
#endif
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
        co_await throwFailure(job);
    co_return job.textData();
}

QCoro::Task<> CredentialStorage::write(QString secret) const
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(m_entry);
    job.setTextData(secret);
    co_await finish(job);
    if (job.error() != QKeychain::NoError)
        co_await throwFailure(job);
}

QCoro::Task<> CredentialStorage::remove() const
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(m_entry);
    co_await finish(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        co_await throwFailure(job);
}
