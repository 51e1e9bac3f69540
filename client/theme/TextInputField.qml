import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantorel.Theme

// A one-line text field: text colour on the page background, 2 px border. It fills the
// width a layout offers; in a FormRow it is at least 200 px wide before the row wraps.
//
// A view binds `text` to its model and writes back in onTextUpdated, never in onTextEdited:
//     text: form.name
//     onTextUpdated: form.name = text
// textUpdated follows every change of the text, whatever made it: typing, paste, undo,
// assistive technology (which sets `text` without textEdited), a NumberField step, a script.
// Writing the same text back re-runs the view's binding with an equal text, which the field
// ignores, so there is no loop and the cursor stays where it is.
T.TextField {
    id: control

    signal textUpdated()

    // How long the text cursor blinks after the last input or focus change (ms); then it stays
    // solid, as on the usual desktops, so that a field left with the focus stops drawing
    // frames and the program can sleep. Focus, typing and moving the cursor start it again.
    property int cursorBlinkSpan: 10000
    readonly property bool cursorBlinking: caret.blinking

    // Replaces the whole text as one change, leaving a view's binding on `text` in place
    // (assigning `text` from inside the field would remove it).
    function replaceText(newText) {
        if (newText === text)
            return
        edit.replacing = true
        remove(0, length)
        edit.replacing = false
        insert(0, newText)
    }

    // Keyboard focus only: a click into the field shows no ring.
    readonly property bool visualFocus: activeFocus
                                        && (focusReason === Qt.TabFocusReason
                                            || focusReason === Qt.BacktabFocusReason
                                            || focusReason === Qt.ShortcutFocusReason)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    topPadding: Theme.borderWidth + Theme.inputPaddingV
    bottomPadding: Theme.borderWidth + Theme.inputPaddingV
    leftPadding: Theme.borderWidth + Theme.inputPaddingH
    rightPadding: Theme.borderWidth + Theme.inputPaddingH
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    color: Theme.text
    placeholderTextColor: Theme.muted
    selectionColor: Theme.accent
    selectedTextColor: Theme.bg
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.name: placeholderText
    Layout.fillWidth: true
    FlexRow.grow: 1
    FlexRow.basis: Theme.rowInputBasis
    onTextChanged: {
        if (!edit.replacing)
            textUpdated()
        caret.wake()
    }
    onCursorVisibleChanged: caret.wake()
    onCursorPositionChanged: caret.wake()
    onSelectedTextChanged: caret.wake()
    onPreeditTextChanged: caret.wake()

    // Drawn here rather than by the text input, whose own cursor blinks for as long as it
    // has the focus.
    cursorDelegate: Rectangle {
        objectName: "textCursor"
        width: Math.max(1, control.cursorRectangle.width)
        color: control.color
        visible: control.cursorVisible && caret.lit
    }

    QtObject {
        id: caret

        property bool blinking: false
        // Off during the dark half of a blink.
        property bool lit: true

        // Input, or a change of focus: shown at once, blinking again for the span.
        function wake() {
            lit = true
            blinking = control.cursorVisible && !control.readOnly && flash.interval > 0
                       && control.cursorBlinkSpan > 0
            if (blinking) {
                flash.restart()
                span.restart()
            }
        }
    }

    Timer {
        id: flash
        interval: Qt.styleHints.cursorFlashTime / 2
        repeat: true
        running: caret.blinking
        onTriggered: caret.lit = !caret.lit
    }

    Timer {
        id: span
        interval: control.cursorBlinkSpan
        running: caret.blinking
        onTriggered: {
            caret.blinking = false
            caret.lit = true
        }
    }

    QtObject {
        id: edit

        // Set while replaceText() has removed the old text and not yet inserted the new.
        property bool replacing: false
    }

    Text {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        textFormat: Text.PlainText
        visible: !control.length && !control.preeditText
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: Theme.rowInputBasis
        implicitHeight: Theme.linePixels(control.font.pixelSize, Theme.lineHeight)
                        + 2 * (Theme.borderWidth + Theme.inputPaddingV)
        color: Theme.bg
        border.width: Theme.borderWidth
        border.color: Theme.border

        FocusOutline {
            shown: control.visualFocus
        }
    }
}
