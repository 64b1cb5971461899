import QtQuick 2.5
import QtQuick.Controls 1.4
import "../DbConnect.js" as Db
import "../Format.js" as Format
import "../basket"
import "../choosing"
import "../controls"

// The product card's right-hand column: pictures, price, the add-to-basket control, units,
// packing, weight, volume, package dimensions and the bar code.
Rectangle {
    id: root

    property var product: ({})
    property var images: []
    property var basket: []
    readonly property bool known: !!product && !product.missing
    readonly property string unit: Format.plain(product.measure_rate) + " " + (product.measure || "")
    readonly property string pack: Format.plain(product.package_quantity) + " " + (product.measure || "")
    readonly property bool multiPack: Number(product.package_quantity) > 1

    // Fills the column for the product record.
    function setup(record) {
        product = record || {};
        Db.getDatabase(fileManager.dbName);
        images = known ? (Db.getProductImages(product.product_id) || []) : [];
        productGallery.setup(images);
        productGallery.visible = true;
        basket = known ? basketActions.contents(product.product_id) : [];
        buyButton.show(known ? basket[product.product_id] : 0);
        scroll.flickableItem.contentY = 0;  // a new card starts at its main picture
    }

    color: "#e1e6eb"

    // Back on the card after the basket changed elsewhere: the button shows the stored quantity.
    onVisibleChanged: {
        if (visible && known)
            buyButton.show(basketActions.contents(product.product_id)[product.product_id]);
    }

    BasketActions {
        id: basketActions
    }

    ScrollView {
        id: scroll
        objectName: "productRightScroll"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.topMargin: 15
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

        Column {
            spacing: 10
            width: 280

            Gallery {
                id: productGallery
                objectName: "productGallery"
                width: 300
                height: 270
                color: "#e1e6eb"
            }

            VatCheckBox {
                objectName: "cardVatCheckBox"
                visible: root.known
            }

            CardText { visible: root.known; text: "Базовая цена, Р" }
            PriceText {
                objectName: "cardPriceText"
                visible: root.known
                priceValue: root.product.price_value
                dashWhenEmpty: false
                font.pixelSize: 14
                font.bold: true
                color: "#303030"
            }

            BuyButton {
                id: buyButton
                objectName: "cardBuyButton"
                visible: root.known
                width: 140
                height: 32
                fontSize: 16
                iconWidth: 23
                iconHeight: 20
                store: basketActions
                product: root.product
            }

            PackageNote {
                objectName: "cardPackageNote"
                packageQuantity: root.product.package_quantity
                quantity: root.known && buyButton.inBasket ? buyButton.quantityText : ""
                pixelSize: 12
                onRoundUp: buyButton.setQuantity(quantity)
            }

            CompareTick {
                objectName: "cardCompareTick"
                visible: root.known
                productId: root.product.product_id
                label: "Сравнить"
            }

            CardText { visible: root.known; objectName: "unitText"; text: "Единица измерения: " + root.unit }
            CardText { visible: root.known; objectName: "packingText"; text: "Упаковочная норма: " + root.pack }

            CardText { objectName: "weightHeading"; visible: root.known && Format.isSet(root.product.weight); text: "Вес, кг" }
            CardText {
                objectName: "unitWeightText"
                visible: root.known && Format.isSet(root.product.weight)
                small: true
                text: root.unit + " - " + Format.plain(root.product.weight)
            }
            CardText {
                objectName: "packageWeightText"
                visible: root.known && Format.isSet(root.product.weight) && root.multiPack
                small: true
                text: root.pack + " - " + Format.plain(root.product.package_quantity * root.product.weight)
            }

            CardText { objectName: "volumeHeading"; visible: root.known && Format.isSet(root.product.volume); text: "Объем, м.куб" }
            CardText {
                objectName: "unitVolumeText"
                visible: root.known && Format.isSet(root.product.volume)
                small: true
                text: root.unit + " - " + Format.plain(root.product.volume)
            }
            CardText {
                objectName: "packageVolumeText"
                visible: root.known && Format.isSet(root.product.volume) && root.multiPack
                small: true
                text: root.pack + " - " + Format.plain(root.product.package_quantity * root.product.volume)
            }

            CardText {
                objectName: "dimensionsHeading"
                visible: root.known && Format.isSet(root.product.packWidth)
                text: "Габариты упаковки (содержит " + root.pack + ")"
            }
            CardText {
                objectName: "widthText"
                visible: root.known && Format.isSet(root.product.packWidth)
                small: true
                text: "Ширина (мм): " + Format.plain(root.product.packWidth)
            }
            CardText {
                objectName: "heightText"
                visible: root.known && Format.isSet(root.product.packHeight)
                small: true
                text: "Высота (мм): " + Format.plain(root.product.packHeight)
            }
            CardText {
                objectName: "depthText"
                visible: root.known && Format.isSet(root.product.packDepth)
                small: true
                text: "Глубина (мм): " + Format.plain(root.product.packDepth)
            }

            CardText { visible: root.known; text: "Штрих-код EAN13" }
            CardText { objectName: "barcodeText"; visible: root.known; small: true; text: root.product.barcode || "" }
        }
    }
}
