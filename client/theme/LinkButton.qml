import QtQuick
import QtQuick.Templates as T
import Vantorel.Theme

// A button that reads like a text link: accent colour, underlined, no frame or padding. Its
// size is the body size unless the surrounding text sets another through `font.pixelSize`.
T.AbstractButton {
    id: control

    // The fine-print size, for a line of links under other text.
    property bool small: false

    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    padding: 0
    font.family: Theme.bodyFamily
    font.pixelSize: small ? Theme.smallSize : Theme.fontSize
    font.underline: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    // Qt's controls put back a role of their own once assistive technology listens.
    Accessible.onRoleChanged: Accessible.role = Accessible.Link
    Accessible.name: text

    contentItem: BodyText {
        text: control.text
        font: control.font
        color: Theme.accent
        wrapMode: Text.NoWrap
    }
    background: Item {
        FocusOutline {
            shown: control.visualFocus
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
    DisabledCursor {
        control: control
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
