#pragma once

class QSslConfiguration;

// The TLS side of a local test server for https://localhost and https://127.0.0.1.
QSslConfiguration testServerTls();
// Makes this process's requests trust that server, as a certificate authority of the system
// would.
void trustTestCertificate();
