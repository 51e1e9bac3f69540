import QtQuick
import QtQuick.Layouts
import Vantorel.Theme

// A line of form controls and buttons that wraps on narrow windows; the fields share the
// free width, each at least 200 px wide before the row wraps.
FlexRow {
    spacing: Theme.rowSpacing
    Layout.fillWidth: true
}
