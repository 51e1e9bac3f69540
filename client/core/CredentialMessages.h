#pragma once

#include "HostBridge.h"

#include <QString>

// The client's own German sentences about the system's credential storage. Each says what the
// player can do. They are not part of the server's error vocabulary: no server sends them.
namespace CredentialMessages {

QString sentence(CredentialError::Kind kind);
// The sentence for the failure, then the system's own text in brackets for support.
QString text(const CredentialError &failure);
// The note of the first screen after a sign-in that only lives in memory.
QString memorySessionNote();

} // namespace CredentialMessages
