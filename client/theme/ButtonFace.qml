import QtQuick
import QtQuick.Templates as T

// The face of a push button: a 2 px frame over a 3 px hard shadow, with the focus ring and the
// pointing hand. The button tells how far it is pressed in (`sink`: 2 px while held down,
// never while disabled); the face moves that far into its shadow, and the button moves its
// label along. Colours are the button's; `fade` fades the shadow and the focus ring with them.
Rectangle {
    id: face

    required property T.AbstractButton control
    property int sink: 0
    property real fade: 1

    objectName: "buttonFace"
    border.width: Theme.borderWidth
    transform: Translate {
        x: face.sink
        y: face.sink
    }

    HardShadow {
        // Shrinks by as much as the face moves, so the shadow's outer edge stays put.
        offset: Theme.buttonShadow - face.sink
        color: Theme.faded(Theme.shadow, face.fade)
    }
    FocusOutline {
        shown: face.control.visualFocus
        border.color: Theme.faded(Theme.accent, face.fade)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
