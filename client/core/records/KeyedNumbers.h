#pragma once

#include "JsonNode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <type_traits>

// A JSON object of key → number that keeps the server's key order; views list the
// entries in that order. A missing key reads as 0.
template<typename Number> class KeyedNumbers
{
public:
    struct Entry {
        QString key;
        Number value{};
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    KeyedNumbers() = default;
    KeyedNumbers(std::initializer_list<Entry> entries)
        : m_entries(entries)
    {
    }

    // A value that is not a number reads as 0; anything but an object reads as empty.
    static KeyedNumbers fromJson(const JsonNode &node)
    {
        KeyedNumbers result;
        const QStringList keys = node.keys();
        result.m_entries.reserve(keys.size());
        for (const QString &key : keys) {
            const JsonNode value = node[key];
            if constexpr (std::is_integral_v<Number>)
                result.m_entries.append({key, static_cast<Number>(value.toWhole())});
            else
                result.m_entries.append({key, static_cast<Number>(value.toNumber())});
        }
        return result;
    }

    Number value(const QString &key) const
    {
        const auto it = find(key);
        return it == m_entries.cend() ? Number{} : it->value;
    }
    bool contains(const QString &key) const { return find(key) != m_entries.cend(); }
    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList keys() const
    {
        QStringList result;
        result.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            result.append(entry.key);
        return result;
    }

    friend bool operator==(const KeyedNumbers &, const KeyedNumbers &) = default;

private:
    auto find(const QString &key) const
    {
        return std::find_if(m_entries.cbegin(), m_entries.cend(),
                            [&key](const Entry &entry) { return entry.key == key; });
    }

    QList<Entry> m_entries;
};

// Essence id → whole amount.
using EssenceAmounts = KeyedNumbers<qint64>;
// Stat key ("hp", "attack", "magic", "defense", "speed") → value.
using StatValues = KeyedNumbers<double>;

// Reads every element of a JSON array as a T; anything but an array reads as empty.
template<typename T> QList<T> readList(const JsonNode &node)
{
    QList<T> result;
    const QList<JsonNode> elements = node.elements();
    result.reserve(elements.size());
    for (const JsonNode &element : elements)
        result.append(T::fromJson(element));
    return result;
}
