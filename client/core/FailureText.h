#pragma once

#include <QString>

#include <exception>

// The text a view shows for a failed action: the German message of an ApiError, the client's
// German sentence for a CredentialError (with the system's text in brackets), the system's
// text of any other HostError, or the description of any other failure.
QString failureText(std::exception_ptr failure);
