import QtQuick 2.5
import org.nevkApp.backend 1.0
import "../Format.js" as Format
import "../controls"

// "Аналоги" on the product card: products of the same kind whose main characteristics are all
// equal, then the closest ones, each with what differs; found in the background for the card
// in view. A click on a name opens that product's card.
Column {
    id: root

    // The product on the card; 0 for none.
    property alias productId: analogues.productId
    readonly property alias count: analogues.count

    signal productClicked(var productId)

    spacing: 6
    visible: analogues.busy || analogues.count > 0

    AnalogueList {
        id: analogues
    }

    Text {
        text: "Аналоги"
        font.family: droidSans.name
        font.pixelSize: 16
        font.underline: true
        color: "#303030"
    }
    Text {
        objectName: "analoguesBusyText"
        visible: analogues.busy && analogues.count === 0
        text: "Подбираем аналоги…"
        font.family: droidSans.name
        font.pixelSize: 12
        color: "#6d6d6d"
    }
    Repeater {
        model: analogues
        delegate: Column {
            objectName: "analogueRow"
            readonly property var analogueId: model.productId
            width: root.width
            spacing: 2
            LinkText {
                objectName: "analogueLink"
                width: parent.width
                text: model.title + " (" + model.productId + ")"
                font.pixelSize: 12
                onClicked: root.productClicked(model.productId)
            }
            Text {
                objectName: "analogueDifferences"
                width: parent.width
                wrapMode: Text.WordWrap
                text: (model.exact ? "Все основные характеристики совпадают" : model.differences)
                      + (model.otherBrand ? " · другой бренд" : "")
                      + (model.priceValue !== undefined && model.priceValue !== null && model.priceValue !== ""
                         ? " · " + Format.price(model.priceValue, setting.isVat) + " руб." : "")
                font.family: droidSans.name
                font.pixelSize: 11
                color: model.exact ? "#2e7d32" : "#6d6d6d"
            }
        }
    }
}
