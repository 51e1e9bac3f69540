#pragma once

#include <QObject>
#include <QtQmlIntegration>

// Placeholder: the two-click arming state of ConfirmButton.
class ConfirmArming : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
};
