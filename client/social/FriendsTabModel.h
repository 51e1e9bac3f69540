#pragma once

#include <QObject>
#include <QtQmlIntegration>

class FriendsTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
};
