import QtQuick

// Secondary text; with `small` the fine print.
BodyText {
    color: Theme.muted
}
