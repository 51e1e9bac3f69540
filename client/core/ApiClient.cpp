#include "ApiClient.h"

#include "ApiError.h"
#include "ApiPaths.h"
#include "ServerUrl.h"

#include <QCoreApplication>
#include <QFuture>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The program's one manager. Requests still running when it goes, as the program ends, are
// aborted first: whoever awaits them then ends with "no answer" instead of waiting for good,
// where Qt would only delete them.
class ProgramNetworkAccess final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // This has to happen in the derived destructor: the replies are child objects, and the base
    // destructors would delete them before anything could be aborted.
    ~ProgramNetworkAccess() override
    {
        // The list is a copy, so coroutines woken by abort cannot disturb the loop. Replies they
        // let go of are only marked by DeleteLater, so the remaining pointers stay valid.
        const auto running = findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
        for (QNetworkReply *reply : running)
            reply->abort();
    }
};

QPointer<QNetworkAccessManager> &programManager()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Ends the manager while the application still exists. As a child of the application it
// would go only after the application is gone, and its HTTP thread, still delivering events
// until the manager stops it, would then reach for an application that no longer exists.
void endNetworkAccess()
{
    delete programManager().data();
}

// One manager for the whole program, set up once: system proxy, redirects handed to the
// request that meets them (ApiClient::request follows them itself), and certificate checks
// that nothing skips.
QNetworkAccessManager *networkAccess()
{
    QPointer<QNetworkAccessManager> &manager = programManager();
    if (!manager) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        manager = new ProgramNetworkAccess;
        qAddPostRoutine(endNetworkAccess);
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setAutoDeleteReplies(false);
    }
    return manager;
}

// The body of a request that changes something, readable once. Qt's HTTP stack quietly
// sends a request again when the connection drops before the answer starts; it cannot do
// that with a body it is unable to rewind, so a claim, trade or upgrade never happens twice.
class OneShotBody : public QIODevice
{
public:
    // The device is opened here because Qt reads an upload only from a device that is already
    // open.
    OneShotBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }

    // Sequential means no seeking. Together with the refused reset this is what keeps Qt from
    // rewinding the body for a second attempt.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        // The base class counts bytes it has already pulled into its own buffer. With 10 bytes of
        // data and 4 of them buffered but not yet consumed, this gives 6 + 4 = 10.
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    // Hands out the next piece and moves m_read forward, which is never set back. A 10 byte body
    // read with maxSize 4 comes as 4, 4 and 2 bytes, then 0.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_data.size()) - m_read);
        std::copy_n(m_data.constData() + m_read, count, data);
        m_read += count;
        return count;
    }
    // QIODevice demands an override; the device is opened read-only, so writing just fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

// Redirects are followed here, not by Qt: Qt would send the token along to any host that a
// redirect names, and cannot send again a body that it is unable to rewind (OneShotBody).
// Like a browser's request function, at most 20 in a row.
constexpr int MaxRedirects = 20;

// Only statuses that name a new place for the same request count. A 304, for example, is not among
// them and ends as an error in ApiClient::request.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The method after a redirect, as a browser does it: 303 asks for a GET (a HEAD stays one),
// and so do 301 and 302 after a POST; everything else repeats the request as it was.
bool redirectKeepsTheRequest(int status, const QByteArray &method)
{
    // A 303 after a POST gives false and so becomes a GET. A HEAD gives true and stays a HEAD.
    if (status == 303)
        return method == "HEAD";
    if (status == 301 || status == 302)
        return method != "POST";
    // 307 and 308 end here for every method, so a POST is sent again with its body. A PUT answered
    // with 302 has already been kept above.
    return true;
}

// Decides in send whether the request goes out with a OneShotBody. GET and HEAD may be repeated by
// Qt without harm, so they go without one.
bool changesSomething(const QByteArray &method)
{
    return method != "GET" && method != "HEAD";
}

