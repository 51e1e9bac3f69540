import QtQuick
import QtQuick.Templates as T

// A page that scrolls vertically as a whole and keeps the keyboard focus in sight: whenever
// the focus moves to an item inside it, it scrolls just enough to show that item whole, its
// focus ring included.
Flickable {
    id: page

    // How much of the page's bottom is covered by something floating over it (a footer), so
    // that a revealed item ends above it.
    property real bottomInset: 0

    function reveal(item) {
        const room = Theme.focusOffset + Theme.focusWidth + 4
        const top = item.mapToItem(contentItem, 0, 0).y - room
        const bottom = top + item.height + 2 * room
        const shownHeight = height - bottomInset
        if (top < contentY)
            contentY = Math.max(0, top)
        else if (bottom > contentY + shownHeight)
            contentY = Math.min(Math.max(0, contentHeight - height), bottom - shownHeight)
    }

    function contains(item) {
        for (let it = item; it; it = it.parent) {
            if (it === contentItem)
                return true
        }
        return false
    }

    contentWidth: width
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    T.ScrollIndicator.vertical: ScrollMark {}

    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.window.activeFocusItem
            if (item && page.contains(item))
                page.reveal(item)
        }
    }
}
