import QtQuick 2.5
import QtQuick.Controls 1.4
import "qrc:/"

// A bare stand-in for the main form around the catalogue screens, for the screens' own tests:
// the panels, tabs and members the screens reach by id, laid out as the main form lays them out.
// Tabs and content panels are plain items that record what the screens put into them.
Item {
    id: mainFrom

    property string bQuantity: "(0)"
    property alias screenArea: screens
    property alias loaderTimer: fileLoaderTimer

    width: 1024
    height: 600

    // The header parts the screens touch.
    QtObject { id: viewOnSite; property string url: "" }
    Item { id: rec1; property bool isActive: true }
    Row {
        id: catalogTabs
        visible: rec1.isActive
        Rectangle { id: catalogTab; property bool isActive: true; width: 10; height: 10 }
        Rectangle { id: descriptionTab; property bool isActive: false; visible: false; width: 10; height: 10 }
        Rectangle { id: characteristicsTab; property bool isActive: false; visible: false; width: 10; height: 10 }
        Rectangle { id: specTab; property bool isActive: false; visible: false; width: 10; height: 10 }
        Rectangle { id: designationsTab; property bool isActive: false; visible: false; width: 10; height: 10 }
        Rectangle { id: documentationTab; property bool isActive: false; visible: false; width: 10; height: 10 }
    }
    Timer {
        id: fileLoaderTimer
        objectName: "fileLoaderTimer"
        interval: 2000
        repeat: true
    }

    Item {
        id: screens
        anchors.fill: parent

        FuncGroup { id: funcCategoris; objectName: "funcCategoris"; anchors.fill: parent; anchors.rightMargin: 300; visible: false }
        ProdGroup { id: prodCategoris; objectName: "prodCategoris"; anchors.fill: parent; anchors.rightMargin: 300; visible: false }
        Product { id: productPage; objectName: "productPage"; anchors.fill: parent; anchors.rightMargin: 300; visible: false }
        MainCategories { id: mainCategories; objectName: "mainCategories"; anchors.fill: parent; anchors.rightMargin: 300 }
        Search { id: search; objectName: "search"; anchors.fill: parent; visible: false }
        Filter { id: filter; objectName: "filter"; width: 300; anchors.right: parent.right; anchors.top: parent.top; anchors.bottom: parent.bottom }

        Rectangle {
            id: description
            property string title
            visible: false
            anchors.fill: parent
            anchors.rightMargin: 300
            color: "#E6F2FF"
            Text { id: descriptionText }
            Gallery { id: gallery; objectName: "descriptionGallery"; visible: false; y: 40 }
        }
        Item { id: characteristics; property string title; visible: false; Text { id: characteristicsText } }
        Item {
            id: designations
            property string title
            visible: false
            QtObject {
                id: designationsText
                property string html
                function loadHtml(text) { html = text }
            }
        }
        Item {
            id: spec
            property var specGroup
            property var specAll
            property string title
            visible: false
        }
        Item {
            id: documentation
            objectName: "documentation"
            property string title
            property var lastSetup: []
            function setup(id, kind) { lastSetup = [id, kind] }
            visible: false
        }
        ProductRight {
            id: productRight
            objectName: "productRight"
            width: 300
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: productPage.isActive && rec1.isActive && productPage.visible
        }
    }
}
