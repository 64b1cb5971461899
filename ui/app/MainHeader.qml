import QtQuick 2.5
import org.nevkApp.backend 1.0
import "../controls"

// The main form's header: the logo and the slogan, the comparison and basket buttons, the main
// menu, the view-on-site button and the catalogue tab bar. It says what was clicked; the form
// decides what is shown.
Rectangle {
    id: header
    objectName: "header"

    // The basket count shown on the basket button, "(" + total quantity + ")".
    property string basketQuantity: "(0)"
    // The panels the content tabs show.
    property Item descriptionPanel
    property Item characteristicsPanel
    property Item specPanel
    property Item designationsPanel
    property Item documentationPanel

    readonly property alias searchEntry: menuRow.searchEntry
    readonly property alias catalogueEntry: menuRow.catalogueEntry
    readonly property alias contactsEntry: menuRow.contactsEntry
    readonly property alias settingsEntry: menuRow.settingsEntry
    readonly property alias viewOnSite: viewOnSite
    readonly property alias catalogTabs: catalogTabs
    readonly property alias rowCatalogTabs: rowCatalogTabs
    readonly property alias catalogTab: catalogTab
    readonly property alias descriptionTab: descriptionTab
    readonly property alias characteristicsTab: characteristicsTab
    readonly property alias specTab: specTab
    readonly property alias designationsTab: designationsTab
    readonly property alias documentationTab: documentationTab

    signal basketClicked()
    signal comparisonClicked()
    signal searchClicked()
    signal catalogueClicked()
    signal contactsClicked()
    signal settingsClicked()
    signal viewOnSiteClicked()
    // "Просмотр", and one of the content tabs.
    signal catalogueViewClicked()
    signal contentTabClicked(Item tab)
    height: catalogTabs.visible ? 129 : 92
    color: "#f7f7f7"

    Image {
        id: logo
        objectName: "logoImage"
        x: 14
        y: 10
        width: 125
        height: 38
        // Drawn at this size (and at twice it for high-density screens), so it is shown
        // unscaled: no mipmaps, whose first use costs the window's first frame dearly.
        source: "qrc:/content/NEVK_logo.png"
        smooth: true
    }

    Text {
        id: slogan
        objectName: "sloganText"
        anchors.left: logo.right
        anchors.leftMargin: 30
        anchors.right: compareButton.left
        anchors.rightMargin: 30
        y: 12
        // Above the menu row, whose entries' backgrounds reach up to the second line.
        z: 1
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: "#173B77"
        font.family: droidSans.name
        font.pixelSize: 18
        text: Deployment.fullName.toUpperCase() + "\nНАДЕЖНЫЙ ОТЕЧЕСТВЕННЫЙ ПРОИЗВОДИТЕЛЬ"
    }

    // The comparison with the number of products chosen for it.
    Rectangle {
        id: compareButton
        objectName: "comparisonButton"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.right: toolButton1.left
        anchors.rightMargin: 10
        width: 150
        height: 30
        radius: 10
        color: compareArea.pressed ? "#27496b" : "#325A81"
        activeFocusOnTab: true
        Keys.onReturnPressed: header.comparisonClicked()
        Keys.onEnterPressed: header.comparisonClicked()
        Keys.onSpacePressed: header.comparisonClicked()
        Accessible.role: Accessible.Button
        Accessible.name: comparisonButtonText.text
        Accessible.onPressAction: header.comparisonClicked()
        FocusFrame {}
        border.color: "#888"
        Text {
            id: comparisonButtonText
            objectName: "comparisonButtonText"
            anchors.centerIn: parent
            text: "Сравнение (" + Comparison.count + ")"
            color: "#ffffff"
            font.family: droidSans.name
            font.pixelSize: 16
        }
        TooltipArea {
            id: compareArea
            text: "Сравнить отмеченные товары"
            cursorShape: Qt.PointingHandCursor
            onClicked: header.comparisonClicked()
        }
    }

    Item {
        id: toolButton1
        objectName: "basketButton"

        // The basket count shown after the label.
        property string quantity: header.basketQuantity

        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 14
        width: 200
        height: 30
        activeFocusOnTab: true
        Keys.onReturnPressed: header.basketClicked()
        Keys.onEnterPressed: header.basketClicked()
        Keys.onSpacePressed: header.basketClicked()
        Accessible.role: Accessible.Button
        Accessible.name: "Спецификация " + quantity
        Accessible.onPressAction: header.basketClicked()
        FocusFrame { radius: 12 }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: basketArea.pressed ? "#E05A05" : "#F86608"
            border.color: "#888"
            border.width: toolButton1.activeFocus ? 2 : 1

            Row {
                anchors.centerIn: parent
                spacing: 10
                Text {
                    text: "Спецификация"
                    color: "#ffffff"
                    font.family: droidSans.name
                    font.pixelSize: 16
                }
                Text {
                    objectName: "basketQuantityText"
                    text: toolButton1.quantity
                    color: "#ffffff"
                    font.family: droidSans.name
                    font.pixelSize: 16
                }
            }
        }

        TooltipArea {
            id: basketArea
            text: "Просмотреть товары, добавленные в спецификацию"
            cursorShape: Qt.PointingHandCursor
            onClicked: header.basketClicked()
        }
    }

    MainMenu {
        id: menuRow
        objectName: "mainMenu"
        anchors.top: logo.bottom
        anchors.topMargin: 9
        anchors.left: parent.left
        anchors.leftMargin: 14
        onSearchClicked: header.searchClicked()
        onCatalogueClicked: header.catalogueClicked()
        onContactsClicked: header.contactsClicked()
        onSettingsClicked: header.settingsClicked()
        // the catalogue entry and the tab bar say the same, whichever of them is changed
        Connections {
            target: menuRow.catalogueEntry
            function onIsActiveChanged() {
                if (catalogTabs.visible !== menuRow.catalogueEntry.isActive)
                    catalogTabs.visible = menuRow.catalogueEntry.isActive
            }
        }
    }

    Item {
        id: viewOnSite
        objectName: "viewOnSiteButton"

        // The site path of the page on show.
        property string url: ""

        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.top: menuRow.top
        // the whole row, icon and text, whatever width the font gives the text
        width: Math.max(175, viewOnSiteRow.width)
        height: 36
        activeFocusOnTab: true
        Keys.onReturnPressed: header.viewOnSiteClicked()
        Keys.onEnterPressed: header.viewOnSiteClicked()
        Keys.onSpacePressed: header.viewOnSiteClicked()
        Accessible.role: Accessible.Link
        Accessible.name: "Посмотреть на сайте"
        Accessible.onPressAction: header.viewOnSiteClicked()
        FocusFrame {}

        Row {
            id: viewOnSiteRow
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            spacing: 5
            Image {
                objectName: "viewOnSiteIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                source: "qrc:/content/world.png"
            }
            Text {
                objectName: "viewOnSiteText"
                anchors.verticalCenter: parent.verticalCenter
                text: "Посмотреть на сайте"
                color: "#325A81"
                font.family: droidSans.name
                font.pointSize: 12
                font.underline: viewOnSiteArea.containsMouse
            }
        }

        TooltipArea {
            id: viewOnSiteArea
            text: "Посмотреть текущую страницу на сайте " + Deployment.domain.toUpperCase()
            cursorShape: Qt.PointingHandCursor
            onClicked: header.viewOnSiteClicked()
        }
    }

    Rectangle {
        id: catalogTabs
        objectName: "catalogTabs"
        anchors.top: menuRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        height: 37
        color: "#f7f7f7"
        visible: true
        onVisibleChanged: {
            if (menuRow.catalogueEntry.isActive !== visible)
                menuRow.catalogueEntry.isActive = visible
        }

        Row {
            id: rowCatalogTabs
            objectName: "rowCatalogTabs"
            anchors.bottom: parent.bottom
            anchors.left: parent.left

            CatalogTab {
                id: catalogTab
                objectName: "catalogTab"
                text: "Просмотр"
                activeColor: "#ffffff"
                isActive: true
                onClicked: header.catalogueViewClicked()
            }
            CatalogTab {
                id: descriptionTab
                objectName: "descriptionTab"
                text: "Описание"
                panel: header.descriptionPanel
                visible: false
                onClicked: header.contentTabClicked(descriptionTab)
            }
            CatalogTab {
                id: characteristicsTab
                objectName: "characteristicsTab"
                text: "Характеристики"
                panel: header.characteristicsPanel
                visible: false
                onClicked: header.contentTabClicked(characteristicsTab)
            }
            CatalogTab {
                id: specTab
                objectName: "specTab"
                text: "Характеристики"
                panel: header.specPanel
                visible: false
                onClicked: header.contentTabClicked(specTab)
            }
            CatalogTab {
                id: designationsTab
                objectName: "designationsTab"
                text: "Обозначения"
                panel: header.designationsPanel
                visible: false
                onClicked: header.contentTabClicked(designationsTab)
            }
            CatalogTab {
                id: documentationTab
                objectName: "documentationTab"
                text: "Документы"
                panel: header.documentationPanel
                visible: false
                onClicked: header.contentTabClicked(documentationTab)
            }
        }
    }
}
