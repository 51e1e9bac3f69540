import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Theme

// Stand-in for the setup screen until linking is built: shows the root's message.
Item {
    id: screen

    property AppRoot root
    property string message: root ? root.error : ""

    Connections {
        target: screen.root
        function onSetupMessage(message) { screen.message = message }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        spacing: 12

        PixelText {
            Layout.fillWidth: true
            text: "Verbindung einrichten"
            color: Theme.accent
        }
        Muted {
            Layout.fillWidth: true
            text: screen.root && screen.root.serverUrl !== "" ? screen.root.serverUrl : "Kein Server gespeichert."
            wrapMode: Text.Wrap
        }
        ErrorLine {
            Layout.fillWidth: true
            text: screen.message
        }
    }
}
