import QtQuick
import Vantorel.Core
import Vantorel.Theme

// Stand-in for the class picker until choosing a class is built.
Item {
    property AppRoot root

    PixelText {
        anchors.centerIn: parent
        text: "Klasse wählen"
        color: Theme.accent
    }
}
