import QtQuick 2.5

// One group of characteristics in the filter panel: the group's title and, per characteristic,
// a foldable grid of value chips.
Column {
    id: root

    // { group: spec_group row, items: [{ spec_id, title, is_main, json }] }
    property var block
    property var filterPanel

    spacing: 10

    Text {
        width: root.width - 30
        text: root.block && root.block.group ? root.block.group.title : ""
        font.family: droidSans.name
        font.pixelSize: 14
        font.bold: true
        wrapMode: Text.WordWrap
        color: "#303030"
    }

    Repeater {
        model: root.block ? root.block.items : []
        delegate: SpecEntry {
            width: root.width
            entry: modelData
            filterPanel: root.filterPanel
        }
    }
}
