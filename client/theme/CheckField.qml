import QtQuick
import QtQuick.Templates as T
import Vantorel.Theme

// A checkbox with its text beside it (weight 500): a 16 px box on the page background with a
// 2 px border and a gold mark when checked. The box stays at the top of the text, 4 px lower,
// however many lines the text wraps to.
//
// A view binds `checked` to its model and writes back in onCheckedUpdated, never in
// onToggled: assistive technology ticks the box without `toggled`. checkedUpdated follows
// every change of `checked`; writing the same value back changes nothing.
T.CheckBox {
    id: control

    signal checkedUpdated()

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 0
    spacing: 10
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    font.weight: Font.Medium
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.name: text
    onCheckedChanged: checkedUpdated()

    indicator: Rectangle {
        implicitWidth: 16
        implicitHeight: 16
        x: control.leftPadding
        y: control.topPadding + 4
        color: Theme.bg
        border.width: Theme.borderWidth
        border.color: control.down ? Theme.accent : Theme.border

        // A pixel tick of 2 px blocks, given as [column, row] on the 6 × 6 inner grid.
        Repeater {
            model: [[5, 1], [4, 2], [5, 2], [0, 3], [3, 3], [4, 3], [0, 4], [1, 4], [2, 4],
                [3, 4], [1, 5], [2, 5]]
            Rectangle {
                required property var modelData
                x: 2 + 2 * modelData[0]
                y: 2 + 2 * modelData[1] - 1
                width: 2
                height: 2
                color: Theme.gold
                visible: control.checkState === Qt.Checked
            }
        }
        Rectangle {
            x: 4
            y: 7
            width: 8
            height: 2
            color: Theme.gold
            visible: control.checkState === Qt.PartiallyChecked
        }
        FocusOutline {
            shown: control.visualFocus
        }
    }

    contentItem: BodyText {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: Theme.text
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    DisabledCursor {
        control: control
    }
}
