import QtQuick
import QtQuick.Templates as T

// A button that reads like a text link: accent colour, underlined, no frame or padding.
T.AbstractButton {
    id: control

    // The fine-print size, for a line of links under other text.
    property bool small: false

    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    // Qt's controls put back a role of their own once assistive technology listens.
    Accessible.onRoleChanged: Accessible.role = Accessible.Link
    Accessible.name: text

    contentItem: BodyText {
        text: control.text
        small: control.small
        color: Theme.accent
        font.underline: true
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
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
