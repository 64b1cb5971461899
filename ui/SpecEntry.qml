import QtQuick 2.5

// A characteristic in the filter panel: its title with a fold arrow and the grid of its values.
// Chips are as wide as the widest value needs (7 px a character, at most 200 px) and the grid
// takes as many columns as fit the panel.
Column {
    id: root

    property var entry
    property var filterPanel
    property bool unfolded: !!entry && Number(entry.is_main) === 1
    readonly property var values: entry && entry.json ? entry.json : []
    readonly property int estimate: {
        var widest = 0;
        for (var i = 0; i < values.length; ++i)
            widest = Math.max(widest, Math.min(7 * String(values[i]).length, 200));
        return widest;
    }
    readonly property int columnCount: Math.max(1, Math.ceil(275 / (estimate + 30)) - 1)

    objectName: "specEntry_" + (entry ? entry.spec_id : "")
    spacing: 15

    Row {
        x: 10
        spacing: 5
        Image {
            objectName: "specArrow"
            source: "content/spec_arrow.png"
            rotation: root.unfolded ? 0 : 180
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.unfolded = !root.unfolded
            }
        }
        Text {
            objectName: "specTitle"
            width: root.width - 60
            text: root.entry ? root.entry.title : ""
            font.family: droidSans.name
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            color: "#303030"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.unfolded = !root.unfolded
            }
        }
    }

    Grid {
        objectName: "specChipGrid"
        x: 15
        spacing: 20
        columns: root.columnCount
        visible: root.unfolded

        Repeater {
            model: root.unfolded ? root.values : []
            delegate: Rectangle {
                id: chip
                objectName: "specChip"
                property string value: modelData
                property bool selected: root.filterPanel.selectionVersion >= 0
                                        && root.filterPanel.isSelected(root.entry.spec_id, modelData)
                width: root.estimate + 10
                height: chipText.lineCount * 14 + 10
                radius: 3
                color: selected ? "#F86608" : "#B5DAFF"

                Text {
                    id: chipText
                    anchors.centerIn: parent
                    width: root.estimate
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: modelData
                    color: chip.selected ? "#ffffff" : "#000000"
                    font.family: droidSans.name
                    font.pixelSize: 11
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 14
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.filterPanel.toggleChip(root.entry.spec_id, modelData)
                }
            }
        }
    }
}
