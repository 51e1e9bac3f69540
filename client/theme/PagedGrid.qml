import QtQuick
import Vantorel.Theme

// A grid of many equal cells inside a page that scrolls as a whole (`page`). It is as tall as
// all its rows, but only the cells inside the page's viewport exist: an inner view the size
// of the viewport moves along with the scrolling and shows the rows that are in sight. So a
// thousand entries cost what the visible ones cost, and a model that changes row by row
// keeps the page where it is.
//
// Columns: as many of at least `minColumnWidth` as fit, sharing the width, `spacing` apart,
// each a whole number of pixels wide.
// A delegate takes the grid's `cellWidth` and `cellHeight`; the spacing lies outside it.
// Cells are at least `minCellHeight` high (a view measures a likely tallest entry for it);
// a delegate that needs more calls fit(), and every cell grows to match.
Item {
    id: holder

    required property Flickable page
    property alias model: view.model
    property alias delegate: view.delegate
    property real minColumnWidth: 300
    property real spacing: Theme.rowSpacing
    property real minCellHeight: 100
    // Where the keyboard focus goes when an action removes the last card that held it. The
    // grid is one stop of the Tab order, its cards reached by the arrow keys (ListFocus).
    property Item heading: null
    readonly property real cellHeight: Math.max(minCellHeight, grown)
    readonly property int columns: ResponsiveGrid.columnsFor(width, minColumnWidth, spacing)
    // Whole pixels, so that every card's edges sit on the pixel grid: the software renderer
    // draws a border that ends between two pixels one pixel thinner on that side. What is
    // left over (less than a pixel per column) stays free at the right.
    readonly property real cellWidth: Math.floor((width - (columns - 1) * spacing) / columns)
    readonly property int count: view.count

    // The tallest cell that a delegate asked for; cells never shrink below it.
    property real grown: 0
    // The top of the page's viewport in this item's coordinates.
    property real viewTop: 0

    function fit(height) {
        grown = Math.max(grown, Math.ceil(height))
    }
    function follow() {
        viewTop = page.contentY - holder.mapToItem(page.contentItem, 0, 0).y
        place()
    }
    // Scrolls the page so far that the cell at `index` is in sight and so built, for the
    // keyboard moving to it (ListFocus).
    function reveal(index) {
        const top = holder.mapToItem(page.contentItem, 0, 0).y
                    + Math.floor(index / columns) * (cellHeight + spacing)
        if (top < page.contentY)
            page.contentY = Math.max(0, top)
        else if (top + cellHeight > page.contentY + page.height)
            page.contentY = Math.min(Math.max(0, page.contentHeight - page.height),
                                     top + cellHeight - page.height)
        follow()
    }
    function place() {
        view.y = Math.max(0, Math.min(viewTop, height - view.height))
        view.contentY = view.originY + view.y
    }

    implicitHeight: {
        const rows = Math.ceil(view.count / columns)
        return rows > 0 ? rows * (cellHeight + spacing) - spacing : 0
    }

    onHeightChanged: follow()
    onYChanged: follow()
    Component.onCompleted: follow()

    Connections {
        target: holder.page
        function onContentYChanged() { holder.follow() }
        function onContentHeightChanged() { holder.follow() }
        function onHeightChanged() { holder.follow() }
    }

    GridView {
        id: view

        width: holder.width + holder.spacing
        height: Math.min(holder.height, holder.page.height)
        cellWidth: holder.cellWidth + holder.spacing
        cellHeight: holder.cellHeight + holder.spacing
        interactive: false
        // No current card: the view would hand its current card the keyboard focus whenever
        // that card changes, taking it from the control in a card that holds it.
        currentIndex: -1
        // The page scrolls, not this view; it follows in place().
        onOriginYChanged: holder.place()
        onHeightChanged: holder.place()
        // About a row of cards built ahead above and below, so a row scrolled or tabbed into
        // sight is there already. Every row kept costs in every frame of a scroll (the software
        // renderer visits all of its items), so no more than that. A constant: a buffer that
        // changes while the cells grow makes the view lay its cells out one cell too far.
        cacheBuffer: 320
        Accessible.role: Accessible.List
        ListFocus.heading: holder.heading
        ListFocus.onRevealRequested: index => holder.reveal(index)
    }
}
