#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The application's one secret entry in the system's credential storage of the current user
// (Secret Service or KWallet, Keychain, Credential Manager). Failures are thrown as
// CredentialError: its kind says whether there is no store at all, whether the unlock was
// turned down, or something else; its text is the system's. Never falls back to storing the
// secret in a plain file.
class CredentialStorage
{
public:
    CredentialStorage(QString service, QString entry);

    QCoro::Task<std::optional<QString>> read() const;
    QCoro::Task<> write(QString secret) const;
    // A missing entry counts as deleted.
    QCoro::Task<> remove() const;

private:
    QString m_service;
    QString m_entry;
};
