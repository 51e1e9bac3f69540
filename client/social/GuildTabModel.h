#pragma once

#include <QObject>
#include <QtQmlIntegration>

class GuildTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
};
