import QtQuick
import QtQuick.Templates as T
import Vantorel.Theme

// One button of a tab row. The current one has the accent face, dark text and a near-black
// border and is announced as selected; the others sit on the panel colour. Otherwise it is a
// push button: it has the hard shadow and sinks into it while held down, and is half
// transparent while disabled. Space and Enter both choose it. Announced as a page tab, for a
// row announced as a page tab list.
T.AbstractButton {
    id: control

    property bool current: false
    readonly property int sink: down && enabled ? Theme.pressOffset : 0

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: Theme.borderWidth + Theme.buttonPaddingV
    bottomPadding: Theme.borderWidth + Theme.buttonPaddingV
    leftPadding: Theme.borderWidth + Theme.buttonPaddingH
    rightPadding: Theme.borderWidth + Theme.buttonPaddingH
    focusPolicy: Qt.StrongFocus
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    font.weight: Font.Bold
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.role: Accessible.PageTab
    // Qt's controls put back a role of their own once assistive technology listens.
    Accessible.onRoleChanged: Accessible.role = Accessible.PageTab
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: current
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.current ? Theme.goldText : Theme.text
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.linePixels(font.pixelSize, Theme.lineHeight)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        transform: Translate {
            x: control.sink
            y: control.sink
        }
    }

    background: ButtonFace {
        control: control
        sink: control.sink
        color: control.current ? Theme.accent : Theme.panel
        border.color: control.current ? Theme.shadow : Theme.border
    }
    DisabledCursor {
        control: control
    }
}
