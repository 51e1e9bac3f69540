#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// The window's keyboard shortcuts as assistive technology announces them, in the accessible
// description of the tab or button they act like ("Strg+2"). Views read them from QML as
// ShortcutNames.escape and so on.
class ShortcutNames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString escape READ escape CONSTANT)
    // For the tab row: the keys that act on the whole window.
    Q_PROPERTY(QString windowKeys READ windowKeys CONSTANT)

public:
    using QObject::QObject;

    // The key of the main screen's tab at `index` (0 to 3): "Strg+1" … "Strg+4".
    static QString tab(int index);
    // Closes a form, disarms a two-click button.
    static QString escape();
    static QString windowKeys();
};
