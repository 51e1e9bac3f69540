import QtQuick

// A hard, unblurred drop shadow `offset` pixels to the lower right of its parent. Drawn as
// two strips beside the parent rather than one rectangle under it, so that a translucent
// control does not show its shadow through its face. The strip on the right is this item and
// the one below its child: every button and panel casts one, and a holder for the two would
// be one more item for the renderer to visit in each frame of a scroll.
Rectangle {
    id: shadow

    property int offset: Theme.panelShadow
    // What casts the shadow.
    readonly property Item caster: parent

    objectName: "hardShadow"
    x: caster ? caster.width : 0
    y: offset
    width: offset
    height: caster ? caster.height : 0
    color: Theme.shadow

    Rectangle {
        // From the caster's (offset, height), in the right strip's coordinates.
        x: shadow.offset - shadow.x
        y: shadow.height - shadow.offset
        width: -x
        height: shadow.offset
        color: shadow.color
    }
}
