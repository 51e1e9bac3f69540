import QtQuick

// Shows the QML file at `address`, made with `properties`, and nothing else: a screen's file,
// and every file it uses, is read only when the screen is first shown, so a start does not
// pay for screens it never shows. The screen left is discarded with its state and timers.
Loader {
    id: loader

    property url address
    property var properties: ({})

    property bool completed: false

    function show() {
        if (address.toString() === "")
            loader.setSource("")
        else
            loader.setSource(address, properties)
    }

    onAddressChanged: {
        if (completed)
            show()
    }
    Component.onCompleted: {
        completed = true
        show()
    }
}
