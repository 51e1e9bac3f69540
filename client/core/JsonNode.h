#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// The order in which a JSON text lists the keys of each of its objects, addressed by
// JSON Pointer. QJsonObject sorts its keys; views that show a map in the server's order
// ask this instead. The text is scanned when first asked: most answers are read without
// asking, and scanning a long one takes as long as Qt's reading it.
class JsonKeyOrder
{
public:
    // `json` must be valid JSON text.
    explicit JsonKeyOrder(QByteArray json);

    // The keys of the object at `pointer` in text order, or an empty list if unknown. Safe
    // to ask from several threads at once.
    QStringList keysAt(const QString &pointer) const;

private:
    void scan() const;

    QByteArray m_json;
    mutable std::once_flag m_scanned;
    mutable QHash<QString, QStringList> m_keys;
};

// A read-only view of one value in a JSON answer, with lenient typed accessors:
// a missing, null or wrongly typed value yields the caller's default and never fails.
class JsonNode
{
public:
    JsonNode() = default;
    explicit JsonNode(QJsonValue value);

    // Reads an answer body: any JSON value, scalars included. Empty or invalid JSON gives an
    // empty object.
    static JsonNode parse(const QByteArray &json);

    const QJsonValue &value() const { return m_value; }
    bool isMissing() const { return m_value.isUndefined() || m_value.isNull(); }
    bool isObject() const { return m_value.isObject(); }

    // The member `key` of an object; a missing node for anything else.
    JsonNode operator[](const QString &key) const;
    // The elements of an array; empty for anything else.
    QList<JsonNode> elements() const;
    // The keys of an object, in the order of the text it was read from where known.
    QStringList keys() const;

    QString toText(const QString &fallback = {}) const;
    double toNumber(double fallback = 0) const;
    qint64 toWhole(qint64 fallback = 0) const;
    bool toBool(bool fallback = false) const;
    // A string or number exactly as received; null for anything else.
    QJsonValue toId() const;
    // Any value rendered as text: strings as they are, everything else as compact JSON.
    QString toDisplayText() const;
    // JSON text indented by two spaces per level, keys in the order of the text the node
    // was read from, as a browser's JSON.stringify(value, null, 2) writes it.
    QByteArray toIndentedJson() const;

private:
    JsonNode(QJsonValue value, std::shared_ptr<const JsonKeyOrder> order, QString pointer);
    JsonNode child(QJsonValue value, const QString &token) const;
    void writeIndented(QByteArray &out, int depth) const;
    // One value as compact JSON text.
    QByteArray toCompactJson() const;

    QJsonValue m_value = QJsonValue(QJsonValue::Undefined);
    std::shared_ptr<const JsonKeyOrder> m_order;
    QString m_pointer;
};
