import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantorel.Theme

// A select list. Entries are strings, or objects with `textRole`/`valueRole` and an
// optional `enabled` (false: shown, but cannot be chosen). `placeholderText` is shown while
// nothing is chosen, and heads the open list, muted, as a first entry that cannot be chosen.
//
// The model decides what is chosen: bind `chosenIndex` to the entry it holds (-1: none) and
// let `picked` tell it what the user chose. The list always shows `chosenIndex`. Whatever else
// moves it (Qt's own keys, a script) is undone at once, so the list never rests on an entry
// that the model did not take, or on one that cannot be chosen.
T.ComboBox {
    id: control

    property string placeholderText
    property string enabledRole: "enabled"
    property int chosenIndex: -1

    // The user chose the entry at `index`, which can be chosen.
    signal picked(int index)

    function entryAt(index) {
        return Array.isArray(model) ? model[index]
                                    : model && typeof model.get === "function" ? model.get(index)
                                                                               : undefined
    }
    function entryEnabled(index) {
        const entry = entryAt(index)
        return !(entry instanceof Object) || entry[enabledRole] !== false
    }
    function entryText(index) {
        const entry = entryAt(index)
        return String(entry instanceof Object && textRole ? entry[textRole] : entry)
    }
    // The nearest entry that can be chosen from `index` on, `step` entries at a time; -1 when
    // there is none before the end.
    function enabledFrom(index, step) {
        for (let i = index; i >= 0 && i < count; i += step) {
            if (entryEnabled(i))
                return i
        }
        return -1
    }
    // Type-to-find among the entries that can be chosen: the next one after the chosen entry
    // whose text begins with `typed`, from the top again after the last.
    function findTyped(typed) {
        const wanted = typed.toLocaleLowerCase()
        for (let step = 1; step <= count; ++step) {
            const i = (chosenIndex + step + count) % count
            if (entryEnabled(i) && entryText(i).toLocaleLowerCase().startsWith(wanted))
                return i
        }
        return -1
    }
    function pick(index) {
        if (index >= 0 && index < count && entryEnabled(index) && index !== chosenIndex)
            picked(index)
    }
    function showChosen() {
        if (currentIndex !== chosenIndex)
            currentIndex = chosenIndex
    }

    onChosenIndexChanged: showChosen()
    onCountChanged: showChosen()
    Component.onCompleted: showChosen()
    // The open list takes a choice by setting the index first and reporting it through
    // `activated` after; it is put right there, or when the list closes.
    onCurrentIndexChanged: if (!popup.visible) showChosen()
    onActivated: index => {
        pick(index)
        showChosen()
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    implicitContentWidthPolicy: T.ComboBox.WidestText
    topPadding: Theme.borderWidth + Theme.inputPaddingV
    bottomPadding: Theme.borderWidth + Theme.inputPaddingV
    leftPadding: Theme.borderWidth + Theme.inputPaddingH
    rightPadding: Theme.borderWidth + Theme.inputPaddingH + indicator.width + 8
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    displayText: currentIndex < 0 ? placeholderText : currentText
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.name: displayText
    Layout.fillWidth: true
    FlexRow.grow: 1
    FlexRow.basis: Theme.rowInputBasis

    // The keys of the closed list choose among the entries that can be chosen only: the arrows
    // pass over the others, Home and End find the first and the last, a letter the next that
    // begins with it. In the open list an entry that cannot be chosen can be highlighted, but
    // Enter or space on it does nothing.
    function blocksKey(key) {
        return popup.visible && highlightedIndex >= 0 && !entryEnabled(highlightedIndex)
                && (key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Space)
    }
    function closedListKey(event) {
        if (popup.visible || (event.modifiers & ~(Qt.KeypadModifier | Qt.ShiftModifier)))
            return false
        switch (event.key) {
        case Qt.Key_Down:
            pick(enabledFrom(chosenIndex + 1, 1))
            return true
        case Qt.Key_Up:
            pick(enabledFrom(chosenIndex - 1, -1))
            return true
        case Qt.Key_Home:
            pick(enabledFrom(0, 1))
            return true
        case Qt.Key_End:
            pick(enabledFrom(count - 1, -1))
            return true
        }
        // A printable character; space opens the list, control characters are no text.
        if (event.text.length !== 1 || event.text <= " " || event.text === "\x7f")
            return false
        pick(findTyped(event.text))
        return true
    }
    Keys.onPressed: event => event.accepted = blocksKey(event.key) || closedListKey(event)
    Keys.onReleased: event => event.accepted = blocksKey(event.key)

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    indicator: PixelArrow {
        x: control.width - width - Theme.borderWidth - Theme.inputPaddingH
        y: Math.round((control.height - height) / 2)
        color: Theme.text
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
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    // An entry of the open list; the chosen one is bold, one that cannot be chosen muted.
    component Entry: T.ItemDelegate {
        id: entry

        property bool chosen: false

        width: ListView.view.width
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        topPadding: 6
        bottomPadding: 6
        leftPadding: Theme.borderWidth + Theme.inputPaddingH
        rightPadding: Theme.borderWidth + Theme.inputPaddingH
        Accessible.name: text

        contentItem: Text {
            text: entry.text
            font.family: entry.font.family
            font.pixelSize: entry.font.pixelSize
            font.weight: entry.chosen ? Font.Bold : Font.Normal
            color: entry.enabled ? Theme.text : Theme.muted
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            color: entry.highlighted && entry.enabled ? Theme.border : "transparent"
        }
    }

    // Context properties (index, model, modelData) rather than required ones, so that both
    // arrays and list models work.
    delegate: Entry {
        text: !control.textRole ? modelData
                                : Array.isArray(control.model) ? modelData[control.textRole]
                                                               : model[control.textRole]
        enabled: control.entryEnabled(index)
        highlighted: control.highlightedIndex === index
        chosen: control.currentIndex === index
        font: control.font
    }

    // Out here rather than in the popup, which is made only when it first opens.
    Component {
        id: placeholderEntry

        Entry {
            objectName: "placeholderEntry"
            text: control.placeholderText
            enabled: false
            font: control.font
        }
    }

    popup: T.Popup {
        y: control.height + 2
        onClosed: control.showChosen()
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 8
        bottomMargin: 8
        padding: Theme.borderWidth

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            // The placeholder heads the open list as an entry that cannot be chosen. It is no
            // entry of the model, so neither the arrow keys nor type-to-find ever reach it,
            // and the model's indices stay the list's.
            header: control.placeholderText !== "" ? placeholderEntry : null
        }

        background: Rectangle {
            color: Theme.panel
            border.width: Theme.borderWidth
            border.color: Theme.border

            HardShadow {
                offset: Theme.panelShadow
            }
        }
    }
}
