import QtQuick 2.5
import org.nevkApp.backend 1.0
import "../controls"

// "Сравнить": puts the product into the comparison or takes it out. A fifth product is refused
// with a short note, since the comparison holds four. Drawn with plain items: the tables make
// one per row.
Item {
    id: root

    property var productId
    // The label beside the box; empty in the tables, where the column heading says it.
    property string label: ""
    readonly property bool chosen: Comparison.count >= 0 && Comparison.contains(productId)

    // After the label itself, not its `visible` (false while the screen is hidden).
    implicitWidth: root.label !== "" ? box.width + 5 + labelText.implicitWidth : box.width
    implicitHeight: 20
    function toggle() {
        if (!Comparison.toggle(root.productId))
            refusal.visible = true;
    }
    activeFocusOnTab: true
    Keys.onSpacePressed: toggle()
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()
    Accessible.role: Accessible.CheckBox
    Accessible.name: "Сравнить"
    Accessible.checkable: true
    Accessible.checked: root.chosen
    Accessible.onToggleAction: toggle()
    Accessible.onPressAction: toggle()

    Rectangle {
        id: box
        objectName: "compareCheckBox"
        readonly property bool checked: root.chosen
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 2
        color: "#ffffff"
        border.color: area.containsMouse ? "#F86608" : "#8c96a0"

        // The tick.
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 1
            color: "#F86608"
            visible: root.chosen
        }
        FocusFrame { target: root; anchors.fill: box }
    }

    Text {
        id: labelText
        anchors.left: box.right
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        visible: root.label !== ""
        text: root.label
        font.family: droidSans.name
        font.pixelSize: 14
        color: "#303030"
    }

    MouseArea {
        id: area
        objectName: "compareArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggle()
    }

    Loader {
        id: refusal
        objectName: "compareRefusal"
        anchors.bottom: box.top
        anchors.right: box.right
        anchors.rightMargin: -10
        z: 10
        visible: false
        active: visible
        onVisibleChanged: if (visible) hideTimer.restart()
        sourceComponent: Rectangle {
            width: refusalText.implicitWidth + 12
            height: refusalText.implicitHeight + 8
            radius: 3
            color: "#303030"
            Text {
                id: refusalText
                anchors.centerIn: parent
                text: "Сравнивать можно до " + Comparison.capacity + " товаров"
                color: "#ffffff"
                font.family: droidSans.name
                font.pixelSize: 11
            }
        }
        Timer {
            id: hideTimer
            interval: 2500
            onTriggered: refusal.visible = false
        }
    }
}
