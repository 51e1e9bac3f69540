pragma Singleton
import QtQuick

// The one dark theme: colour tokens, the two literal colours, essence and rarity colours,
// fonts and the fixed sizes that every view and styled control refers to. Views never write
// a colour or a size of the global look themselves.
QtObject {
    id: theme

    // Colour tokens.
    readonly property color bg: "#15121f"
    readonly property color panel: "#1f1a2e"
    readonly property color border: "#3a3152"
    readonly property color text: "#ece8f6"
    readonly property color muted: "#a49cb8"
    readonly property color accent: "#7fc8ff"
    readonly property color gold: "#e3b45a"
    readonly property color good: "#7fd88a"
    readonly property color bad: "#ff8a8a"

    // The near-black of every hard shadow and of the primary button's border.
    readonly property color shadow: "#0b0911"
    // Dark text on gold (primary) and bad-coloured (armed) buttons.
    readonly property color goldText: "#1a1424"

    // Essence kinds by id. Kept as a plain table so the sample page can list them.
    readonly property var essenceColors: ({
            "eisen": "#c9ccd6",
            "wild": "#7fd88a",
            "arkan": "#b98cff",
            "fokus": "#ffb36b",
            "schutz": "#7fc8ff",
            "chaos": "#ff7fa8",
            "taktik": "#e3d35a"
        })

    // Item rarities by id.
    readonly property var rarityColors: ({
            "common": "#8d87a0",
            "uncommon": "#7fd88a",
            "rare": "#7fc8ff",
            "epic": "#b98cff",
            "legendary": "#e3b45a"
        })

    // Own keys only: ids come from the server, and "constructor" or "toString" must not
    // find the object prototype.
    function lookup(table, id, fallback) {
        return Object.prototype.hasOwnProperty.call(table, id) ? table[id] : fallback
    }
    // An essence without a colour of its own shows in the text colour.
    function essenceColor(id) {
        return lookup(essenceColors, id, text)
    }
    // Card border of an item; the border colour for an unknown rarity.
    function rarityBorder(id) {
        return lookup(rarityColors, id, border)
    }
    // Item name; the text colour for an unknown rarity.
    function rarityText(id) {
        return lookup(rarityColors, id, text)
    }

    // Fonts. Body text uses the system's interface font; the pixel font is compiled in.
    readonly property FontLoader pixelFontLoader: FontLoader {
        source: "fonts/PressStart2P-Regular.ttf"
    }
    // Until the font has loaded (or if it cannot be), text shows in a monospace fallback.
    readonly property string pixelFamily: pixelFontLoader.status === FontLoader.Ready
                                          ? pixelFontLoader.font.family : "monospace"
    readonly property string bodyFamily: Qt.application.font.family

    readonly property int fontSize: 15
    readonly property real lineHeight: 1.5
    readonly property int smallSize: 12
    // Dense text between body and small text.
    readonly property int compactSize: 13
    readonly property real pixelLetterSpacing: 0.02 // in em
    readonly property real pixelLineHeight: 1.6
    readonly property int sectionTitleSize: 12
    readonly property int sectionTitleGap: 12
    readonly property int chipSize: 12

    // Fixed sizes of the global look, in logical pixels.
    readonly property int borderWidth: 2
    readonly property int thinBorder: 1
    readonly property int panelPadding: 16
    readonly property int panelShadow: 4
    readonly property int buttonShadow: 3
    readonly property int pressedShadow: 1
    readonly property int pressOffset: 2
    readonly property int buttonPaddingV: 8
    readonly property int buttonPaddingH: 14
    readonly property int inputPaddingV: 8
    readonly property int inputPaddingH: 10
    readonly property int chipPaddingV: 2
    readonly property int chipPaddingH: 8
    readonly property int focusWidth: 2
    readonly property int focusOffset: 2
    readonly property real disabledOpacity: 0.5
    // How far an unusable item's card steps back.
    readonly property real unusableOpacity: 0.6
    readonly property int rowSpacing: 10
    readonly property int rowInputBasis: 200
    readonly property int listSpacing: 8
    readonly property int listRowPaddingV: 10
    readonly property int listRowPaddingH: 12
    readonly property int groupSpacing: 8
    readonly property int dotSize: 10

    // `color` faded to `fade` (1 leaves it as it is). Controls that fade show it through their
    // colours rather than through `opacity`: the software renderer draws text under an opacity
    // below 1 through its slow path, several times slower than text in a translucent colour,
    // and on a long list that is the difference between a smooth scroll and a stutter. Both
    // look the same, as Qt Quick applies an opacity to each of an item's parts on its own.
    // `color` may be a colour's name, as the colour tables hold them.
    function faded(color, fade) {
        if (fade >= 1)
            return color
        const c = typeof color === "string" ? Qt.color(color) : color
        return Qt.rgba(c.r, c.g, c.b, c.a * fade)
    }

    // Pieces of one text of several runs (Text.StyledText). unbroken(): `text` shown as it
    // is and kept on one line (its spaces do not break), in the text's own colour; run(): the
    // same in `color`, `bold` and `struck` as asked. Texts from the server go in here, so
    // markup in them is escaped.
    function unbroken(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                           .replace(/\s/g, "&nbsp;")
    }
    function run(text, color, bold, struck) {
        let markup = unbroken(text)
        if (struck)
            markup = "<s>" + markup + "</s>"
        if (bold)
            markup = "<b>" + markup + "</b>"
        return "<font color=\"" + color + "\">" + markup + "</font>"
    }

    // How wide a space of the small body text is, for texts of several runs that space their
    // pieces by whole pixels (font.wordSpacing adds the rest).
    readonly property real smallSpace: smallMetrics.advanceWidth(" ")
    readonly property FontMetrics smallMetrics: FontMetrics {
        font.family: bodyFamily
        font.pixelSize: smallSize
    }

    // Line height in whole pixels, so that lines stay on the pixel grid.
    function linePixels(pixelSize, factor) {
        return Math.round(pixelSize * factor)
    }
}
