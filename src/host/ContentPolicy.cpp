#include "ContentPolicy.h"

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace ContentPolicy {

namespace {

class GuardedNetworkAccessManager final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *body) override
    {
        if (operation == GetOperation && isPermittedContent(request.url()))
            return QNetworkAccessManager::createRequest(operation, request, body);
        // An address of no known scheme fails at once, without touching the network.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(u"refused:"_s));
        return QNetworkAccessManager::createRequest(GetOperation, refused, nullptr);
    }
};

} // namespace

bool isPermittedContent(const QUrl &address)
{
    const QString scheme = address.scheme();
    if (scheme == "qrc"_L1 || scheme == "data"_L1)
        return true;
    return scheme == "https"_L1 && address.host() == "ddragon.leagueoflegends.com"_L1
        && address.port(443) == 443 && address.userInfo().isEmpty();
}

bool isPermittedCode(const QUrl &address)
{
    // file: holds only Qt's own modules: every file of this program is compiled in.
    return address.scheme() == "qrc"_L1 || address.scheme() == "file"_L1;
}

QUrl Interceptor::intercept(const QUrl &address, DataType type)
{
    if (address.isEmpty())
        return address;
    const bool permitted = type == UrlString ? isPermittedContent(address) || address.isRelative()
                                             : isPermittedCode(address);
    return permitted ? address : QUrl();
}

QNetworkAccessManager *NetworkFactory::create(QObject *parent)
{
    auto *manager = new GuardedNetworkAccessManager(parent);
    // A redirect would be followed without passing the policy again.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

} // namespace ContentPolicy
