import QtQuick
import QtQuick.Controls.Basic
import Vantorel.Core
import Vantorel.Main
import Vantorel.Onboarding
import Vantorel.Theme

// The main window: shows the screen that the application root chooses. A screen is made
// when it is shown and discarded, with its state and timers, when it is left.
ApplicationWindow {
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
        focus: true
        sourceComponent: {
            switch (window.appRoot.screen) {
            case AppRoot.Loading:
                return loadingView
            case AppRoot.Setup:
                return setupScreen
            case AppRoot.Class:
                return window.appRoot.hasSession ? classPicker : null
            case AppRoot.Main:
                return window.appRoot.hasSession ? mainScreen : null
            }
            return null
        }
    }

    Component {
        id: loadingView
        LoadingView {}
    }
    Component {
        id: setupScreen
        SetupScreen { root: window.appRoot }
    }
    Component {
        id: classPicker
        ClassPicker { root: window.appRoot }
    }
    Component {
        id: mainScreen
        MainScreen { root: window.appRoot }
    }
}
