/*
 * Reads a JSON answer into nodes that pair a Qt value with a JSON Pointer and a shared holder of
 * the original text. A parsed object or array becomes the root, and each container reached from it
 * gets its parent's pointer plus one token. Asking a node for its keys looks that pointer up in a
 * table that the first such lookup fills by scanning the text. The scan and the nodes must
 * therefore build pointers alike, and both escape keys with the same helper. Indented output
 * follows the text's key order, while compact output is left to Qt.
 */
#include "JsonNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString escapePointerToken(QString token)
{
    // The tilde has to go first: "a/b~c" becomes "a~1b~0c". In the other order the tilde of a
    // fresh "~1" would be escaped again, giving "~01".
    return token.replace(u'~', u"~0"_s).replace(u'/', u"~1"_s);
}

// Moves `pos` from the opening quote of a string literal past its closing quote and tells
// whether the literal holds escapes.
bool skipString(const QByteArray &json, qsizetype &pos)
{
    bool escaped = false;
    const char *data = json.constData();
    const qsizetype size = json.size();
    for (++pos; pos < size; ++pos) {
        if (data[pos] == '\\') {
            escaped = true;
            ++pos;
        } else if (data[pos] == '"') {
            break;
        }
    }
    ++pos;
    return escaped;
}

// The text of the string literal json[start, end), quotes included.
QString decodeString(const QByteArray &json, qsizetype start, qsizetype end, bool escaped)
{
    if (!escaped)
        return QString::fromUtf8(json.constData() + start + 1, end - start - 2);
    // Qt's own parser resolves the escapes; the brackets are there because it wants a container at
    // the top.
    const QByteArray literal = '[' + json.mid(start, end - start) + ']';
    return QJsonDocument::fromJson(literal).array().at(0).toString();
}

// One container that is still open during the scan. `expectsKey` is true after the opening brace
// and after each comma, which tells a key from a string value; `index` counts the commas of an
// array and so numbers its current element.
struct Frame {
    bool isObject = false;
    QString pointer;
    qsizetype index = 0;
    bool expectsKey = true;
    QString lastKey;
    QStringList keys;

    QString childPointer() const
    {
        return pointer + u'/' + (isObject ? escapePointerToken(lastKey) : QString::number(index));
    }
};

} // namespace

JsonKeyOrder::JsonKeyOrder(QByteArray json)
    : m_json(std::move(json))
{
}

QStringList JsonKeyOrder::keysAt(const QString &pointer) const
{
    // The table is written only inside this call and merely read afterwards, which is what lets
    // several threads ask at once.
    std::call_once(m_scanned, [this] { scan(); });
    return m_keys.value(pointer);
}

void JsonKeyOrder::scan() const
{
    const QByteArray &json = m_json;
    QList<Frame> stack;
    for (qsizetype pos = 0; pos < json.size();) {
        const char c = json.at(pos);
        switch (c) {
        case '"': {
            const qsizetype start = pos;
            const bool escaped = skipString(json, pos);
            // Only keys are decoded; string values are skipped.
            if (!stack.isEmpty() && stack.last().isObject && stack.last().expectsKey) {
                Frame &top = stack.last();
                top.expectsKey = false;
                QString key = decodeString(json, start, pos, escaped);
                // A repeated key keeps its first place and is listed once, but still becomes
                // `lastKey`, since the value that follows belongs to it.
                if (!top.keys.contains(key))
                    top.keys.append(key);
                top.lastKey = std::move(key);
            }
            // `pos` already stands behind the closing quote, so the increment below the switch
            // must not run. Brackets and commas inside strings never reach the switch either.
            continue;
        }
        case '{':
        case '[': {
            Frame frame;
            frame.isObject = c == '{';
            // Taken on opening, while the parent's last key or index still names this container.
            // In {"a":[5,{"x":1,"y":2}]} the inner object gets "/a/1".
            frame.pointer = stack.isEmpty() ? QString() : stack.last().childPointer();
            stack.append(std::move(frame));
            break;
        }
        case '}':
        case ']':
            // Only maps with more than one key have an order worth keeping.
            if (!stack.isEmpty()) {
                Frame frame = stack.takeLast();
                if (frame.isObject && frame.keys.size() > 1)
                    m_keys.insert(frame.pointer, frame.keys);
            }
            break;
        case ',':
            if (!stack.isEmpty()) {
                Frame &top = stack.last();
                if (top.isObject)
                    top.expectsKey = true;
                else
                    ++top.index;
            }
            break;
        default:
            break;
        }
        ++pos;
    }
}

JsonNode::JsonNode(QJsonValue value)
    : m_value(std::move(value))
{
}

JsonNode::JsonNode(QJsonValue value, std::shared_ptr<const JsonKeyOrder> order, QString pointer)
    : m_value(std::move(value))
    , m_order(std::move(order))
    , m_pointer(std::move(pointer))
{
}

