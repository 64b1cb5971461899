import QtQuick 2.5
import QtQuick.Controls 2.5 as Controls2

// The filter panel's characteristics of the product group on show, a block of value chips per
// group of characteristics. The scroll bar follows the chips within the frame that shows them
// (no deferred layout pass).
Flickable {
    id: root

    // The filter panel whose characteristics these are.
    property Item filterPanel: null
    readonly property int viewportWidth: width - (specBar.visible ? specBar.width : 0)

    objectName: "specArea"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: specColumn.height

    Controls2.ScrollBar.vertical: Controls2.ScrollBar {
        id: specBar
        visible: root.contentHeight > root.height
        policy: Controls2.ScrollBar.AlwaysOn
    }

    Column {
        id: specColumn
        width: root.viewportWidth
        spacing: 15
        Repeater {
            model: root.filterPanel ? root.filterPanel.specCurrent : []
            delegate: SpecGroupBlock {
                width: root.viewportWidth
                block: modelData
                filterPanel: root.filterPanel
            }
        }
    }
}
