import QtQuick 2.5
import "../controls"

// The add-to-basket control of a product: "Добавить" while the product is not in the basket,
// otherwise the quantity field with a close icon that takes the product out again. Every change
// goes through `store` (a BasketActions) and is then reported by `written`.
Rectangle {
    id: root

    // The product record (product_id, title, measure, price_value, weight, volume).
    property var product
    property BasketActions store
    // The quantity stored when the button was created (0 or empty: not in the basket).
    property var initialQuantity: 0
    property int fontSize: 12
    property int iconWidth: 20
    property int iconHeight: 20
    readonly property alias inBasket: shown.inBasket
    readonly property alias quantityText: shown.text

    signal written()

    // Puts the product into the basket with this quantity, as if the user had typed it.
    function setQuantity(quantity) {
        shown.text = String(quantity);
        shown.inBasket = true;
        root.store.put(root.product, quantity);
        root.written();
    }

    // Shows the stored quantity (0: not in the basket) without writing anything.
    // "Добавить": one piece into the basket, and the quantity field ready for the real number.
    function add() {
        // The button leaves the Tab chain once the product is in, so it gives up the focus first.
        var hadFocus = root.activeFocus;
        root.focus = false;
        if (root.store.put(root.product, 1))
            root.show(1);
        else if (hadFocus)
            root.forceActiveFocus();
        root.written();
        if (inBasketControls.item) {
            inBasketControls.item.field.forceActiveFocus();
            inBasketControls.item.field.selectAll();
        }
    }

    function show(quantity) {
        var q = Number(quantity) || 0;
        shown.text = q > 0 ? String(q) : "1";
        shown.inBasket = q > 0;
    }

    width: 60
    height: 20
    color: shown.inBasket ? "yellow" : "#F86608"
    // Until the product is in the basket the button itself takes the keys; then its field does.
    activeFocusOnTab: !shown.inBasket
    Keys.onReturnPressed: root.add()
    Keys.onEnterPressed: root.add()
    Keys.onSpacePressed: root.add()
    Accessible.role: Accessible.Button
    Accessible.name: shown.inBasket ? "В спецификации: " + shown.text : "Добавить"
    Accessible.onPressAction: {
        if (!shown.inBasket)
            root.add();
    }

    FocusFrame {}

    // What the button shows; the quantity field follows it and reports the user's typing back.
    QtObject {
        id: shown
        property bool inBasket: false
        property string text: "1"
    }

    Text {
        objectName: "addToBasketText"
        anchors.centerIn: parent
        visible: !shown.inBasket
        text: "Добавить"
        color: "white"
        font.family: droidSans.name
        font.pixelSize: root.fontSize
    }

    MouseArea {
        objectName: "addToBasketButton"
        anchors.fill: parent
        visible: !shown.inBasket
        cursorShape: Qt.PointingHandCursor
        onClicked: root.add()
    }

    // The quantity field and the close icon, made only while the product is in the basket: the
    // product tables make one button per row, and most rows are not in the basket.
    Loader {
        id: inBasketControls
        anchors.fill: parent
        active: shown.inBasket
        sourceComponent: Item {
            readonly property alias field: field

            QuantityField {
                id: field
                objectName: "quantityField"
                anchors.left: parent.left
                anchors.leftMargin: 5
                anchors.right: closeIcon.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                text: shown.text
                font.pixelSize: root.fontSize
                onTextChanged: shown.text = text
                onEdited: {
                    if (!root.store.put(root.product, text))
                        root.show(root.store.quantityOf(root.product.product_id));
                    root.written();
                }
            }

            Image {
                id: closeIcon
                objectName: "removeFromBasketIcon"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: root.iconWidth
                height: root.iconHeight
                source: "qrc:/content/close.png"

                activeFocusOnTab: true
                Keys.onReturnPressed: removeArea.remove()
                Keys.onEnterPressed: removeArea.remove()
                Keys.onSpacePressed: removeArea.remove()
                Accessible.role: Accessible.Button
                Accessible.name: "Убрать из спецификации"
                Accessible.onPressAction: removeArea.remove()
                FocusFrame {}

                MouseArea {
                    id: removeArea
                    objectName: "removeFromBasketButton"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    function remove() {
                        shown.inBasket = false;
                        shown.text = "1";
                        root.store.remove(root.product.product_id);
                        root.written();
                    }
                    onClicked: remove()
                }
            }
        }
    }

    Component.onCompleted: show(initialQuantity)
}
