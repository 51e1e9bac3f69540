import QtQuick
import Vantorel.Theme

// What the window shows while the saved session is opened.
Item {
    PixelText {
        anchors.centerIn: parent
        text: "Lade …"
        Accessible.role: Accessible.StaticText
    }
}
