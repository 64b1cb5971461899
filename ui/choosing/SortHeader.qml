import QtQuick 2.5
import "../controls"

// A column heading of a product table that orders the table by its column: the first click
// sorts ascending, the next one reverses; an arrow beside the text marks the column in force.
Item {
    id: root

    property alias text: label.text
    property alias horizontalAlignment: label.horizontalAlignment
    // The role the column orders by ("title", "product_id", "price_value").
    property string key
    // The table's ProductSortModel.
    property var sorter
    readonly property bool active: !!sorter && sorter.sortKey === key
    readonly property bool descending: active && sorter.descending

    implicitHeight: label.implicitHeight

    HeaderText {
        id: label
        anchors.fill: parent
        color: area.containsMouse || root.active ? "#F86608" : "#303030"
    }

    Image {
        objectName: "sortArrow"
        // Just after the text, wherever the alignment puts it.
        x: label.horizontalAlignment === Text.AlignHCenter ? (root.width + label.paintedWidth) / 2 + 2
                                                          : label.paintedWidth + 3
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        visible: root.active
        rotation: root.descending ? 180 : 0
        source: "qrc:/content/sort_arrow.png"
    }

    activeFocusOnTab: true
    Keys.onReturnPressed: root.sorter.sortBy(root.key)
    Keys.onEnterPressed: root.sorter.sortBy(root.key)
    Keys.onSpacePressed: root.sorter.sortBy(root.key)
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: "Сортировать: " + root.text
    Accessible.onPressAction: root.sorter.sortBy(root.key)
    FocusFrame {}

    MouseArea {
        id: area
        objectName: "sortArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.sorter.sortBy(root.key)
    }
}
