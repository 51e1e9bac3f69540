import QtQuick
import QtQuick.Templates as T

// The thin mark at a scrolling page's edge that shows where the view is, while it moves.
// Built on the templates alone, so the program loads no style of its own besides the theme.
T.ScrollIndicator {
    id: mark

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2

    contentItem: Rectangle {
        implicitWidth: 3
        implicitHeight: 3
        color: Theme.muted
        visible: mark.size < 1.0
        opacity: 0.0

        states: State {
            name: "active"
            when: mark.active
            PropertyChanges {
                mark.contentItem.opacity: 0.75
            }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: mark.contentItem; duration: 200; property: "opacity"; to: 0.0 }
            }
        }
    }
}
