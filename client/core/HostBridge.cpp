/*
 * Stores each failure text as QString and as UTF-8 bytes for what().
 */
#include "HostBridge.h"

HostError::HostError(QString text)
    : m_text(std::move(text))
    , m_what(m_text.toUtf8())
{
}

CredentialError::CredentialError(Kind kind, QString text)
    : HostError(std::move(text))
    , m_kind(kind)
{
}
