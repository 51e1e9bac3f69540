import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Theme

// Stand-in for the main screen until its frame is built.
Item {
    id: screen

    property AppRoot root

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        PixelText {
            Layout.alignment: Qt.AlignHCenter
            text: "Vantorel"
            color: Theme.accent
        }
        GameButton {
            Layout.alignment: Qt.AlignHCenter
            text: "Klasse wechseln"
            variant: "secondary"
            onClicked: screen.root.onChangeClass()
        }
    }
}
