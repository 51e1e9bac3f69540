/*
 * Reads fields out of a JSON request body; parse builds the reader, and a value that an accessor
 * cannot accept leaves through invalid() as an ApiFailure.
 */
#include "BodyReader.h"

#include "ApiFailure.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace {

// Being noreturn lets id() end on this call without a return value.
[[noreturn]] void invalid()
{
    throw ApiFailure(u"invalid_request"_s);
}

} // namespace

BodyReader BodyReader::parse(const QByteArray &body)
{
    // Whitespace alone counts as empty too, while a body of [] is refused below.
    if (body.trimmed().isEmpty())
        return BodyReader(QJsonObject());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        invalid();
    return BodyReader(document.object());
}

BodyReader::BodyReader(QJsonObject object)
    : m_object(std::move(object))
{
}

QString BodyReader::text(const QString &key) const
{
    // A missing key yields an undefined value, so it fails the same check as a wrong type.
    const QJsonValue value = m_object.value(key);
    if (!value.isString())
        invalid();
    return value.toString();
}

std::optional<QString> BodyReader::optionalText(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    // An explicit null counts as absent; a number such as 5 is still refused.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        invalid();
    return value.toString();
}

double BodyReader::number(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isDouble())
        invalid();
    return value.toDouble();
}

QString BodyReader::id(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isString())
        return value.toString();
    // 42 becomes "42"; a number that wholeNumber turns down falls through to the refusal.
    if (value.isDouble()) {
        if (const auto whole = wholeNumber(value.toDouble()))
            return QString::number(*whole);
    }
    invalid();
}

QJsonObject BodyReader::object(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isObject())
        invalid();
    return value.toObject();
}

bool BodyReader::has(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}
