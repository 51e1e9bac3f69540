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
        implicitHeight: Theme.linePixels(Theme.fontSize, Theme.lineHeight)
                        + 2 * (Theme.borderWidth + Theme.inputPaddingV)
        color: Theme.bg
        border.width: Theme.borderWidth
        border.color: Theme.border

        FocusOutline {
            shown: control.visualFocus
        }
    }
}
