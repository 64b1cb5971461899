import QtQuick 2.5

// The navigation bar at the top of the group screens and the product card: "Главная", "Вверх"
// and the breadcrumb of the category on show.
Item {
    id: root

    property string breadcrumb

    signal homeClicked()
    signal upClicked()

    height: Math.max(22, crumb.height)

    // A breadcrumb of several lines makes the bar taller: it starts at the bar's top and the pills
    // stay centred beside it, so nothing reaches above the bar into the header.
    Row {
        id: pills
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        NavPill {
            objectName: "homePill"
            width: 85
            text: "Главная"
            icon: "qrc:/content/home.png"
            hoverIcon: "qrc:/content/home_select.png"
            tooltip: "В начало каталога"
            onClicked: root.homeClicked()
        }
        NavPill {
            objectName: "upPill"
            width: 75
            text: "Вверх"
            icon: "qrc:/content/arrow_up_menu.png"
            hoverIcon: "qrc:/content/arrow_up_select.png"
            tooltip: "На уровень вверх"
            onClicked: root.upClicked()
        }
    }

    Text {
        id: crumb
        objectName: "breadcrumbText"
        anchors.left: pills.right
        anchors.leftMargin: 5
        y: Math.max(0, (22 - height) / 2)
        width: Math.max(0, root.width - 250)
        text: root.breadcrumb
        color: "gray"
        font.family: droidSans.name
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
}