// A reply is often released by code that its own finished signal has woken. Deleting it on the
// spot would destroy an object that is still emitting, so deletion waits for the event loop.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// An empty displayName leaves the key out altogether instead of sending an empty string.
QJsonObject accountBody(const QString &gameName, const QString &tagLine, const QString &displayName)
{
    QJsonObject body{{u"gameName"_s, gameName}, {u"tagLine"_s, tagLine}};
    if (!displayName.isEmpty())
        body.insert(u"displayName"_s, displayName);
    return body;
}

// Sends one request: the token where there is one, a JSON body where there is one.
std::unique_ptr<QNetworkReply, DeleteLater> send(const QByteArray &method, const QUrl &url,
                                                 const std::optional<QByteArray> &body,
                                                 const QString &token)
{
    QNetworkRequest request(url);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
    // No cookie handling: the token is the whole session.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *sent = nullptr;
    if (changesSomething(method)) {
        // A changing request without a body still gets an upload device, with a stated length of
        // 0. Only the content type is left out then.
        const QByteArray payload = body.value_or(QByteArray());
        // Without this Qt would first copy the sequential device into a buffer of its own, which
        // it can rewind, and OneShotBody would lose its purpose. Unbuffered sequential uploads
        // need the length header set by hand.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        auto *upload = new OneShotBody(payload, nullptr);
        sent = networkAccess()->sendCustomRequest(request, method, upload);
        // Qt reads from the device while the request runs, so it must live as long as the reply.
        // The reply exists only now, which is why the parent is set afterwards.
        upload->setParent(sent);
    } else {
        sent = networkAccess()->sendCustomRequest(request, method);
    }
    return std::unique_ptr<QNetworkReply, DeleteLater>(sent);
}

// One answer as it came: its status, its body as text and where a redirect points.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray location;
};

// What a worker made of an answer body: the value, or what converting it threw.
template<class T> struct Converted {
    std::optional<T> value;
    std::exception_ptr failure;
};

// Reads an answer body and converts it into records, a long one on the global thread pool: a
// long list would otherwise hold up the interface while it is read. The awaiting coroutine
// resumes on its own thread, and what the conversion throws is thrown there.
template<class T, class Convert> QCoro::Task<T> convertOffThread(QByteArray body, Convert convert)
{
    // A short answer is read at once: handing it over would cost more than reading it.
    constexpr qsizetype ShortAnswer = 16 * 1024;
    if (body.size() < ShortAnswer)
        co_return convert(JsonNode::parse(body));

    // std::function wants a copyable task, and a promise is move-only.
    auto promise = std::make_shared<QPromise<Converted<T>>>();
    QFuture<Converted<T>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, body = std::move(body), convert]() {
        // The parsed answer goes only after the result is on its way: freeing a long one
        // takes a while.
        JsonNode answer;
        Converted<T> converted;
        try {
            answer = JsonNode::parse(body);
            converted.value.emplace(convert(answer));
        } catch (...) {
            converted.failure = std::current_exception();
        }
        promise->addResult(std::move(converted));
        promise->finish();
    });
    Converted<T> converted = co_await future;
    if (converted.failure)
        std::rethrow_exception(converted.failure);
    co_return std::move(*converted.value);
}

QCoro::Task<Answer> exchange(std::unique_ptr<QNetworkReply, DeleteLater> reply,
                             std::chrono::milliseconds timeLimit)
{
    // The limit covers the whole exchange, not only silence on the wire.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    limit.start(timeLimit);

    co_await reply.get();
    limit.stop();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        throw ApiError::network();

    // An answer cut short by the limit counts as an empty body.
    const bool cutShort = reply->error() == QNetworkReply::OperationCanceledError;
    co_return Answer{statusAttribute.toInt(), cutShort ? QByteArray() : reply->readAll(),
                     reply->rawHeader("Location")};
}

