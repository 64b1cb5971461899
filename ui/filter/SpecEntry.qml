import QtQuick 2.6
import "../controls"

// A characteristic in the filter panel: its title with a fold arrow and the grid of its values.
// Chips are as wide as the widest value needs (7 px a character, at most 200 px) and the grid
// takes as many columns as fit the panel.
Column {
    id: root

    property var entry
    property var filterPanel
    readonly property bool unfoldedAtFirst: !!entry && Number(entry.is_main) === 1
    property bool unfolded: unfoldedAtFirst
    readonly property var values: entry && entry.json ? entry.json : []
    readonly property int estimate: {
        var widest = 0;
        for (var i = 0; i < values.length; ++i)
            widest = Math.max(widest, Math.min(7 * String(values[i]).length, 200));
        return widest;
    }
    // value → products it would list, on a product group; null where chips carry no counts.
    readonly property var counts: filterPanel && filterPanel.chipCounts && entry
                                  ? (filterPanel.chipCounts[String(entry.spec_id)] || {}) : null
    readonly property int columnCount: Math.max(1, Math.ceil(275 / (estimate + 30)) - 1)

    objectName: "specEntry_" + (entry ? entry.spec_id : "")
    spacing: 15

    Connections {
        target: root.filterPanel
        ignoreUnknownSignals: true
        function onChipsReshown() { root.unfolded = root.unfoldedAtFirst; }
    }

    Row {
        x: 10
        spacing: 5
        Image {
            objectName: "specArrow"
            source: "qrc:/content/spec_arrow.png"
            rotation: root.unfolded ? 0 : 180
            activeFocusOnTab: true
            Keys.onReturnPressed: root.unfolded = !root.unfolded
            Keys.onEnterPressed: root.unfolded = !root.unfolded
            Keys.onSpacePressed: root.unfolded = !root.unfolded
            Accessible.role: Accessible.Button
            Accessible.name: (root.unfolded ? "Свернуть " : "Развернуть ") + (root.entry ? root.entry.title : "")
            Accessible.onPressAction: root.unfolded = !root.unfolded
            FocusFrame {}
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
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: root.unfolded = !root.unfolded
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
        // Room for the counts under the last row of chips.
        bottomPadding: root.counts ? 12 : 0

        Repeater {
            model: root.unfolded ? root.values : []
            delegate: Rectangle {
                id: chip
                objectName: "specChip"
                Accessible.role: Accessible.CheckBox
                Accessible.name: String(modelData)
                Accessible.checkable: true
                Accessible.checked: selected
                property string value: modelData
                property bool selected: root.filterPanel.selectionVersion >= 0
                                        && root.filterPanel.isSelected(root.entry.spec_id, modelData)
                // Products the value would list with the rest of the selection; -1 without counts.
                readonly property int count: root.counts ? (root.counts[String(modelData)] || 0) : -1
                // A value that would list nothing cannot be ticked; a ticked one can always be unticked.
                readonly property bool greyed: count === 0 && !selected
                width: root.estimate + 10
                height: chipText.lineCount * 14 + 10
                radius: 3
                color: selected ? "#F86608" : greyed ? "#e4e8ec" : "#B5DAFF"

                Text {
                    id: chipText
                    anchors.centerIn: parent
                    width: root.estimate
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: modelData
                    color: chip.selected ? "#ffffff" : chip.greyed ? "#9aa2ab" : "#000000"
                    font.family: droidSans.name
                    font.pixelSize: 11
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 14
                }
                // Under the chip, in the grid's spacing, so the chips keep their size.
                Text {
                    objectName: "chipCountText"
                    anchors.top: parent.bottom
                    anchors.topMargin: 1
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: chip.count >= 0
                    text: chip.count >= 0 ? root.filterPanel.formatCount(chip.count) : ""
                    color: chip.greyed ? "#aeb5bd" : "#3c5a78"
                    font.family: droidSans.name
                    font.pixelSize: 10
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !chip.greyed
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.filterPanel.toggleChip(root.entry.spec_id, modelData)
                }
            }
        }
    }
}
