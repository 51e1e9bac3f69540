// The building of request addresses from outside values. Byte 0 picks an endpoint, byte 1 the
// kind of value and the base address; the rest is the value: an id as text, an id as the JSON
// text of a server's answer, or a query value. The invariant: no value changes the address
// outside its own path segment (or its own query value), and that segment reads back as the
// value.
#include "ApiError.h"
#include "ApiPaths.h"
#include "FuzzCheck.h"
#include "JsonNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Endpoint paths with an id: in the middle, at the end, and after a hyphenated segment.
const std::array<QString, 5> &patterns()
{
    static const std::array<QString, 5> all{
        u"/v1/me/items/%1/upgrade"_s,      u"/v1/me/friends/%1"_s,       u"/v1/guilds/%1/join"_s,
        u"/v1/me/guild/members/%1/rank"_s, u"/v1/me/guild-invites/%1"_s,
    };
    return all;
}

// Base addresses as normalizeServerUrl gives them: with a port, with a path prefix.
const std::array<QString, 3> &bases()
{
    static const std::array<QString, 3> all{
        u"http://game.example:3000"_s,
        u"https://game.example/api"_s,
        u"http://[::1]:8080/vantorel/v2"_s,
    };
    return all;
}

// Text as it survives UTF-8, which is how it travels.
QString throughUtf8(const QString &text)
{
    return QString::fromUtf8(text.toUtf8());
}

// A query value as a URI component, byte by byte: letters, digits and -_.!~*'() stay.
QString encodedByHand(const QString &value)
{
    static const QByteArray kept = "-_.!~*'()"_ba;
    QString out;
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || kept.contains(byte))
            out += QChar(char16_t(c));
        else
            out += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

void checkSameServer(const QUrl &sent, const QUrl &base)
{
    FUZZ_CHECK(sent.isValid());
    FUZZ_CHECK(sent.scheme() == base.scheme());
    FUZZ_CHECK(sent.host() == base.host());
    FUZZ_CHECK(sent.port() == base.port());
    FUZZ_CHECK(sent.userInfo().isEmpty());
    FUZZ_CHECK(!sent.hasFragment());
}

void idInPath(const QString &base, const QString &pattern, const QJsonValue &id)
{
    const QString text = JsonNode(id).toDisplayText();
    QString path;
    try {
        path = pathWithId(pattern, id);
    } catch (const ApiError &refused) {
        // Only an id that cannot be a segment of its own is refused.
        FUZZ_CHECK(refused.code() == u"invalid_request"_s);
        FUZZ_CHECK(text.isEmpty() || text == u"."_s || text == u".."_s);
        return;
    }

    const QUrl baseUrl(base);
    const QUrl sent = requestUrl(base, path);
    checkSameServer(sent, baseUrl);
    FUZZ_CHECK(!sent.hasQuery());

    const QStringList segments = sent.path(QUrl::FullyEncoded).split(u'/');
    const QStringList expected = (baseUrl.path(QUrl::FullyEncoded) + pattern).split(u'/');
    if (segments.size() != expected.size()) {
        fuzz::show("path", sent.path(QUrl::FullyEncoded));
        FUZZ_CHECK(segments.size() == expected.size());
    }
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (expected.at(i) != u"%1"_s) {
            FUZZ_CHECK(segments.at(i) == expected.at(i));
            continue;
        }
        // A segment of its own: never empty or a dot segment, which URL handling, servers
        // and proxies resolve or merge away, and it reads back as the id.
        const QString &segment = segments.at(i);
        if (segment.isEmpty() || segment == u"."_s || segment == u".."_s) {
            fuzz::show("path", sent.path(QUrl::FullyEncoded));
            FUZZ_CHECK(!segment.isEmpty() && segment != u"."_s && segment != u".."_s);
        }
        FUZZ_CHECK(QUrl::fromPercentEncoding(segment.toLatin1()) == throughUtf8(text));
    }
}

void queryInPath(const QString &base, const QString &value)
{
    const QUrl baseUrl(base);
    const QUrl sent = requestUrl(base, u"/v1/guilds?query="_s + queryValue(value));
    checkSameServer(sent, baseUrl);
    FUZZ_CHECK(sent.path() == baseUrl.path() + u"/v1/guilds"_s);
    const QString query = sent.query(QUrl::FullyEncoded);
    FUZZ_CHECK(query == u"query="_s + encodedByHand(value));
    FUZZ_CHECK(QUrl::fromPercentEncoding(query.mid(6).toLatin1()) == throughUtf8(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QString &pattern = patterns()[data[0] % patterns().size()];
    const QString &base = bases()[(data[1] / 3) % bases().size()];
    const QByteArray rest = fuzz::bytes(data + 2, size - 2);

    switch (data[1] % 3) {
    case 0:
        idInPath(base, pattern, QJsonValue(QString::fromUtf8(rest)));
        break;
    case 1: {
        // An id as a server sends it: the first element of a JSON array.
        const QJsonDocument document = QJsonDocument::fromJson('[' + rest + ']');
        idInPath(base, pattern, JsonNode(document.array().at(0)).toId());
        break;
    }
    default:
        queryInPath(base, QString::fromUtf8(rest));
        break;
    }
    return 0;
}