// What a request takes of its client, copied before the request first waits: the client may
// go away while its requests are in flight.
struct Endpoint {
    QString baseUrl;
    QString token;
    std::chrono::milliseconds timeLimit;
};

enum class Redirects {
    SameOrigin,
    // The server check, which sends no token, may also follow a plain address to https.
    MayUpgrade,
};

// The last answer of a request, after the redirects it followed.
struct Reached {
    Answer answer;
    bool upgraded = false; // an HttpsUpgrade was followed on the way
};

QCoro::Task<Reached> fetch(Endpoint endpoint, QByteArray method, QString path,
                           std::optional<QJsonObject> body, Redirects rule)
{
    QUrl url = requestUrl(endpoint.baseUrl, path);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s))
        throw ApiError::network();
    std::optional<QByteArray> payload;
    if (body)
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);

    const bool mayUpgrade = rule == Redirects::MayUpgrade && endpoint.token.isEmpty();
    bool upgraded = false;
    const auto deadline = std::chrono::steady_clock::now() + endpoint.timeLimit;
    for (int redirects = 0;; ++redirects) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw ApiError::network();
        Reached reached;
        reached.answer = co_await exchange(send(method, url, payload, endpoint.token), left);
        reached.upgraded = upgraded;
        const Answer &answer = reached.answer;
        if (!isRedirect(answer.status) || answer.location.isEmpty())
            co_return reached;

        const QUrl target = url.resolved(QUrl::fromEncoded(answer.location));
        const RedirectTarget where
            = target.isValid() ? redirectTarget(url, target) : RedirectTarget::Elsewhere;
        const bool follow = where == RedirectTarget::SameOrigin
            || (where == RedirectTarget::HttpsUpgrade && mayUpgrade && !upgraded);
        // Refused like a request that got no answer: it is not the server's verdict on the
        // token.
        if (redirects == MaxRedirects || !follow)
            throw ApiError::network();
        upgraded = upgraded || where == RedirectTarget::HttpsUpgrade;
        if (!redirectKeepsTheRequest(answer.status, method)) {
            method = "GET";
            payload.reset();
        }
        url = target;
    }
}

// The body of a 2xx answer; any other status is thrown as the server's error.
QByteArray successfulBody(const Answer &answer)
{
    if (answer.status < 200 || answer.status > 299) {
        const JsonNode error = JsonNode::parse(answer.body)[u"error"_s];
        throw ApiError(error.isMissing() ? QString::number(answer.status) : error.toDisplayText(),
                       answer.status);
    }
    return answer.body;
}

template<class Convert>
auto readAnswer(Endpoint endpoint, QByteArray method, QString path, std::optional<QJsonObject> body,
                Convert convert) -> QCoro::Task<std::invoke_result_t<Convert, const JsonNode &>>
{
    using Result = std::invoke_result_t<Convert, const JsonNode &>;
    const Reached reached = co_await fetch(std::move(endpoint), std::move(method), std::move(path),
                                           std::move(body), Redirects::SameOrigin);
    co_return co_await convertOffThread<Result>(successfulBody(reached.answer), std::move(convert));
}

} // namespace

// The address is not checked here; a bad one shows up as ApiError::network() on each request.
ApiClient::ApiClient(QString baseUrl, QString token, std::chrono::milliseconds timeLimit)
    : m_baseUrl(std::move(baseUrl))
    , m_token(std::move(token))
    , m_timeLimit(timeLimit)
{
}

// Keeps address and time limit and leaves this client untouched, so requests under the old token
// are not affected.
ApiClient ApiClient::withToken(QString token) const
{
    return ApiClient(m_baseUrl, std::move(token), m_timeLimit);
}

QCoro::Task<JsonNode> ApiClient::request(QByteArray method, QString path,
                                         std::optional<QJsonObject> body) const
{
    return read(std::move(method), std::move(path), std::move(body),
                [](JsonNode answer) { return answer; });
}

