#pragma once

#include <QNetworkAccessManager>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlNetworkAccessManagerFactory>
#include <QUrl>

// What the interface may load. Its own files come from the compiled-in resources; pictures
// may also come from data: addresses and from Riot's static-data image host. No code is ever
// loaded from the network. Server traffic does not pass through here: ApiClient has its own
// network access.
namespace ContentPolicy {

// For pictures and other content named by the interface.
bool isPermittedContent(const QUrl &address);
// For QML, JavaScript and qmldir files: the resources, and Qt's own installed modules.
bool isPermittedCode(const QUrl &address);

// Applies the policy to every address the QML engine resolves. A refused address becomes an
// empty one, which loads nothing.
class Interceptor final : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &address, DataType type) override;
};

// The engine's network access: refuses every request outside the policy before it is sent.
class NetworkFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

} // namespace ContentPolicy
