import QtQuick 2.5
import "../controls"

// The picture viewer of a product or product group: one large picture and, when there is more
// than one, a strip of thumbnails; a click on a thumbnail puts it into the large frame.
Rectangle {
    id: root

    // File records (file_id, url) of the pictures on show.
    property var images: []
    property alias activeImage: thumbs.activeImage
    readonly property alias mainSource: mainPicture.source

    // Shows these pictures, the first one large.
    function setup(list) {
        visible = true;
        images = list || [];
        thumbs.activeImage = 0;
        mainPicture.url = images.length > 0 ? (images[0].url || "") : "";
        showLarge(images.length > 0 ? mainPicture.sourceFor(mainPicture.url) : "qrc:/content/no_image.png");
    }

    // Puts a picture into the large frame. The frame is reused from picture to picture, so the
    // fallback of an earlier picture is forgotten: a new one that cannot be shown falls back too.
    function showLarge(source) {
        mainPicture.failed = false;
        mainPicture.source = source;
    }

    color: "#E6F2FF"
    implicitWidth: 221
    implicitHeight: column.implicitHeight

    Column {
        id: column
        spacing: 5

        Rectangle {
            width: 221
            height: 221
            color: "white"
            border.color: "#f4f4f4"

            CategoryPicture {
                id: mainPicture
                objectName: "galleryMainPicture"
                anchors.fill: parent
                anchors.margins: 2
                // A main picture that fails only falls back; the thumbnails queue downloads.
                queueMissing: false
            }
        }

        Grid {
            id: thumbs
            objectName: "galleryThumbnails"
            property int activeImage: 0
            columns: 6
            spacing: 2
            visible: root.images.length > 1

            Repeater {
                model: root.images.length > 1 ? root.images : []
                delegate: Rectangle {
                    objectName: "galleryThumbnail"
                    width: 35
                    height: 35
                    color: "white"
                    border.color: index === thumbs.activeImage ? "#F86608" : "#f4f4f4"
                    border.width: index === thumbs.activeImage ? 2 : 1
                    function pick() {
                        root.showLarge(thumbPicture.source);
                        thumbs.activeImage = index;
                    }
                    activeFocusOnTab: true
                    Keys.onReturnPressed: pick()
                    Keys.onEnterPressed: pick()
                    Keys.onSpacePressed: pick()
                    Accessible.role: Accessible.Button
                    Accessible.name: "Изображение " + (index + 1)
                    Accessible.onPressAction: pick()
                    FocusFrame {}

                    CategoryPicture {
                        id: thumbPicture
                        anchors.fill: parent
                        anchors.margins: 2
                        fileId: modelData.file_id
                        url: modelData.url || ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            root.showLarge(thumbPicture.source);
                            thumbs.activeImage = index;
                        }
                    }
                }
            }
        }
    }
}
