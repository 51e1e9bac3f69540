import QtQuick
import QtQuick.Templates as T
import Vantorel.Theme

// One row of a list (friends, members, requests, bookings): page background, 1 px border.
// Its children are laid out like a FormRow but spread to both ends, typically a Who group
// at the left and an Actions group at the right; on a narrow row the second wraps below.
// A row takes the focus itself, read by its name and description; its list is one stop of
// the Tab order, moved through by the arrow keys (ListFocus on the list's Repeater or view).
T.Control {
    id: control

    default property alias content: row.data

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: Theme.thinBorder + Theme.listRowPaddingV
    bottomPadding: Theme.thinBorder + Theme.listRowPaddingV
    leftPadding: Theme.thinBorder + Theme.listRowPaddingH
    rightPadding: Theme.thinBorder + Theme.listRowPaddingH
    spacing: Theme.rowSpacing
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.ListItem
    // Qt's controls put back a role of their own once assistive technology listens.
    Accessible.onRoleChanged: Accessible.role = Accessible.ListItem

    contentItem: FlexRow {
        id: row
        spacing: control.spacing
        justify: FlexRow.SpaceBetween
    }

    background: Rectangle {
        color: Theme.bg
        // The keyboard focus: a frame as wide as a focus ring, in the accent colour; no item of
        // its own, which every row of a long list would carry through a scroll.
        border.width: control.visualFocus ? Theme.focusWidth : Theme.thinBorder
        border.color: control.visualFocus ? Theme.accent : Theme.border
    }
}
