import QtQuick 2.5

// The frame round the item that has the keyboard focus: put one inside any item the Tab key
// reaches (its parent, unless `target` says otherwise), so the user sees where the keys go.
Rectangle {
    property Item target: parent

    anchors.fill: target
    anchors.margins: -3
    radius: target && target.radius !== undefined ? target.radius + 3 : 3
    color: "transparent"
    border.width: 2
    border.color: "#F86608"
    visible: target !== null && target.activeFocus
    z: 100
}
