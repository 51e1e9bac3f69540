#pragma once

#include <QString>
#include <QStringView>

#include <QCoro/QCoroTask>

class HostBridge;

// Whether `url` begins with "http://" or "https://", in any case.
bool isWebAddress(QStringView url);

// The address of one of the server's public pages ("datenschutz.html", …) below its
// `publicUrl`; an empty text when the server has no public pages.
QString publicPageLink(QString publicUrl, QStringView page);

// Opens a web address in the user's browser through the host. Any other address, or none,
// is refused silently and completes at once. A failure of the host's opener is thrown as
// HostError for the caller to show.
QCoro::Task<> openExternal(HostBridge &host, QString url);
