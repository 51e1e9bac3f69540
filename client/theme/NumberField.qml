import QtQuick
import QtQuick.Templates as T

// A number field. Like a browser's number input it holds text, so that a view can tell an
// empty, odd or out-of-range entry from a valid one; `value` is NaN while the text is not a
// number. The arrow keys and the two small arrows step by `stepSize` on the grid that starts
// at `from`, never leaving [`from`, `to`]. A view hands the text to its model in
// onTextUpdated, as with TextInputField.
TextInputField {
    id: control

    property real from: -Infinity
    property real to: Infinity
    property real stepSize: 1
    readonly property real value: numberIn(text)

    // The number that `typed` reads as; NaN when it is none. A handler of textUpdated reads the
    // new text through this: it runs before `value` has followed the change.
    function numberIn(typed) {
        const trimmed = typed.trim().replace(",", ".")
        const number = trimmed === "" ? NaN : Number(trimmed)
        return isFinite(number) ? number : NaN
    }

    function stepBy(direction) {
        if (to < from || !(stepSize > 0))
            return
        const base = isFinite(from) ? from : 0
        let next
        if (isNaN(value)) {
            next = base
        } else {
            // Tolerance keeps a value already on the grid from being counted off it.
            const steps = (value - base) / stepSize
            next = base + (direction > 0 ? Math.floor(steps + 1e-9) + 1
                                         : Math.ceil(steps - 1e-9) - 1) * stepSize
        }
        if (next > to)
            next = base + Math.floor((to - base) / stepSize + 1e-9) * stepSize
        if (next < from)
            next = from
        const decimals = (String(stepSize).split(".")[1] || "").length
        replaceText(String(Number(next.toFixed(decimals))))
    }

    rightPadding: Theme.borderWidth + Theme.inputPaddingH + stepper.width + 6
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: RegularExpressionValidator {
        regularExpression: /-?[0-9]*([.,][0-9]*)?/
    }
    Accessible.role: Accessible.SpinBox
    Keys.onUpPressed: stepBy(1)
    Keys.onDownPressed: stepBy(-1)

    Column {
        id: stepper
        anchors.right: parent.right
        anchors.rightMargin: Theme.borderWidth + 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Repeater {
            model: [1, -1]
            MouseArea {
                required property int modelData
                width: 15
                height: 10
                cursorShape: Qt.PointingHandCursor
                Accessible.ignored: true
                onClicked: control.stepBy(modelData)

                PixelArrow {
                    anchors.centerIn: parent
                    up: parent.modelData > 0
                    color: parent.pressed ? Theme.accent : Theme.muted
                }
            }
        }
    }
}
