#pragma once

#include <QString>

#include <exception>

// The text a view shows for a failed action: the German message of an ApiError, the system's
// text of a HostError, or the description of any other failure.
QString failureText(std::exception_ptr failure);
