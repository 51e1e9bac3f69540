import QtQuick

// Shows the QML file at `address`, made with `properties`, and nothing else: a screen's file,
// and every file it uses, is read only when the screen is first shown, so a start does not
// pay for screens it never shows. The screen left is discarded with its state and timers.
Loader {
    id: loader

    property url address
    property var properties: ({})
    // Puts the keyboard focus on the shown screen's first control unless the screen chose one
    // itself, so that a screen reader announces a control, never the window or a container.
    property bool focusesFirstControl: false

    property bool completed: false

    function show() {
        if (address.toString() === "")
            loader.setSource("")
        else
            loader.setSource(address, properties)
    }

    function focusFirstControl(screen) {
        const focused = loader.Window.activeFocusItem
        if (screen !== loader.item || (focused && focused !== loader && focused !== screen))
            return
        const first = screen.nextItemInFocusChain(true)
        if (first && first !== screen && first !== loader)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    // Later: the screen's lists fill in and its first action settles first.
    onLoaded: if (focusesFirstControl) Qt.callLater(focusFirstControl, item)
    onAddressChanged: {
        if (completed)
            show()
    }
    Component.onCompleted: {
        completed = true
        show()
    }
}