template<class Convert>
auto ApiClient::read(QByteArray method, QString path, std::optional<QJsonObject> body,
                     Convert convert) const
    -> QCoro::Task<std::invoke_result_t<Convert, const JsonNode &>>
{
    return readAnswer(Endpoint{m_baseUrl, m_token, m_timeLimit}, std::move(method), std::move(path),
                      std::move(body), std::move(convert));
}

QCoro::Task<ApiClient::CheckedServer> ApiClient::checkServer() const
{
    // Copied before the first wait: the client may be gone when the answer comes. Built
    // outside the co_await: GCC 12 miscompiles braced initialisers inside one.
    Endpoint endpoint{m_baseUrl, m_token, m_timeLimit};
    const QString baseUrl = m_baseUrl;
    const Reached reached = co_await fetch(std::move(endpoint), "GET", u"/health"_s, std::nullopt,
                                           Redirects::MayUpgrade);
    CheckedServer checked;
    checked.health = HealthInfo::fromJson(JsonNode::parse(successfulBody(reached.answer)));
    checked.baseUrl = reached.upgraded ? httpsAddress(baseUrl) : baseUrl;
    co_return checked;
}

QCoro::Task<HealthInfo> ApiClient::health() const
{
    co_return HealthInfo::fromJson(co_await request("GET", u"/health"_s));
}

QCoro::Task<ClassCatalog> ApiClient::classes() const
{
    co_return ClassCatalog::fromJson(co_await request("GET", u"/v1/content/classes"_s));
}

QCoro::Task<QList<EssenceKind>> ApiClient::essences() const
{
    const JsonNode body = co_await request("GET", u"/v1/content/essences"_s);
    co_return readList<EssenceKind>(body[u"essences"_s]);
}

// accountBody builds the object in a function of its own, which keeps the initializer list out of
// the co_await; see linkConfirm.
QCoro::Task<LinkResult> ApiClient::link(QString gameName, QString tagLine,
                                        QString displayName) const
{
    co_return LinkResult::fromJson(co_await request("POST", u"/v1/players/link"_s,
                                                    accountBody(gameName, tagLine, displayName)));
}

QCoro::Task<LinkChallenge> ApiClient::linkStart(QString gameName, QString tagLine,
                                                QString displayName) const
{
    co_return LinkChallenge::fromJson(co_await request(
        "POST", u"/v1/players/link/start"_s, accountBody(gameName, tagLine, displayName)));
}

QCoro::Task<LinkResult> ApiClient::linkConfirm(QJsonValue challengeId) const
{
    // Bodies are built before co_await: GCC 12 miscompiles initializer lists inside it.
    QJsonObject body{{u"challengeId"_s, challengeId}};
    co_return LinkResult::fromJson(
        co_await request("POST", u"/v1/players/link/confirm"_s, std::move(body)));
}

QCoro::Task<RsoStartResult> ApiClient::rsoStart() const
{
    co_return RsoStartResult::fromJson(co_await request("POST", u"/v1/auth/rso/start"_s));
}

// The state passes through queryValue first, because request appends the path as it stands.
QCoro::Task<RsoPollResult> ApiClient::rsoPoll(QString state) const
{
    co_return RsoPollResult::fromJson(
        co_await request("GET", u"/v1/auth/rso/poll?state="_s + queryValue(state)));
}

QCoro::Task<Me> ApiClient::me() const
{
    return read("GET", u"/v1/me"_s, std::nullopt, &Me::fromJson);
}

// Not a coroutine: it passes on the task of request, whose JSON the caller gets unconverted.
QCoro::Task<JsonNode> ApiClient::exportData() const
{
    return request("GET", u"/v1/me/export"_s);
}

QCoro::Task<JsonNode> ApiClient::deleteAccount() const
{
    return request("DELETE", u"/v1/me"_s);
}

// m_token stays as it is, so this client goes on sending the same token afterwards.
QCoro::Task<JsonNode> ApiClient::logout() const
{
    return request("POST", u"/v1/me/logout"_s);
}

