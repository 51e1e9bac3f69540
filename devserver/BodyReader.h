#pragma once

#include "Wire.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON object of a request body, read strictly: a body that is not an object, a
// missing required field or a field of the wrong type is `invalid_request`. Rules that
// need finer codes (an amount that is a number but not a whole positive one) ask for the
// plain number and judge it themselves.
class BodyReader
{
public:
    // An empty body reads as an empty object; anything else must be a JSON object.
    static BodyReader parse(const QByteArray &body);
    explicit BodyReader(QJsonObject object);

    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    double number(const QString &key) const;
    // A string or a number, as identifiers come.
    QString id(const QString &key) const;
    QJsonObject object(const QString &key) const;
    bool has(const QString &key) const;

    const QJsonObject &json() const { return m_object; }

private:
    QJsonObject m_object;
};
