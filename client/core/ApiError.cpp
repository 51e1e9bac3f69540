/*
 * Fixes code, status and both message texts once, at construction.
 */
#include "ApiError.h"

#include "ErrorMessages.h"

using namespace Qt::StringLiterals;

// Members initialise in declaration order: m_message needs m_code, m_what needs m_message.
ApiError::ApiError(QString code, int status)
    : m_code(std::move(code))
    , m_status(status)
    , m_message(ErrorMessages::message(m_code, m_status))
    , m_what(m_message.toUtf8())
{
}

ApiError ApiError::network()
{
    return ApiError(u"network"_s, 0);
}
