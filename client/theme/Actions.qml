import QtQuick
import Vantorel.Theme

// The buttons of a list row, side by side, wrapping, 8 px apart.
FlexRow {
    spacing: Theme.groupSpacing
}
