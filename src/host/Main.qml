import QtQuick
import QtQuick.Templates as T
import Vantorel.Core
import Vantorel.Theme

// The main window: shows the screen that the application root chooses. A screen is made
// when it is shown and discarded, with its state and timers, when it is left; its files are
// read only when it is first shown.
T.ApplicationWindow {
    id: window

    required property AppRoot appRoot

    objectName: "main"
    title: "Vantorel"
    width: 1040
    height: 740
    minimumWidth: 420
    minimumHeight: 560
    visible: true
    color: Theme.bg

    Loader {
        anchors.fill: parent
        active: window.appRoot.screen === AppRoot.Loading
        sourceComponent: LoadingView {}
    }

    ScreenLoader {
        anchors.fill: parent
        focus: true
        focusesFirstControl: true
        address: {
            switch (window.appRoot.screen) {
            case AppRoot.Setup:
                return "qrc:/Vantorel/Onboarding/SetupScreen.qml"
            case AppRoot.Class:
                return window.appRoot.hasSession ? "qrc:/Vantorel/Onboarding/ClassPicker.qml" : ""
            case AppRoot.Main:
                return window.appRoot.hasSession ? "qrc:/Vantorel/Main/MainScreen.qml" : ""
            }
            return ""
        }
        properties: ({ root: window.appRoot })
    }
}
