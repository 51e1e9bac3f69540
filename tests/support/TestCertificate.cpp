#include "TestCertificate.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace {

// A self-signed certificate for localhost and 127.0.0.1 (an EC P-256 key), valid from 2020 to
// 2120 so that no machine's clock falls outside it, made for the tests only with
// `openssl ca -selfsign` (subjectAltName DNS:localhost, IP:127.0.0.1; CA:TRUE).
// Its key protects nothing: only a test's own process trusts it (trustTestCertificate).
const char Certificate[] = R"(
-----BEGIN CERTIFICATE-----
MIIBZjCCAQ2gAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAlsb2NhbGhv
c3QwIBcNMjAwMTAxMDAwMDAwWhgPMjEyMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CWxvY2FsaG9zdDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABBfo6kZUGCKJLSO/
wdalU1iwqULsIqRGBICkIloKkvCUUVXIYeqvjCs/gOTwLl9RZAlwX3KYhd0hXGV3
6MeEkLOjTjBMMBoGA1UdEQQTMBGCCWxvY2FsaG9zdIcEfwAAATAPBgNVHRMBAf8E
BTADAQH/MB0GA1UdDgQWBBSViTVsuMj/97Y5sNRbgBUJyzEJFTAKBggqhkjOPQQD
AgNHADBEAiBC4QGKtIwR1TpX1MDf1uwAGL4tyaudwzysfl4k4JB0SAIgVr0qYn/4
oSteIbdb7xGKZ+NekfPKNOq88A1Yp+CYNNI=
-----END CERTIFICATE-----
)";

const char PrivateKey[] = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgnkLmvAcNok8CE3+r
XSdJPNed73jF6YV9dNoTjzjHWaShRANCAAQX6OpGVBgiiS0jv8HWpVNYsKlC7CKk
RgSApCJaCpLwlFFVyGHqr4wrP4Dk8C5fUWQJcF9ymIXdIVxld+jHhJCz
-----END PRIVATE KEY-----
)";

} // namespace

QSslConfiguration testServerTls()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(Certificate)));
    tls.setPrivateKey(QSslKey(QByteArray(PrivateKey), QSsl::Ec));
    return tls;
}

void trustTestCertificate()
{
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificate(QSslCertificate(QByteArray(Certificate)));
    QSslConfiguration::setDefaultConfiguration(trusted);
}
