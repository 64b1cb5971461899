import QtQuick 2.5
import "../controls"

// Beside a quantity field: when the product is packed by N and the quantity is not a multiple
// of N, the note "кратно N" with a link "до M" that rounds the quantity up to whole packages.
// Nothing changes until the link is clicked.
Row {
    id: root

    // The product's package_quantity.
    property var packageQuantity
    // The quantity as typed (text or number); empty or 0 shows no note.
    property var quantity
    property int pixelSize: 10

    readonly property int pack: Math.max(0, Math.floor(Number(packageQuantity) || 0))
    readonly property int typed: parseInt(quantity, 10) || 0
    readonly property bool needed: pack > 1 && typed > 0 && typed % pack !== 0
    readonly property int roundedUp: needed ? Math.ceil(typed / pack) * pack : typed
    // The quantity fields take five digits.
    readonly property bool canRoundUp: needed && roundedUp <= 99999

    // The user asked for `quantity` (whole packages).
    signal roundUp(int quantity)

    objectName: "packageNote"
    visible: needed
    spacing: 4

    Text {
        objectName: "packageNoteText"
        anchors.verticalCenter: parent.verticalCenter
        text: "кратно " + root.pack
        color: "#b35900"
        font.family: droidSans.name
        font.pixelSize: root.pixelSize
    }
    LinkText {
        objectName: "packageRoundUpLink"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.canRoundUp
        text: "до " + root.roundedUp
        font.pixelSize: root.pixelSize
        font.underline: true
        wrapMode: Text.NoWrap
        tooltip: "Округлить до целых упаковок"
        onClicked: root.roundUp(root.roundedUp)
    }
}
