import QtQuick
import Vantorel.Theme

// The name part of a list row: name, markers and chips side by side, wrapping, 8 px apart.
FlexRow {
    spacing: Theme.groupSpacing
}