// The initializer list may stand inside the call here, since this function has no co_await; see
// linkConfirm. A QJsonValue keeps its JSON type, so a numeric id is sent as a number.
QCoro::Task<JsonNode> ApiClient::setClass(QJsonValue classId) const
{
    return request("PUT", u"/v1/me/class"_s, QJsonObject{{u"classId"_s, classId}});
}

QCoro::Task<JsonNode> ApiClient::sync() const
{
    return request("POST", u"/v1/me/sync"_s);
}

QCoro::Task<QList<Grant>> ApiClient::grants() const
{
    return read("GET", u"/v1/me/grants"_s, std::nullopt,
                [](const JsonNode &body) { return readList<Grant>(body[u"grants"_s]); });
}

// The empty object is a body that is present: "{}" goes out with a JSON content type, whereas sync
// sends no content at all.
QCoro::Task<ClaimResult> ApiClient::claimAll() const
{
    co_return ClaimResult::fromJson(
        co_await request("POST", u"/v1/me/grants/claim"_s, QJsonObject()));
}

QCoro::Task<EquipmentCatalog> ApiClient::equipment() const
{
    return read("GET", u"/v1/content/equipment"_s, std::nullopt, &EquipmentCatalog::fromJson);
}

QCoro::Task<CharacterSheet> ApiClient::character() const
{
    return read("GET", u"/v1/me/character"_s, std::nullopt, &CharacterSheet::fromJson);
}

QCoro::Task<QList<Recipe>> ApiClient::recipes() const
{
    return read("GET", u"/v1/me/forge"_s, std::nullopt, [](const JsonNode &body) {
        const JsonNode recipes = body[u"recipes"_s];
        // Without its list the answer could not be read; an empty forge would be a wrong
        // answer.
        if (!recipes.value().isArray())
            throw ApiError(u"internal_error"_s, 200);
        return readList<Recipe>(recipes);
    });
}

QCoro::Task<JsonNode> ApiClient::craft(QJsonValue baseId, QString rarity) const
{
    return request("POST", u"/v1/me/forge/craft"_s,
                   QJsonObject{{u"baseId"_s, baseId}, {u"rarity"_s, rarity}});
}

// As a coroutine it also evaluates pathWithId inside the task, so an exception from there would
// reach the caller on awaiting, like a failed request.
QCoro::Task<JsonNode> ApiClient::upgradeItem(QJsonValue id) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/items/%1/upgrade"_s, id));
}

QCoro::Task<JsonNode> ApiClient::equip(QJsonValue id) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/items/%1/equip"_s, id));
}

QCoro::Task<JsonNode> ApiClient::unequip(QJsonValue id) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/items/%1/unequip"_s, id));
}

QCoro::Task<JsonNode> ApiClient::salvage(QJsonValue id) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/items/%1/salvage"_s, id));
}

QCoro::Task<FriendsOverview> ApiClient::friends() const
{
    return read("GET", u"/v1/me/friends"_s, std::nullopt, &FriendsOverview::fromJson);
}

QCoro::Task<StatusResult> ApiClient::addFriend(QString target) const
{
    QJsonObject body{{u"target"_s, target}};
    co_return StatusResult::fromJson(
        co_await request("POST", u"/v1/me/friends"_s, std::move(body)));
}

QCoro::Task<JsonNode> ApiClient::acceptFriend(QJsonValue id) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/friends/%1/accept"_s, id));
}

QCoro::Task<JsonNode> ApiClient::removeFriend(QJsonValue id) const
{
    co_return co_await request("DELETE", pathWithId(u"/v1/me/friends/%1"_s, id));
}

QCoro::Task<QList<GuildSummary>> ApiClient::guilds(QString query) const
{
    return read("GET", u"/v1/guilds?query="_s + queryValue(query), std::nullopt,
                [](const JsonNode &body) { return readList<GuildSummary>(body[u"guilds"_s]); });
}

