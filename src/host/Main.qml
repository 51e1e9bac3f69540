import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1040
    height: 740
    minimumWidth: 420
    minimumHeight: 560
    visible: true
    title: "Vantorel"

    Label {
        anchors.centerIn: parent
        text: "Vantorel"
    }
}
