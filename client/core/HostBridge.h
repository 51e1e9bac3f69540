#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

// The failure of a host service, carrying the system's own description.
class HostError : public std::exception
{
public:
    explicit HostError(QString text);

    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_text;
    QByteArray m_what;
};

// A failure of the credential storage, sorted by what the player can do about it. The host
// sorts by the keychain's error codes and the session bus's answers, never by the wording of
// the system's text, which it keeps for support.
class CredentialError : public HostError
{
public:
    enum class Kind {
        NoStore, // no credential store runs on this desktop
        Refused, // the unlock was refused or cancelled
        Other,
    };

    CredentialError(Kind kind, QString text);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// An open key–value store. Handles are only kept and passed back.
struct StoreHandle {
    int id = 0;
    friend bool operator==(StoreHandle, StoreHandle) = default;
};

// What `storeGet` finds: the value (null when absent) and whether the key exists.
struct StoreEntry {
    QJsonValue value;
    bool exists = false;
};

// The interface's one channel to the desktop host: a persistent key–value store, the
// credential storage of the current user, the URL opener and the download folder. Every call is
// answered asynchronously; a failure is thrown as HostError. The interface awaits each call before
// it sends the next one to the same service, so calls reach a service in order.
class HostBridge
{
public:
    virtual ~HostBridge() = default;

    // Opening the same file again gives the same handle. A missing or unreadable file
    // opens as an empty store.
    virtual QCoro::Task<StoreHandle> openStore(QString fileName) = 0;
    virtual QCoro::Task<StoreEntry> storeGet(StoreHandle store, QString key) = 0;
    virtual QCoro::Task<> storeSet(StoreHandle store, QString key, QJsonValue value) = 0;
    // Whether the key existed.
    virtual QCoro::Task<bool> storeDelete(StoreHandle store, QString key) = 0;
    // Completes once the file is written; on failure the store in memory stays as it was.
    virtual QCoro::Task<> storeSave(StoreHandle store) = 0;

    // The application's single secret entry for the current user. Failures are thrown as
    // CredentialError.
    virtual QCoro::Task<std::optional<QString>> readCredential() = 0;
    virtual QCoro::Task<> writeCredential(QString secret) = 0;
    // Succeeds also when there is no entry.
    virtual QCoro::Task<> deleteCredential() = 0;

    // Hands the address to the system's default handler; only mailto:, tel:, http: and
    // https: addresses are opened.
    virtual QCoro::Task<> openAddress(QUrl address) = 0;

    // Writes `content` as a new file into the user's download folder, all or nothing. An
    // existing file is never replaced: on a clash the name gets " (1)", " (2)", … before its
    // extension. `fileName` is a bare name; anything with a folder in it is refused. Returns
    // the name that was written.
    virtual QCoro::Task<QString> saveDownload(QString fileName, QByteArray content) = 0;
};
