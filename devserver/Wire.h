#pragma once

#include <QDateTime>
#include <QJsonValue>

#include <cmath>
#include <optional>

// A point in time as the client reads it: ISO 8601 in UTC, or null when it never happened.
inline QJsonValue timestampJson(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(time.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

// A JSON number that is a whole value a double holds exactly (up to 2^53), or none.
inline std::optional<qint64> wholeNumber(double value)
{
    constexpr double limit = 9007199254740992.0;
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > limit)
        return std::nullopt;
    return static_cast<qint64>(value);
}
