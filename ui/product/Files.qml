import QtQuick 2.5
import QtQuick.Controls 1.4
import "../DbConnect.js" as DB
import "../controls"

// The documents page of a product group or a product: its files grouped by file category, each
// with a type badge, its title (grey while no local copy exists) and its size. A click opens
// the document the way the media-file setting says.
Item {
    id: root

    property var db: null
    // Groups of file rows: { group: file category id, items: [rows] }.
    property var files: []
    // Published file categories indexed by id.
    property var fileCategories: []
    // The heading: the group's or the product's title.
    property string title: ""

    function selectCatalogue() {
        if (fileManager.dbName === "")
            return  // nothing installed yet: no catalogue to ask
        db = DB.getDatabase(fileManager.dbName)
        fileCategories = DB.getFileCategories()
    }

    // Lists the documents of a product group, or of a product when `isProduct` is set, and
    // shows the documents tab only when there are any.
    function setup(idCategory, isProduct) {
        files = isProduct ? DB.getProductFiles(idCategory) : DB.getCategoryFiles(idCategory)
        documentationTab.visible = files.length > 0
    }

    // Bumped whenever local copies may have come or gone, so the titles look again.
    property int copiesChecked: 0

    function isMissing(url, checked) {
        return setting.typeLoadFiles !== 2 && !fileManager.fileExists(url)
    }

    Component.onCompleted: {
        selectCatalogue()
        console.log("Component files loaded")
    }

    Connections {
        target: fileManager
        function onDbChanged() {
            root.selectCatalogue()
            console.log("Component files reloaded")
        }
        function onLoadCustomFilesFinished() {
            root.copiesChecked++
        }
        function onLoadAllFilesFinished() {
            root.copiesChecked++
        }
        function onDocumentsReconciled() {
            root.copiesChecked++
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#E6F2FF"

        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
            hoverEnabled: true
        }

        DeferredScrollView {
            objectName: "documentsScrollView"
            anchors.fill: parent

            Item {
                width: filesColumn.width + 15
                height: filesColumn.height + 15

                Column {
                    id: filesColumn
                    x: 15
                    y: 15
                    spacing: 15
                    height: childrenRect.height + 20

                    Text {
                        objectName: "documentsTitle"
                        width: root.width - 30
                        height: 30
                        text: root.title
                        wrapMode: Text.WordWrap
                        font.family: droidSans.name
                        font.pixelSize: 16
                        font.bold: true
                    }

                    Repeater {
                        objectName: "documentGroups"
                        // Made while the page is on show: a group or a card opened sets the files
                        // of a page that is mostly hidden, and each row asks the disk for its copy.
                        model: root.visible ? root.files : []
                        Column {
                            id: groupColumn
                            property var category: root.fileCategories[modelData.group]
                            spacing: 5

                            Text {
                                objectName: "documentGroupTitle"
                                text: groupColumn.category ? groupColumn.category.title : ""
                                font.family: droidSans.name
                                font.pixelSize: 14
                                font.bold: true
                            }

                            Repeater {
                                model: modelData.items
                                Row {
                                    spacing: 8

                                    Rectangle {
                                        objectName: "documentBadge"
                                        width: 30
                                        height: 20
                                        color: String(modelData.ext).toUpperCase() === "PDF" ? "#c83230" : "#666666"
                                        Text {
                                            anchors.centerIn: parent
                                            text: modelData.ext || ""
                                            color: "#ffffff"
                                            font.family: droidSans.name
                                            font.pixelSize: 14
                                        }
                                    }

                                    Text {
                                        id: documentTitle
                                        objectName: "documentTitle"
                                        Accessible.role: Accessible.Link
                                        Accessible.name: text

                                        // No local copy, and documents are not taken from the
                                        // server: the title is grey.
                                        readonly property bool missing: root.isMissing(modelData.url, root.copiesChecked)
                                        property bool hoveredOnce: false

                                        width: Math.min(implicitWidth, root.width - 200)
                                        text: modelData.title || modelData.filename || ""
                                        color: titleArea.containsMouse ? "#F86608"
                                             : missing ? "grey"
                                             : hoveredOnce ? "#325A81" : "#41688e"
                                        wrapMode: Text.WordWrap
                                        font.family: droidSans.name
                                        font.pixelSize: 14

                                        MouseArea {
                                            id: titleArea
                                            anchors.fill: parent
                                            hoverEnabled: true
                                            cursorShape: Qt.PointingHandCursor
                                            onExited: {
                                                documentTitle.hoveredOnce = true
                                                root.copiesChecked++
                                            }
                                            onClicked: {
                                                fileManager.openFile(String(modelData.file_id), modelData.url)
                                                fileLoaderTimer.start()
                                            }
                                        }
                                    }

                                    Text {
                                        text: modelData.size_str || ""
                                        color: "#a2abc4"
                                        font.family: droidSans.name
                                        font.pixelSize: 14
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
