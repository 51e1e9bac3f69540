import QtQuick

// The keyboard-focus ring: 2 px in the accent colour, 2 px outside its parent's edge. The
// control decides when it is `shown` (keyboard focus only, never after a mouse click).
Rectangle {
    property bool shown: false

    objectName: "focusOutline"
    anchors.fill: parent
    anchors.margins: -(Theme.focusOffset + Theme.focusWidth)
    color: "transparent"
    border.width: Theme.focusWidth
    border.color: Theme.accent
    visible: shown
}
