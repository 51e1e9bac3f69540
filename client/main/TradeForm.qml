import QtQuick
import Vantorel.Core
import Vantorel.Main
import Vantorel.Theme

// The 2:1 essence trade inside the essences panel. All state and every rule live in
// TradeFormModel; this file only lays out and binds. Each field sits inside its label and is
// set in the label's font.
ResponsiveGrid {
    id: form

    property alias screen: trade.screen

    minColumnWidth: 150
    columnSpacing: 12
    rowSpacing: 12
    alignment: ResponsiveGrid.Bottom

    TradeFormModel {
        id: trade
    }

    FieldLabel {
        id: sourceLabel

        label: "Abgeben"
        compact: true

        SelectField {
            objectName: "sourceField"
            font: sourceLabel.font
            model: trade.sourceOptions
            textRole: "text"
            valueRole: "value"
            placeholderText: "Sorte wählen"
            chosenIndex: trade.sourceIndex
            Accessible.name: "Abgeben: " + displayText
            onPicked: index => trade.source = trade.sourceOptions[index].value
        }
    }
    FieldLabel {
        id: amountLabel

        label: "Menge"
        compact: true

        NumberField {
            objectName: "amountField"
            font: amountLabel.font
            text: trade.amountText
            from: 2
            stepSize: 2
            to: trade.sourceBalance
            Accessible.name: "Menge"
            onTextUpdated: trade.amountText = text
            onAccepted: trade.submit()
        }
    }
    FieldLabel {
        id: targetLabel

        label: "Erhalten"
        compact: true

        SelectField {
            objectName: "targetField"
            font: targetLabel.font
            model: trade.targetOptions
            textRole: "text"
            valueRole: "value"
            placeholderText: "Sorte wählen"
            chosenIndex: trade.targetIndex
            Accessible.name: "Erhalten: " + displayText
            onPicked: index => trade.target = trade.targetOptions[index].value
        }
    }
    Muted {
        objectName: "tradePreview"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font.pixelSize: Theme.compactSize
        text: trade.previewText
    }
    GameButton {
        objectName: "tradeButton"
        text: trade.submitLabel
        enabled: trade.canSubmit
        // What the trade would give, read with the button.
        Accessible.description: trade.previewText
        onClicked: trade.submit()
    }
    NoteLine {
        objectName: "tradeMessage"
        ResponsiveGrid.fullRow: true
        text: trade.message
    }
}
