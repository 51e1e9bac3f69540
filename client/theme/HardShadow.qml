import QtQuick

// A hard, unblurred drop shadow `offset` pixels to the lower right of its parent. Drawn as
// two strips beside the parent rather than one rectangle under it, so that a translucent
// control does not show its shadow through its face.
Item {
    property int offset: Theme.panelShadow
    property color color: Theme.shadow

    objectName: "hardShadow"

    anchors.fill: parent

    Rectangle {
        x: parent.width
        y: parent.offset
        width: parent.offset
        height: parent.height
        color: parent.color
    }
    Rectangle {
        x: parent.offset
        y: parent.height
        width: parent.width - parent.offset
        height: parent.offset
        color: parent.color
    }
}
