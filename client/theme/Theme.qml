pragma Singleton
import QtQuick

// The colour tokens, literal colours and fonts that every view refers to.
QtObject {
    readonly property color bg: "#15121f"
    readonly property color panel: "#1f1a2e"
    readonly property color border: "#3a3152"
    readonly property color text: "#ece8f6"
    readonly property color muted: "#a49cb8"
    readonly property color accent: "#7fc8ff"
    readonly property color gold: "#e3b45a"
    readonly property color good: "#7fd88a"
    readonly property color bad: "#ff8a8a"
}