QCoro::Task<JsonNode> ApiClient::createGuild(QString name, QString description,
                                             QString joinPolicy) const
{
    return request("POST", u"/v1/guilds"_s,
                   QJsonObject{{u"name"_s, name},
                               {u"description"_s, description},
                               {u"joinPolicy"_s, joinPolicy}});
}

QCoro::Task<StatusResult> ApiClient::joinGuild(QJsonValue id) const
{
    co_return StatusResult::fromJson(
        co_await request("POST", pathWithId(u"/v1/guilds/%1/join"_s, id)));
}

QCoro::Task<std::optional<Guild>> ApiClient::myGuild() const
{
    return read("GET", u"/v1/me/guild"_s, std::nullopt,
                [](const JsonNode &body) -> std::optional<Guild> {
                    const JsonNode guild = body[u"guild"_s];
                    if (!guild.isObject())
                        return std::nullopt;
                    return Guild::fromJson(guild);
                });
}

QCoro::Task<JsonNode> ApiClient::updateGuild(GuildChanges changes) const
{
    return request("PATCH", u"/v1/me/guild"_s, changes.toJson());
}

QCoro::Task<JsonNode> ApiClient::leaveGuild() const
{
    return request("POST", u"/v1/me/guild/leave"_s);
}

QCoro::Task<JsonNode> ApiClient::invite(QString target) const
{
    return request("POST", u"/v1/me/guild/invites"_s, QJsonObject{{u"target"_s, target}});
}

QCoro::Task<JsonNode> ApiClient::acceptRequest(QJsonValue playerId) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/guild/requests/%1/accept"_s, playerId));
}

QCoro::Task<JsonNode> ApiClient::declineRequest(QJsonValue playerId) const
{
    co_return co_await request("DELETE", pathWithId(u"/v1/me/guild/requests/%1"_s, playerId));
}

// The member is named in the path and only the rank travels in the body, which is built beforehand
// for the reason given in linkConfirm.
QCoro::Task<JsonNode> ApiClient::setRank(QJsonValue id, QString rank) const
{
    QJsonObject body{{u"rank"_s, rank}};
    co_return co_await request("POST", pathWithId(u"/v1/me/guild/members/%1/rank"_s, id),
                               std::move(body));
}

QCoro::Task<JsonNode> ApiClient::makeLeader(QJsonValue id) const
{
    co_return co_await request("POST", pathWithId(u"/v1/me/guild/members/%1/leader"_s, id));
}

QCoro::Task<JsonNode> ApiClient::kick(QJsonValue id) const
{
    co_return co_await request("DELETE", pathWithId(u"/v1/me/guild/members/%1"_s, id));
}

// The amount is passed on unchecked; zero or a negative number reaches the server as given.
QCoro::Task<JsonNode> ApiClient::donate(QString essence, qint64 amount) const
{
    return request("POST", u"/v1/me/guild/donate"_s,
                   QJsonObject{{u"essence"_s, essence}, {u"amount"_s, amount}});
}

QCoro::Task<GuildInvitesOverview> ApiClient::myInvites() const
{
    return read("GET", u"/v1/me/guild-invites"_s, std::nullopt, &GuildInvitesOverview::fromJson);
}

QCoro::Task<JsonNode> ApiClient::declineInvite(QJsonValue guildId) const
{
    co_return co_await request("DELETE", pathWithId(u"/v1/me/guild-invites/%1"_s, guildId));
}

// As in donate, nothing is checked here, not even whether both essences differ. The result comes
// from the server's answer alone.
QCoro::Task<TradeResult> ApiClient::trade(QString from, QString to, qint64 amount) const
{
    QJsonObject body{{u"from"_s, from}, {u"to"_s, to}, {u"amount"_s, amount}};
    co_return TradeResult::fromJson(
        co_await request("POST", u"/v1/me/essences/trade"_s, std::move(body)));
}
