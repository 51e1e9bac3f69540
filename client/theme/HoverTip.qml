import QtQuick
import QtQuick.Templates as T

// A tooltip in the theme's look over its parent, shown while the pointer rests on it or the
// parent has keyboard focus. Screen readers get the same text as the parent's description.
Item {
    id: area

    property string text

    anchors.fill: parent

    HoverHandler {
        id: hover
    }

    // Built only while it is wanted: a list of cards would otherwise build a tip for every
    // card that scrolls into sight, and almost none of them is ever shown.
    Loader {
        anchors.fill: parent
        active: (hover.hovered || area.parent.activeFocus) && area.text !== ""

        sourceComponent: T.ToolTip {
            id: tip

            visible: true
            delay: 500
            y: area.height + 6
            padding: 8
            text: area.text

            contentItem: BodyText {
                text: tip.text
                small: true
                wrapMode: Text.Wrap
            }
            background: Rectangle {
                color: Theme.panel
                border.width: Theme.thinBorder
                border.color: Theme.border
            }
        }
    }
}
