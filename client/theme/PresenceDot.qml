import QtQuick

// The 10 px online marker: good colour when `on`, border colour otherwise. Decoration only;
// the row's text says the same for assistive technology.
Rectangle {
    property bool on: false

    implicitWidth: Theme.dotSize
    implicitHeight: Theme.dotSize
    color: on ? Theme.good : Theme.border
    Accessible.ignored: true
}
