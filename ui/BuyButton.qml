import QtQuick 2.5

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
    readonly property bool inBasket: field.visible
    readonly property alias quantityText: field.text

    signal written()

    // Puts the product into the basket with this quantity, as if the user had typed it.
    function setQuantity(quantity) {
        field.text = String(quantity);
        field.visible = true;
        root.store.put(root.product, quantity);
        root.written();
    }

    // Shows the stored quantity (0: not in the basket) without writing anything.
    function show(quantity) {
        var q = Number(quantity) || 0;
        field.text = q > 0 ? String(q) : "1";
        field.visible = q > 0;
    }

    width: 60
    height: 20
    color: field.visible ? "yellow" : "#F86608"

    Text {
        objectName: "addToBasketText"
        anchors.centerIn: parent
        visible: !field.visible
        text: "Добавить"
        color: "white"
        font.family: droidSans.name
        font.pixelSize: root.fontSize
    }

    MouseArea {
        objectName: "addToBasketButton"
        anchors.fill: parent
        visible: !field.visible
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            // shown as added only once the basket holds it
            if (root.store.put(root.product, 1))
                root.show(1);
            root.written();
            // Typing a number now replaces the 1.
            field.forceActiveFocus();
            field.selectAll();
        }
    }

    QuantityField {
        id: field
        objectName: "quantityField"
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: closeIcon.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: false
        text: "1"
        font.pixelSize: root.fontSize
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
        visible: field.visible
        source: "content/close.png"

        MouseArea {
            objectName: "removeFromBasketButton"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                field.visible = false;
                field.text = "1";
                root.store.remove(root.product.product_id);
                root.written();
            }
        }
    }

    Component.onCompleted: show(initialQuantity)
}
