import QtQuick
import QtQuick.Templates as T

// The face of a push button: a 2 px frame over a 3 px hard shadow, with the focus ring and the
// pointing hand. While the button is held down it sinks 2 px into its shadow; a disabled
// button does not move. The button moves its label along by `sink`. Colours are the button's.
Rectangle {
    id: face

    required property T.AbstractButton control
    readonly property int sink: control.down && control.enabled ? Theme.pressOffset : 0

    objectName: "buttonFace"
    border.width: Theme.borderWidth
    transform: Translate {
        x: face.sink
        y: face.sink
    }

    HardShadow {
        // Shrinks by as much as the face moves, so the shadow's outer edge stays put.
        offset: Theme.buttonShadow - face.sink
    }
    FocusOutline {
        shown: face.control.visualFocus
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
