import QtQuick 2.5
import QtQuick.Controls 2.5 as Controls2

// The filter panel's characteristics of the product group on show, a block of value chips per
// group of characteristics. The scroll bar follows the chips within the frame that shows them
// (no deferred layout pass).
Flickable {
    id: root

    // The filter panel whose characteristics these are.
    property Item filterPanel: null
    // After whether the chips overflow, not the bar's `visible` (false while the panel is
    // hidden): the chips keep their layout when the panel is hidden and shown again.
    readonly property int viewportWidth: width - (specBar.wanted ? specBar.width : 0)

    objectName: "specArea"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: specColumn.height

    Controls2.ScrollBar.vertical: Controls2.ScrollBar {
        id: specBar
        readonly property bool wanted: root.contentHeight > root.height
        visible: wanted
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
