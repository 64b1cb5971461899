import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

// A drop-down list of the filter panel: the current entry at 12 px with a small arrow after it.
ComboBox {
    id: root

    textRole: "text"
    height: 25

    style: ComboBoxStyle {
        background: Rectangle {
            color: "#e1e6eb"
        }
        label: Row {
            spacing: 3
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 20)
                text: control.currentText
                elide: Text.ElideRight
                font.family: droidSans.name
                font.pixelSize: 12
                color: "#303030"
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/content/combo_arrow.png"
                opacity: control.enabled ? 0.6 : 0.3
            }
        }
        property Component __dropDownStyle: MenuStyle {
            __maxPopupHeight: 600
            frame: Rectangle {
                color: "#f4f5f5"
                border.color: "#d0d4da"
            }
            itemDelegate.label: Text {
                text: styleData.text
                font.family: droidSans.name
                font.pixelSize: 12
                color: styleData.selected ? "white" : "#303030"
            }
            itemDelegate.background: Rectangle {
                color: styleData.selected ? "#F86608" : "transparent"
            }
        }
    }
}