JsonNode JsonNode::parse(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error == QJsonParseError::NoError && !document.isNull()) {
        QJsonValue root
            = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        return JsonNode(std::move(root), std::make_shared<const JsonKeyOrder>(json), QString());
    }
    // QJsonDocument reads only an object or an array at the top, but a body may be any JSON
    // value (a string, a number, true, null): read it as the one element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + json + ']', &error);
    // The size check turns away an empty body, which gives [], and a text such as 1,2, which would
    // pass as two elements.
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return JsonNode(wrapped.array().at(0));
    return JsonNode(QJsonObject());
}

JsonNode JsonNode::child(QJsonValue value, const QString &token) const
{
    // Only containers can hold an object whose key order someone may ask for.
    if (!m_order || !(value.isObject() || value.isArray()))
        return JsonNode(std::move(value));
    return JsonNode(std::move(value), m_order, m_pointer + u'/' + token);
}

JsonNode JsonNode::operator[](const QString &key) const
{
    if (!m_value.isObject())
        return {};
    // An absent key gives an undefined value, so chained lookups through it simply stay missing.
    return child(m_value.toObject().value(key), escapePointerToken(key));
}

QList<JsonNode> JsonNode::elements() const
{
    QList<JsonNode> result;
    if (!m_value.isArray())
        return result;
    const QJsonArray array = m_value.toArray();
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        result.append(child(array.at(i), QString::number(i)));
    return result;
}

QStringList JsonNode::keys() const
{
    if (!m_value.isObject())
        return {};
    const QJsonObject object = m_value.toObject();
    if (m_order) {
        QStringList ordered = m_order->keysAt(m_pointer);
        // Objects with a single key are not in the table and give an empty list here; the sizes
        // then differ and Qt's keys are used, which for one key is the same order.
        if (ordered.size() == object.size())
            return ordered;
    }
    return object.keys();
}

QString JsonNode::toText(const QString &fallback) const
{
    return m_value.isString() ? m_value.toString() : fallback;
}

double JsonNode::toNumber(double fallback) const
{
    return m_value.isDouble() ? m_value.toDouble() : fallback;
}

qint64 JsonNode::toWhole(qint64 fallback) const
{
    if (!m_value.isDouble())
        return fallback;
    const QVariant exact = m_value.toVariant();
    // Whole numbers that Qt holds as 64-bit integers are returned untouched; through a double,
    // 9007199254740993 would turn into 9007199254740992.
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double rounded = std::round(m_value.toDouble());
    // As a double the largest qint64 rounds up to 2^63, which no longer fits, hence `>=` below:
    // casting such a value would be undefined. Fractions round half away from zero, 2.5 to 3 and
    // -2.5 to -3.
    constexpr auto limit = static_cast<double>(std::numeric_limits<qint64>::max());
    if (!std::isfinite(rounded) || std::abs(rounded) >= limit)
        return fallback;
    return static_cast<qint64>(rounded);
}

bool JsonNode::toBool(bool fallback) const
{
    return m_value.isBool() ? m_value.toBool() : fallback;
}

QJsonValue JsonNode::toId() const
{
    if (m_value.isString() || m_value.isDouble())
        return m_value;
    return QJsonValue(QJsonValue::Null);
}

QString JsonNode::toDisplayText() const
{
    if (m_value.isString())
        return m_value.toString();
    return QString::fromUtf8(toCompactJson());
}

QByteArray JsonNode::toIndentedJson() const
{
    QByteArray out;
    writeIndented(out, 0);
    return out;
}

// Writes the value from the current position on; the caller has already put the indent or the key
// before it. `depth` is the level of the closing bracket, and the contents stand one level deeper.
void JsonNode::writeIndented(QByteArray &out, int depth) const
{
    const QByteArray inner(qsizetype(depth + 1) * 2, ' ');
    const QByteArray closing(qsizetype(depth) * 2, ' ');
    if (m_value.isObject()) {
        const QStringList names = keys();
        if (names.isEmpty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (qsizetype i = 0; i < names.size(); ++i) {
            out += inner;
            // The key is written as a JSON string of its own, so quotes and control characters in
            // it come out escaped.
            out += JsonNode(names.at(i)).toCompactJson();
            out += ": ";
            (*this)[names.at(i)].writeIndented(out, depth + 1);
            out += i + 1 < names.size() ? ",\n" : "\n";
        }
        out += closing + '}';
    } else if (m_value.isArray()) {
        const QList<JsonNode> items = elements();
        if (items.isEmpty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (qsizetype i = 0; i < items.size(); ++i) {
            out += inner;
            items.at(i).writeIndented(out, depth + 1);
            out += i + 1 < items.size() ? ",\n" : "\n";
        }
        out += closing + ']';
    } else {
        out += toCompactJson();
    }
}

QByteArray JsonNode::toCompactJson() const
{
    // Qt writes one scalar as JSON only inside a container; the brackets come off again.
    if (m_value.isUndefined())
        return "null";
    // The number 7 becomes [7] and then 7 again. An object written this way has its keys in Qt's
    // sorted order.
    const QByteArray array = QJsonDocument(QJsonArray{m_value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
