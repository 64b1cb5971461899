import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import org.nevkApp.choosing 1.0

// "Сравнить": puts the product into the comparison or takes it out. A fifth product is refused
// with a short note, since the comparison holds four.
Item {
    id: root

    property var productId
    // The label beside the box; empty in the tables, where the column heading says it.
    property string label: ""
    readonly property bool chosen: Comparison.count >= 0 && Comparison.contains(productId)

    implicitWidth: box.implicitWidth
    implicitHeight: 20

    CheckBox {
        id: box
        objectName: "compareCheckBox"
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        checked: root.chosen
        onClicked: {
            if (!Comparison.toggle(root.productId))
                refusal.visible = true;
            checked = Qt.binding(function () { return root.chosen; });
        }
        style: CheckBoxStyle {
            spacing: 4
            label: Text {
                text: control.text
                visible: control.text !== ""
                font.family: droidSans.name
                font.pixelSize: 14
                color: "#303030"
            }
        }
    }

    Rectangle {
        id: refusal
        objectName: "compareRefusal"
        anchors.bottom: box.top
        anchors.right: box.right
        anchors.rightMargin: -10
        z: 10
        width: refusalText.implicitWidth + 12
        height: refusalText.implicitHeight + 8
        radius: 3
        color: "#303030"
        visible: false
        onVisibleChanged: if (visible) hideTimer.restart()

        Text {
            id: refusalText
            anchors.centerIn: parent
            text: "Сравнивать можно до " + Comparison.capacity + " товаров"
            color: "#ffffff"
            font.family: droidSans.name
            font.pixelSize: 11
        }
        Timer {
            id: hideTimer
            interval: 2500
            onTriggered: refusal.visible = false
        }
    }
}
