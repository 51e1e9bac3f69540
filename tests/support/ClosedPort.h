#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// An address on 127.0.0.1 where nothing listens: a port is taken from the system and given
// back at once, so a connection there is refused.
inline QString closedServerUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
